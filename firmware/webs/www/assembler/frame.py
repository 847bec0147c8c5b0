"""The frames around the pages: the menus, and the plain panel of replies and the wizard."""

from dataclasses import dataclass

from . import sources
from .markup import hidden, insert, say, tag
from .texts import LANGUAGES
from .widgets import form, option, select

PRODUCT = "Kestrin QM7"
BRAND = tag("span", "<i></i>Kestrin <b>QM7</b>", cls="brand")
VIEWPORT = '<meta name="viewport" content="width=device-width,initial-scale=1">'

# A page carries a style sheet only when its markup holds one of these.
STYLE_SIGNS = {
    "controls": ("<form", 'class="button'),
    "dialog": ("<form",),
    "form": ('class="field"',),
    "table": ("<table",),
    "status": ('class="facts"', 'class="port"'),
    "steps": ('class="steps"',),
}

# Stands in script addresses until the scripts' checksum is known.
VERSION_MARK = "@version@"

# Every page loads this script of messages, in its language when the router names that.
MESSAGE_SCRIPT = "public_msg"


@dataclass(frozen=True)
class Page:
    file: str
    topic: str  # The section of the texts with its title, introduction and help.
    body: str
    script: str = ""  # Names under scripts/pages.
    help_anchor: str = None
    language_endpoint: str = None  # By default the endpoint named like the page.
    has_language_select: bool = True
    knows_language: bool = True  # False where the router supplies no select_lang.
    listed_as: str = None  # The menu entry that stands for a page which has none of its own.


@dataclass(frozen=True)
class Menu:
    name: str  # Of its help file, and of its title in the texts.
    text_script: str
    pages: list


def document(body, styles, title=PRODUCT, head="", language="en", icon="icon_router.gif"):
    """Style sheets are not served as text/css, so each page carries the ones it needs."""
    return (
        f'<!DOCTYPE html><html lang="{language}"><head><meta charset="utf-8">{VIEWPORT}'
        f'<title>{title}</title><link rel="icon" href="{icon}">'
        f"<style>{sources.styles(*styles)}</style>{head}</head><body>{body}</body></html>\n"
    )


def styles_for(body, frame_style):
    used = [name for name, signs in STYLE_SIGNS.items() if any(sign in body for sign in signs)]
    return ["base", frame_style, *used]


def script_tags(text_script, knows_language=True, message_marker="select_msg"):
    def load(name, marker=None):
        code = f"_{insert(marker)}" if marker and knows_language else ""
        return tag("script", src=f"{name}{code}.js?v={VERSION_MARK}")

    own_texts = load(text_script, "select_lang") if text_script else ""
    return load(MESSAGE_SCRIPT, message_marker) + own_texts + load("public")


def start_script(names):
    own = sources.script(*(f"pages/{name}" for name in names.split()))
    return tag("script", f"startPage();\n{own}".strip())


def links(entries, current, label, **attributes):
    items = (
        say("a", key, href=href, aria_current="page" if href == current else None)
        for href, key in entries
    )
    return tag("nav", *items, aria=label, **attributes)


def navigation(menus, help_file, current_tab, entries, current_entry, content, tools=""):
    """The header with the five menus, the open menu's entries, and the content beside them."""
    tabs = [(menu.pages[0].file, f"menu.{menu.name}") for menu in menus]
    tabs.append((help_file, "menu.help"))
    header = tag("header", BRAND, links(tabs, current_tab, "menu.sections"), tools)
    side = links(entries, current_entry, "menu.pages", cls="side")
    skip = say("a", "menu.skip", href="#main", cls="skip")
    return skip + header + tag("div", side, tag("main", content, id="main"), cls="page")


def language_form(page):
    endpoint = page.language_endpoint or page.file.replace(".html", ".cgi")
    languages = (option(byte, name) for byte, name in enumerate(LANGUAGES.values()))
    chooser = select("language", *languages, aria="menu.language")
    return form(endpoint, hidden("chl"), chooser)


def menu_page(menus, menu, page):
    code = f"_{insert('select_help')}" if page.knows_language else ""
    help_topic = f"help_{menu.name}{code}.html#{page.help_anchor or page.topic}"
    heading = tag(
        "div",
        say("h1", f"{page.topic}.title"),
        say("a", "menu.page_help", href=help_topic),
        say("p", f"{page.topic}.intro"),
        cls="heading",
    )
    entries = [(entry.file, f"{entry.topic}.title") for entry in menu.pages if not entry.listed_as]
    body = navigation(
        menus,
        f"help_men{code}.html",
        menu.pages[0].file,
        entries,
        page.listed_as or page.file,
        heading + page.body,
        language_form(page) if page.has_language_select and page.knows_language else "",
    )
    head = script_tags(menu.text_script, page.knows_language)
    return document(body + start_script(page.script), styles_for(body, "menu"), head=head)


def panel(content):
    return tag("header", BRAND) + tag("main", content, cls="card")


def panel_page(content, script="", text_script=None, message_marker="select_lang"):
    body = panel(content)
    head = script_tags(text_script, message_marker=message_marker)
    return document(body + start_script(script), styles_for(body, "panel"), head=head)
