"""What a person meets in Chromium on pc1: a refusal that says so, a keyboard that shows where it is
and chooses a language, a wizard that counts and speaks true, and a time-zone list that fits a
phone."""

import pytest
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from flash_image import stored_image
from owner import Owner
from test_routing import MAC_FILTER, MAC_FILTER_ON
from virtual_router import LAN_ADDRESS, PATIENCE, wait_for

pytestmark = pytest.mark.board(speed=50)

MAC_FILTER_ROWS_SIZE = 2 * 8 * 96
PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 1, "mobile": False}

# The router's own answer, as the reply page shows it.
ALLOW_NOBODY = {
    "English": 'MAC table is empty, so the "only allow mode" can\'t be set.',
    "Español": 'La tabla MAC está vacía: no se puede elegir el modo "solo permitir".',
}

# The closing page of the wizard: the password to log in with afterwards.
LOGIN = {
    ("English", False): "log in with the same password as before.",
    ("Español", True): "entre con la nueva contraseña.",
}

# The element that has the keyboard focus, and whether a person can see that it has.
FOCUSED = """
    const element = document.activeElement;
    const style = getComputedStyle(element);
    const shown = element.matches(":focus-visible") && style.outlineStyle !== "none"
        && parseFloat(style.outlineWidth) > 0;
    return [element.tagName, element.name || element.id || element.textContent.trim(), shown];
"""

# The width that a list would take to show its longest option whole, and the width it has.
WIDTHS = """
    const list = document.querySelector(arguments[0]);
    const unbounded = Object.assign(list.cloneNode(true), {style: "max-width: none; width: auto"});
    list.after(unbounded);
    const needed = unbounded.getBoundingClientRect().width;
    unbounded.remove();
    return [needed, list.getBoundingClientRect().width];
"""


class OwnerOnPc1(Owner):
    """The owner at pc1, who reaches the router across the LAN, also after a restart."""

    def __init__(self, browser, board):
        super().__init__(browser, board, f"http://{LAN_ADDRESS}")

    def wait_for_server(self):
        wait_for(lambda: self.board.pc1.get("/spacer.gif").status == 200, "the router from pc1")


def owner_on_pc1(board, browser, language="English"):
    owner = OwnerOnPc1(browser, board)
    if language != "English":
        assert owner.open("h_wizard.html").choose_language(language) == "restarted"
    return owner


def mac_filter_rows(board):
    """Both WAN sessions' lists; the rest of the settings changes as the link comes up."""
    return board.router.record(MAC_FILTER, MAC_FILTER_ROWS_SIZE)


@pytest.mark.parametrize("language", ALLOW_NOBODY)
def test_allowing_only_an_empty_list_is_refused_and_changes_nothing(board, pc1_browser, language):
    owner = owner_on_pc1(board, pc1_browser, language)
    owner.open("adv_filters_mac.html")
    rows, stored = mac_filter_rows(board), stored_image(board)

    owner.find("[name=macFilter][value='1']").click()
    answer = owner.carry_on(lambda: owner.find("main button.primary").click())
    assert answer == ALLOW_NOBODY[language]
    mode = owner.open("adv_filters_mac.html").find("[name=macFilter]:checked")
    assert mode.get_property("value") == "0"
    assert board.router.record(MAC_FILTER_ON, 1) == b"\0"
    assert (mac_filter_rows(board), stored_image(board)) == (rows, stored)


def test_the_keyboard_passes_the_signal_bars_and_shows_every_stop(board, pc1_browser):
    owner = owner_on_pc1(board, pc1_browser)
    owner.open("st_device.html")
    wait_for(lambda: owner.browser.execute_script("return frames[0].document.images[0].complete"))
    stops = []
    while len(stops) < 60:
        ActionChains(owner.browser).send_keys(Keys.TAB).perform()
        stop = owner.browser.execute_script(FOCUSED)
        if stop[0] == "BODY":  # Past the last control.
            break
        stops.append(stop)
    assert "disconnect" in [name for _, name, _ in stops]
    assert [tag for tag, _, _ in stops if tag == "IFRAME"] == []
    assert [name for _, name, shown in stops if not shown] == []


# Every question that the page asks, in the order asked.
RECORD_QUESTIONS = """
    window.questions = [];
    new MutationObserver(changes => {
        for (const added of changes.flatMap(change => [...change.addedNodes])) {
            if (added.matches?.("dialog.question")) questions.push(added.firstChild.textContent);
        }
    }).observe(document.body, {childList: true});
"""
# Keeps the posts that the page makes until sendHeld(): the page stays as it is while it waits.
HOLD_POSTS = """
    const send = HTMLFormElement.prototype.submit;
    window.held = [];
    HTMLFormElement.prototype.submit = function () { held.push(this); };
    window.sendHeld = () => held.forEach(form => send.call(form));
"""


