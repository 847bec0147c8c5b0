"""The help pages. They are static, so each is written once per language, already translated."""

from . import frame
from .markup import say, tag
from .texts import keys_in
from .widgets import card


def field_list(page, texts):
    """Every field of the page that has an explanation, in the page's own words."""
    hints = [key for key in keys_in(page.body, texts) if key.endswith(".hint")]
    rows = [say("dt", key.removesuffix(".hint")) + say("dd", key) for key in hints]
    return tag("dl", *rows) if rows else ""


def anchor(page):
    return page.help_anchor or page.topic


def menu_help(menu, texts):
    return "".join(
        card(
            f"{page.topic}.title",
            say("p", f"{page.topic}.help"),
            field_list(page, texts),
            id=anchor(page),
        )
        for page in menu.pages
    )


def contents(menus, code):
    def entry(menu, page):
        target = f"help_{menu.name}_{code}.html#{anchor(page)}"
        link = say("a", f"{page.topic}.title", href=target)
        return tag("dt", link) + say("dd", f"{page.topic}.intro")

    return "".join(
        card(f"menu.{menu.name}", tag("dl", *(entry(menu, page) for page in menu.pages)))
        for menu in menus
    )


def questions(texts):
    keys = [key for key in texts if key.startswith("faq.") and not key.endswith(".hint")]
    return "".join(card(key, say("p", f"{key}.hint")) for key in keys)


def pages(menus, code, texts):
    """Yields each help page of one language as (name without language, untranslated markup)."""
    chapters = [("men", "help.contents", contents(menus, code))]
    chapters += [(menu.name, f"menu.{menu.name}", menu_help(menu, texts)) for menu in menus]
    chapters += [("faq", "help.faq", questions(texts))]
    entries = [(f"help_{name}_{code}.html", title) for name, title, _ in chapters]
    first = entries[0][0]

    for (name, title, content), (file, _) in zip(chapters, entries):
        heading = tag("div", say("h1", title), cls="heading")
        body = frame.navigation(menus, first, first, entries, file, heading + content)
        yield f"help_{name}", frame.document(
            body,
            ["base", "menu", "help"],
            title=f"{texts['menu.help']}: {texts[title]} · {frame.PRODUCT}",
            language=texts["common.locale"],
        )
