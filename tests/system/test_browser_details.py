"""What a person meets in Chromium on pc1: a refusal that says so."""

import pytest

from owner import Owner
from virtual_router import LAN_ADDRESS, wait_for

pytestmark = pytest.mark.board(speed=50)

# The router's own answer, as the reply page shows it.
ALLOW_NOBODY = {
    "English": 'MAC table is empty, so the "only allow mode" can\'t be set.',
    "Español": 'La tabla MAC está vacía: no se puede elegir el modo "solo permitir".',
}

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
