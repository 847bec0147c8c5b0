"""Every page, in every language, as Chromium shows it; and the files that the pages are made of."""

import configparser
import functools
import hashlib
import re
import shutil
import sys
from html.parser import HTMLParser
from pathlib import Path
from xml.etree import ElementTree

import pytest
from selenium.webdriver.common.by import By

from virtual_router import LAN_ADDRESS, run_program, wait_for

WWW = Path(__file__).parents[2] / "firmware/webs/www"
LANGUAGES = {"eng": "English", "fr": "Français", "por": "Português", "spa": "Español"}
LOCALES = {"eng": "en", "fr": "fr", "por": "pt-BR", "spa": "es"}
PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": False}

# These only pass the browser on, or have no text.
NOT_PAGES = {"reload.htm", "signalstatus.htm", "wsignal.htm", "wsignalnum.htm"}
FILE_TABLE = WWW.parent / "site/files.txt"
ATTRIBUTE_NAME = re.compile(r"[a-z][a-z0-9-]*")

# Words that the router itself writes in English, whatever the language.
ROUTER_WORDS = {"always", "Allow", "Deny", "unknow", "Auto Select", "This Log message"}

# Returns the page's faults, its texts and its links.
SURVEY = r"""
    const each = selector => [...document.querySelectorAll(selector)];
    const textOf = element => element.textContent.trim();
    const hasName = control =>
        control.labels.length || control.ariaLabel || control.hasAttribute("aria-labelledby");
    const root = document.documentElement;
    const markup = document.body.innerHTML.replace(/<script.*?<\/script>/gs, "");
    const faults = Object.entries({
        "quirks mode": document.compatMode !== "CSS1Compat",
        "wider than the screen": root.scrollWidth > root.clientWidth,
        "left-over marker": /<!-- (insert|repeat)|undefined|NaN|\{\d\}/.test(markup),
        "empty label": !each("[data-t], h1, label, button").every(textOf),
        "unnamed control": !each("select, input:not([type=hidden], [type=submit])").every(hasName),
        "missing image": !each("img").every(image => image.naturalWidth),
        "current page not marked": each("nav:not(:has([aria-current]))").length,
    }).filter(([, found]) => found).map(([fault]) => fault);
    const leaves = each("body :not(script, :has(*))");
    return [faults, leaves.map(textOf), each("a").map(link => link.pathname)];
"""


def assemble(www, folder, **options):
    return run_program([sys.executable, "-B", www / "assemble.py", folder], **options)


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    folder = tmp_path_factory.mktemp("site")
    assemble(WWW, folder)
    return folder


def texts_of(code):
    parser = configparser.ConfigParser(interpolation=None, delimiters="=")
    parser.read(WWW / f"texts/{code}.ini", "utf-8")
    entries = (entry for section in parser.values() for entry in section.values())
    return {text for entry in entries for text in entry.split(" | ")}


def pages_of(site, code):
    names = sorted({file.name for file in site.glob("*.htm*")} - NOT_PAGES)
    return [name for name in names if not name.startswith("help_") or f"_{code}." in name]


def add_rules(board):
    """Gives the lists rows, with every word that the router writes into them."""
    window = {
        "schd": 1,
        "hour1": 0,
        "min1": 30,
        "am1": 1,
        "hour2": 5,
        "min2": 0,
        "am2": 1,
        "day1": 1,
        "day2": 5,
    }
    rule = {"enable": 1, "name": "nas-ftp", "schd": 0}
    server = {"ip": "192.168.0.100", "protocol": 2, "priPort1": 21, "pubPort1": 2121}
    sides = {
        "srcIface": -1,
        "srcIP1": "*",
        "srcIP2": "",
        "dstIface": 1,
        "dstIP1": "198.51.100.200",
        "dstIP2": "198.51.100.250",
    }
    for endpoint, form in [
        ("adv_virtual", rule | server | window),
        ("adv_firewall", rule | sides | {"action": 1, "proto": 0, "port1": 25, "port2": ""}),
        ("adv_filters", rule | {"ip1": "192.168.0.200", "ip2": "192.168.0.250"}),
        (
            "adv_appl",
            rule | {"triPort1": 6112, "triType": 2, "pubPort": "2300-2400,47624", "pubType": 2},
        ),
    ]:
        assert "Settings Saved" in board.post(f"/{endpoint}.cgi", form).text