def test_a_keyboard_moves_through_the_languages_and_is_asked_once_it_chooses(board, pc1_browser):
    owner = owner_on_pc1(board, pc1_browser)
    owner.open("tools_admin.html").browser.execute_script(RECORD_QUESTIONS)

    def press(*keys):
        for key in keys:
            ActionChains(owner.browser).send_keys(key).perform()
        return owner.browser.execute_script(
            "const list = document.querySelector('header [name=language]');"
            "return [list.selectedOptions[0].text, document.activeElement === list, questions]"
        )

    while owner.browser.execute_script(FOCUSED)[1] != "language":
        ActionChains(owner.browser).send_keys(Keys.TAB).perform()
    question = "Change the language to {}? The router will restart."
    spanish, french = question.format("Español"), question.format("Français")
    assert press(Keys.DOWN, Keys.DOWN, Keys.DOWN) == ["Español", True, []]
    assert press(Keys.ENTER)[2] == [spanish]
    # Cancel has the focus; the list is back on English, and as usable as before.
    assert press(Keys.ENTER) == ["English", True, [spanish]]
    assert press(Keys.DOWN, Keys.UP, Keys.DOWN) == ["Français", True, [spanish]]
    # Leaving the list is a choice too, taken once the focus has gone on.
    press(Keys.TAB)
    wait_for(lambda: press()[2] == [spanish, french], "the question")
    assert press(Keys.ENTER) == ["English", False, [spanish, french]]
    assert board.boots() == 1

    owner.find("header [name=language]").send_keys(Keys.DOWN, Keys.DOWN, Keys.DOWN)
    assert press(Keys.ENTER)[2] == [spanish, french, spanish]
    owner.browser.execute_script(HOLD_POSTS)
    owner.answer(True)
    # Esc leaves the notice, and neither it nor the focus that the notice takes asks again.
    assert press(Keys.ESCAPE, Keys.ESCAPE) == ["Español", False, [spanish, french, spanish]]
    assert owner.texts("dialog") == ["Please wait…"]
    assert owner.browser.execute_script("return held.map(form => form.elements.chl.value)") == ["1"]
    assert owner.carry_on(lambda: owner.browser.execute_script("sendHeld()")) == "restarted"
    assert owner.texts("h1") == ["Administración"]
    assert owner.find("header [name=language] :checked").text == "Español"


def shows(owner, heading):
    try:
        return owner.texts("h1") == [heading]
    except WebDriverException:  # Between two pages.
        return False


def walk_the_wizard(owner, answers):
    """Goes from the welcome page to the closing page, with the answers given by page number.
    Returns each page's heading and count, and what the closing page says."""
    owner.open("wizard.htm")
    seen = []
    while not owner.browser.current_url.endswith("/wizard7.cgi"):
        seen.append((owner.texts("h1")[0], owner.texts(".position span")))
        owner.fill(**answers.get(len(seen) - 1, {}))
        owner.follow(owner.find("main .actions .primary").text)
    return seen, owner.texts("h1 + p")[0]


def test_the_wizard_counts_the_steps_that_its_start_page_promises(board, pc1_browser):
    owner = owner_on_pc1(board, pc1_browser)
    owner.open("h_wizard.html")
    listed = owner.texts(".steps b")
    assert len(listed) == 5 and "five" in owner.texts(".heading p")[0]

    seen, login = walk_the_wizard(owner, {})
    welcome, *questions, finish = seen
    assert welcome[1] == [] and finish[1] == []
    assert questions == [(step, [f"{n}/5"]) for n, step in enumerate(listed, 1)]
    assert login.endswith(LOGIN["English", False])


def test_the_closing_page_follows_whether_the_password_changed(board, pc1_browser):
    owner = owner_on_pc1(board, pc1_browser, "Español")
    boots = board.boots()
    new = {"pwd1": "n3w pass", "pwd2": "n3w pass"}
    _, login = walk_the_wizard(owner, {1: new})
    assert login.endswith(LOGIN["Español", True])
    board.wait_for_boot(boots + 1)
    wait_for(lambda: board.get("/", auth=("admin", "n3w pass")).status == 200, "the new password")


@pytest.mark.board(speed=1)
def test_the_wizards_restart_lands_on_the_restarted_routers_status_page(
    board, pc1_browser, tmp_path
):
    # At a real router's pace the restart takes seconds, long enough for a page to be fooled by the
    # router that is going down.
    owner = owner_on_pc1(board, pc1_browser)
    browser, home = owner.browser, owner.browser.current_window_handle
    owner.open("h_wizard.html").press("Run Wizard")
    browser.switch_to.window(wait_for(lambda: set(browser.window_handles) - {home}).pop())
    wait_for(lambda: owner.texts("h1") == ["Welcome"], "the wizard")
    while not browser.current_url.endswith("/wizard7.cgi"):
        owner.follow(owner.find("main .actions .primary").text)

    # The pop-up closes itself and sends its opener on.
    wait_for(lambda: browser.window_handles == [home], "the wizard to close", 2 * PATIENCE)
    browser.switch_to.window(home)
    wait_for(
        lambda: browser.current_url == f"http://{LAN_ADDRESS}/st_device.html", "the status page"
    )
    wait_for(lambda: shows(owner, "Device Information"), "the router's page")
    browser.save_screenshot(tmp_path / "landed.png")
    assert board.boots() == 2


@pytest.mark.parametrize("language", ["English", "Français", "Português", "Español"])
def test_every_time_zone_fits_the_list_on_a_phone(board, pc1_browser, language):
    owner = owner_on_pc1(board, pc1_browser, language)
    owner.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    for page in ("tools_time.html", "wizard2.htm"):
        needed, width = owner.open(page).browser.execute_script(WIDTHS, "[name=time_zone]")
        assert needed <= width, page
