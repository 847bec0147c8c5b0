"""What a person meets in Chromium on pc1: a refusal that says so, and a keyboard that shows where
it is."""

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from owner import Owner
from virtual_router import LAN_ADDRESS, wait_for

pytestmark = pytest.mark.board(speed=50)

# The router's own answer, as the reply page shows it.
ALLOW_NOBODY = {
    "English": 'MAC table is empty, so the "only allow mode" can\'t be set.',
    "Español": 'La tabla MAC está vacía: no se puede elegir el modo "solo permitir".',
}

# The element that has the keyboard focus, and whether a person can see that it has.
FOCUSED = """
    const element = document.activeElement;
    const style = getComputedStyle(element);
    const shown = element.matches(":focus-visible") && style.outlineStyle !== "none"
        && parseFloat(style.outlineWidth) > 0;
    return [element.tagName, element.name || element.id || element.textContent.trim(), shown];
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


@pytest.mark.parametrize("language", ALLOW_NOBODY)
def test_allowing_only_an_empty_list_is_refused_and_changes_nothing(board, pc1_browser, language):
    owner = owner_on_pc1(board, pc1_browser, language)
    owner.open("adv_filters_mac.html")
    record, flash = board.router.record(), board.flash.read_bytes()

    owner.find("[name=macFilter][value='1']").click()
    answer = owner.carry_on(lambda: owner.find("main button.primary").click())
    assert answer == ALLOW_NOBODY[language]
    mode = owner.open("adv_filters_mac.html").find("[name=macFilter]:checked")
    assert mode.get_property("value") == "0"
    assert board.router.record() == record and board.flash.read_bytes() == flash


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