@pytest.mark.board(speed=50)
@pytest.mark.parametrize("code", LANGUAGES)
def test_every_page_is_whole_translated_and_fits_a_phone(board, owner, site, code):
    add_rules(board)
    if code != "eng":
        assert owner.open("h_wizard.html").choose_language(LANGUAGES[code]) == "restarted"
    english_only = texts_of("eng") - texts_of(code) - set(LANGUAGES.values())
    owner.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    owner.complaints()  # The restart page's questions to a router that is down.

    faults, links = {}, set()
    for page in pages_of(site, code):
        found, shown, targets = owner.open(page).browser.execute_script(SURVEY)
        found += english_only.intersection(shown)
        if code != "eng":
            found += [text for text in shown if any(word in text for word in ROUTER_WORDS)]
        links.update(targets)
        if found:
            faults[page] = found
    assert faults == {}
    assert owner.complaints() == []
    assert [link for link in links if board.get(link).status != 200] == []


def served_pages():
    """{page: the language that its name gives, or None}, for every page in the table of files."""
    pages = {}
    for line in FILE_TABLE.read_text().splitlines():
        for name in [] if line.startswith(("#", "[")) else line.split():
            if ".htm" not in name:
                continue
            stem, star, extension = name.partition("*")
            pages[stem + extension] = None
            if star:
                pages |= {f"{stem}_{code}{extension}": code for code in LANGUAGES}
    return pages


@functools.cache
def texts_apart(code):
    """The texts that only this language has, and those that only the others have."""
    others = set().union(*(texts_of(other) for other in LANGUAGES if other != code))
    names = set(LANGUAGES.values())
    return texts_of(code) - others - names, others - texts_of(code) - names


FORGET = {
    "origin": f"http://{LAN_ADDRESS}",
    "storageTypes": "cookies,local_storage,session_storage,cache_storage,indexeddb",
}

# What the page shows once it is there: its address, its language attribute and its texts.
SHOWN = """
    if (document.readyState !== "complete") return null;
    const nodes = document.createTreeWalker(document.body ?? document, NodeFilter.SHOW_TEXT);
    const texts = [];
    while (nodes.nextNode()) {
        const text = nodes.currentNode.data.trim();
        if (text && !nodes.currentNode.parentElement.closest("script, style")) texts.push(text);
    }
    return [location.pathname + location.hash, document.documentElement.lang, texts];
"""

HELP_SHOWN = """
    const path = location.pathname, there = document.readyState === "complete";
    return there && /^[/]help_\\w+_/.test(path) && path + location.hash;
"""


def language_faults(browser, pages, router_code, forget):
    """Opens each page by its address alone; `forget` clears what earlier pages stored first."""
    faults = {}
    for page, named_code in pages.items():
        if forget:
            browser.execute_cdp_cmd("Storage.clearDataForOrigin", FORGET)
        browser.get(f"http://admin:@{LAN_ADDRESS}/{page}")
        code = named_code or router_code
        address, lang, shown = wait_for(lambda: browser.execute_script(SHOWN), page)
        found = []
        if page in NOT_PAGES:
            found += [text for text in shown if re.search(r"[^\W\d_]", text)]
        else:
            own, others = texts_apart(code)
            found += [] if lang == LOCALES[code] else [f'lang="{lang}"']
            found += [] if own.intersection(shown) else ["no text of its language"]
            found += sorted(others.intersection(shown))
        if page.startswith("help_") and not named_code and address != f"/{page[:-5]}_{code}.html":
            found.append(f"went on to {address}")
        if found:
            faults[page] = found
    return faults


def set_language(board, code):
    """Sets the router's language and waits until pc1 reaches the restarted router again."""
    boots = board.boots()
    board.post("/h_wizard.cgi", {"chl": 1, "language": list(LANGUAGES).index(code)})
    board.wait_for_boot(boots + 1)
    wait_for(lambda: board.pc1.get("/spacer.gif").status == 200, "the router from pc1")


@pytest.mark.board(speed=50, arguments=("--modem", "none"))
def test_a_browser_new_to_the_router_shows_every_page_in_the_routers_language(board, new_browser):
    set_language(board, "spa")
    browser = new_browser(board.pc1)
    pages = served_pages()
    assert len(pages) == 80
    # It only passes the browser on, to the page that the router's last reply named; opened by
    # itself it has nowhere to go, so its words are read as it is served.
    del pages["reload.htm"]
    words = re.sub(r"<(script|title)>.*?</\1>|<[^>]*>", "", board.get("/reload.htm").text)
    assert words.strip() == ""
    assert language_faults(browser, pages, "spa", forget=True) == {}

    # The help of a page that is not told the language opens at its own section.
    browser.get(f"http://{LAN_ADDRESS}/h_wan_dhcp.html")
    browser.find_element(By.CSS_SELECTOR, ".heading a").click()
    arrived = wait_for(lambda: browser.execute_script(HELP_SHOWN), "the help page")
    assert arrived == "/help_home_spa.html#wired"

    # A change made elsewhere reaches a browser that has opened the pages before.
    set_language(board, "por")
    assert language_faults(browser, pages, "por", forget=False) == {}
    assert [entry for entry in browser.get_log("browser") if entry["level"] == "SEVERE"] == []


