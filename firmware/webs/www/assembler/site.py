"""Puts the whole interface together and hands each text to the script of the pages that use it."""

import json
import zlib

from . import frame, help, images, sources, texts, upnp
from .markup import insert, tag
from .pages import advanced, replies, setup, status, tools, wizard
from .texts import ORIGINAL

MENUS = [setup.MENU, advanced.MENU, tools.MENU, status.MENU]
COMMON_TEXTS = frame.MESSAGE_SCRIPT
# Pages that the router does not tell its language read it here: this page names it in the address
# of its message script, as every other page does, and showing it changes nothing.
LANGUAGE_PAGE = "wizard.htm"
SHARED_SCRIPTS = "texts formats dialogs checks forms upload lists schedule wireless wizard page"


def as_json(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))


def templates_by_text_script():
    groups = {
        menu.text_script: {page.file: frame.menu_page(MENUS, menu, page) for page in menu.pages}
        for menu in MENUS
    }
    groups[setup.MENU.text_script] |= wizard.pages()
    groups[status.MENU.text_script] |= status.port_pages()
    groups[COMMON_TEXTS] = replies.pages()
    return groups


def in_router_language(statement):
    """Script for a file without a language in its name: `code` is the router's language.

    A text script that the page has loaded already knows it. Otherwise the script waits for the
    router's answer, as the page waits for a script: without the language it has no texts.
    """
    named = f"/{frame.MESSAGE_SCRIPT}_(\\w+)\\.js/"
    ask = (
        f'const asked=new XMLHttpRequest();asked.open("GET","{LANGUAGE_PAGE}",false);asked.send();'
        f"code={named}.exec(asked.responseText)[1]"
    )
    chosen = f'let code=self.LANGUAGE;if(!code)try{{{ask}}}catch{{}}code||="{ORIGINAL}";'
    return f"{{{chosen}{statement}}}"


def text_scripts(groups, public_js, languages):
    original = languages[ORIGINAL]
    common = texts.keys_in(public_js + "".join(groups[COMMON_TEXTS].values()), original)
    files = {}
    for name, templates in groups.items():
        used = texts.keys_in("".join(templates.values()), original)
        keys = common if name == COMMON_TEXTS else [key for key in used if key not in common]
        for code, words in languages.items():
            table = as_json({key: words[key] for key in keys})
            files[
                f"{name}_{code}.js"
            ] = f'var LANGUAGE="{code}",TEXT={{...self.TEXT,...{table}}};\n'
        address = f"{name}_${{code}}.js?v={frame.VERSION_MARK}"
        files[f"{name}.js"] = in_router_language(
            f'document.write(`<script src="{address}"></script>`)'
        )
    return files


def restart_pages(languages):
    """The router goes down as it sends these, so they carry their texts and load nothing."""
    files = {}
    for name, content, script in replies.restart_pages():
        body = frame.panel(content)
        code = sources.script("shared/texts", "countdown", "restarting", f"pages/{script}")
        keys = texts.keys_in(body + code, languages[ORIGINAL])
        tables = {
            language: {key: words[key] for key in keys} for language, words in languages.items()
        }
        chosen = f'var LANGUAGE="{insert("select_lang")}"||"{ORIGINAL}",'
        chosen += f"TEXT={as_json(tables)}[LANGUAGE];\n"
        body += tag("script", chosen, code)
        files[name] = frame.document(body, frame.styles_for(body, "panel"), icon="data:,")
    return files


def help_pages(languages):
    files = {}
    for code, words in languages.items():
        for name, markup in help.pages(MENUS, code, words):
            files[f"{name}_{code}.html"] = texts.translate(markup, words)
            jump = in_router_language(f"location.replace(`{name}_${{code}}.html`+location.hash)")
            files[f"{name}.html"] = replies.script_page(jump)
    return files


def build():
    """Returns {served name: content}."""
    languages = texts.load()
    groups = templates_by_text_script()
    public_js = sources.script("countdown", *(f"shared/{name}" for name in SHARED_SCRIPTS.split()))

    files = text_scripts(groups, public_js, languages)
    files["public.js"] = public_js
    # Static files all carry one fixed date: only a new address makes a browser fetch new scripts.
    version = f"{zlib.crc32(''.join(files.values()).encode()):08x}"

    for templates in groups.values():
        files |= templates
    files |= restart_pages(languages) | help_pages(languages) | replies.jump_pages()
    files |= status.signal_pages() | upnp.descriptions()
    for name in ("md5", "logon"):
        files[f"{name}.js"] = sources.script(name, folder=sources.PARENTAL)
    files["style.css"] = sources.styles("base", "menu", *frame.STYLE_SIGNS)
    files["qvtr.css"] = sources.styles("parental", folder=sources.PARENTAL)

    encoded = {
        name: text.replace(frame.VERSION_MARK, version).encode() for name, text in files.items()
    }
    return dict(sorted((encoded | images.files()).items()))