class AttributeReader(HTMLParser):
    """Keeps each start tag whose attributes a browser would read otherwise than they are written:
    one named twice, or a name that is a stray piece of a value."""

    def __init__(self):
        super().__init__()
        self.faults = []

    def handle_starttag(self, tag, attributes):
        names = [name for name, _ in attributes]
        if len(set(names)) < len(names) or not all(map(ATTRIBUTE_NAME.fullmatch, names)):
            self.faults.append(self.get_starttag_text())


def test_every_served_tag_gives_each_attribute_once(board):
    add_rules(board)
    faults = {}
    for page in served_pages():
        reader = AttributeReader()
        reader.feed(board.get(f"/{page}").text)
        if reader.faults:
            faults[page] = reader.faults
    assert faults == {}


def test_the_reload_page_opened_by_itself_leads_to_the_pages(owner):
    # Before any reply has named a page to go on to, as after a boot.
    browser = owner.open("reload.htm").browser
    arrived = wait_for(
        lambda: "reload" not in browser.current_url and browser.find_elements(By.TAG_NAME, "h1"),
        "a page of the router",
    )
    assert arrived[0].text
    assert [entry for entry in browser.get_log("browser") if entry["level"] == "SEVERE"] == []


def test_images_decode_and_descriptions_parse(board, owner, site):
    images = [file.name for file in site.iterdir() if file.suffix in (".gif", ".jpg")]
    broken = owner.open("help_faq_eng.html").browser.execute_async_script(
        """const [names, done] = arguments;
        const fault = name =>
            Object.assign(new Image(), {src: name}).decode().then(() => [], () => [name]);
        Promise.all(names.map(fault)).then(faults => done(faults.flat()));""",
        images,
    )
    assert (len(images), broken) == (141, [])

    for url in ElementTree.fromstring(board.get("/igd.xml").body).iterfind(".//{*}SCPDURL"):
        service = ElementTree.fromstring(board.get(url.text, auth=None).body)
        declared = {name.text for name in service.iterfind(".//{*}stateVariable/{*}name")}
        assert {name.text for name in service.iterfind(".//{*}relatedStateVariable")} == declared


def test_the_logon_script_posts_the_digest_of_the_password(browser, site):
    (site / "logon").mkdir(exist_ok=True)
    page = site / "logon/page.html"
    page.write_text(
        '<script src="../md5.js"></script><script src="../logon.js"></script>'
        '<form name="myForm"><input name="passwd"></form>'
    )
    browser.get(page.as_uri())
    # The lengths around a block's end are where padding goes wrong.
    passwords = ["", "abc", "señal €😀", *("x" * length for length in (55, 56, 63, 64, 65, 200))]
    digests = browser.execute_script(
        "const field = myForm.passwd;"
        "return arguments[0].map(password => (field.value = password, md5_user(), field.value))",
        passwords,
    )
    assert digests == [hashlib.md5(password.encode()).hexdigest() for password in passwords]


def test_the_build_is_repeatable_and_small(site, tmp_path):
    assemble(WWW, tmp_path)
    files = {file.name: file.read_bytes() for file in tmp_path.iterdir()}
    assert [name for name, content in files.items() if content != (site / name).read_bytes()] == []
    assert len(files) == 255
    assert sum(map(len, files.values())) < 750_000


@pytest.mark.parametrize(
    "file, old, new, complaint",
    [
        ("texts/fr.ini", "apply = Appliquer\n", "", "fr.ini lacks: button.apply"),
        ("texts/spa.ini", "Quedan {0} s", "Quedan s", "other placeholders in: reply.remaining"),
        ("scripts/shared/checks.js", "error.even", "error.odd", "no such text: error.odd"),
    ],
)
def test_a_faulty_text_stops_the_build(tmp_path, file, old, new, complaint):
    source = shutil.copytree(WWW, tmp_path / "www") / file
    source.write_text(source.read_text("utf-8").replace(old, new), "utf-8")
    result = assemble(tmp_path / "www", tmp_path / "site", check=False)
    assert result.status != 0 and complaint in result.stderr.decode()
