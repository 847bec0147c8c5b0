"""Posts of the list pages that reach the router again: a reply that is reloaded in Chromium, a
connection that a client tries again. They change only the entry that the owner chose."""

import re

import pytest

pytestmark = pytest.mark.board(speed=50)

SAVED = "Settings Saved"
CHANGED = "This entry has changed or is gone meanwhile, so nothing has been changed."
LISTED = "This entry is already in the list."

RULE = {"enable": 1, "action": 1, "srcIface": 0, "srcIP1": "*", "dstIface": -1, "dstIP1": "*"}
RULE |= {"proto": 0, "port1": 80, "schd": 0}
SERVER = {"enable": 1, "ip": "192.168.0.100", "protocol": 0, "schd": 0}
APPLICATION = {"enable": 1, "triPort1": 6000, "triType": 0, "pubPort": "7000", "pubType": 0}
# The first five bytes of a MAC address; each entry adds the sixth.
OCTETS = {f"mac{n}": octet for n, octet in enumerate("02 11 22 33 44".split(), 1)}
MAC = {"macFilter": 2, **OCTETS}
RESERVATION = {"dhcpsvr": 1, **OCTETS}

# Page -> the entries that it is given, the start of the row that is deleted, and the reply to
# that. The factory settings list the virtual servers.
LISTS = {
    "adv_firewall": (
        [{**RULE, "name": "rl1"}, {**RULE, "name": "rl2"}],
        "rl1",
        "The entry has been deleted.",
    ),
    "adv_virtual": ([], "Virtual Server HTTP", "Virtual Server HTTP has been deleted."),
    "adv_appl": (
        [{**APPLICATION, "name": "chat"}, {**APPLICATION, "name": "game", "triPort1": 6100}],
        "chat",
        "chat has been deleted.",
    ),
    "adv_filters": (
        [{"enable": 1, "ip1": "192.168.0.20", "schd": 0}, {"enable": 1, "ip1": "192.168.0.30"}],
        "192.168.0.20",
        "The entry has been deleted.",
    ),
    "adv_filters_mac": (
        [{**MAC, "name": "tablet", "mac6": "01"}, {**MAC, "name": "phone", "mac6": "02"}],
        "tablet",
        "tablet has been deleted.",
    ),
}
PING_RULE = "Allow to Ping WAN port"


def reply_and_reload(owner, action):
    """What the reply to a post says, and what it says once reloaded, which posts again."""
    said = []
    for step in (action, owner.browser.refresh):
        owner.on_next_page(step)
        said.append(owner.texts(".messages")[0])
    return said


def entry_names(board, page):
    """The names that the page's rows carry for their edit and delete buttons."""
    names = re.findall(r'data-entry="([^"]*)"', board.get(f"/{page}.html").text)
    return list(dict.fromkeys(names))


def listed(board, page, array):
    return re.findall(rf"{array}\[\d+\] = \"([^\"]*)\"", board.get(f"/{page}.html").text)


@pytest.mark.parametrize("page", LISTS)
def test_a_reloaded_delete_deletes_nothing_more(board, owner, page):
    entries, start, deleted = LISTS[page]
    for entry in entries:
        assert SAVED in board.post(f"/{page}.cgi", entry).text
    rows = owner.open(f"{page}.html").rows()
    chosen = next(n for n, cells in enumerate(rows) if any(c.startswith(start) for c in cells))

    owner.press_in_row(start, "Delete")
    assert reply_and_reload(owner, lambda: owner.answer(True)) == [deleted, CHANGED]
    assert owner.open(f"{page}.html").rows() == rows[:chosen] + rows[chosen + 1 :]


def firewall_rule_names(owner):
    return [cells[2] for cells in owner.open("adv_firewall.html").rows()]


def test_a_reloaded_edit_changes_nothing_more(board, owner):
    entries, start, deleted = LISTS["adv_firewall"]
    for entry in entries:
        assert SAVED in board.post("/adv_firewall.cgi", entry).text
    owner.open("adv_firewall.html").press_in_row(start, "Edit").fill(name="rl3")
    assert reply_and_reload(owner, lambda: owner.press("Apply")) == [SAVED, CHANGED]
    # Reloaded once more after the list has changed under the edited rule's number.
    assert deleted in board.post("/adv_firewall.cgi", {"delrow": 0}).text
    owner.on_next_page(owner.browser.refresh)
    assert owner.texts(".messages")[0] == CHANGED
    assert firewall_rule_names(owner) == ["rl2", PING_RULE]


def test_a_reloaded_add_adds_nothing(board, owner):
    owner.open("adv_firewall.html").fill(name="rl1", proto="ICMP")
    assert reply_and_reload(owner, lambda: owner.press("Apply")) == [SAVED, LISTED]
    assert firewall_rule_names(owner) == ["rl1", PING_RULE]


@pytest.mark.parametrize(
    "page, entry",
    [
        ("adv_firewall", LISTS["adv_firewall"][0][0]),
        ("adv_filters", LISTS["adv_filters"][0][0]),
        ("adv_appl", LISTS["adv_appl"][0][0]),
        # An enabled one would already be refused as a second user of its port.
        ("adv_virtual", {**SERVER, "enable": 0, "name": "web", "priPort1": 80, "pubPort1": 80}),
    ],
)
def test_an_identical_add_from_a_plain_client_adds_nothing(board, page, entry):
    assert SAVED in board.post(f"/{page}.cgi", entry).text
    rules = listed(board, page, "rDat")
    assert LISTED in board.post(f"/{page}.cgi", entry).text
    assert listed(board, page, "rDat") == rules


def test_a_reservation_posted_again_changes_nothing_more(board):
    for boot, last_octet in enumerate((50, 51), 2):
        board.post("/h_dhcp.cgi", {**RESERVATION, "static_ip4": last_octet, "mac6": last_octet})
        board.wait_for_boot(boot)
    reservations = listed(board, "h_dhcp", "dDat")
    assert LISTED in board.post("/h_dhcp.cgi", {**RESERVATION, "static_ip4": 50, "mac6": 50}).text
    assert listed(board, "h_dhcp", "dDat") == reservations

    delete = {"del_row": 0, "entry": entry_names(board, "h_dhcp")[0]}
    board.post("/h_dhcp.cgi", delete)
    board.wait_for_boot(4)
    assert CHANGED in board.post("/h_dhcp.cgi", delete).text
    assert board.boots() == 4
    assert listed(board, "h_dhcp", "dDat") == reservations[1:]



# Back after a delete shows the list as it was before, with the delete's number still in the form.
@pytest.mark.parametrize(
    "deleted, edited, reply, left",
    [("rl1", "rl2", CHANGED, ["rl2"]), ("rl2", "rl1", SAVED, ["rl3"])],
)
def test_an_edit_after_back_from_a_delete_edits_only_what_is_still_there(
    board, owner, deleted, edited, reply, left
):
    entries, _, said = LISTS["adv_firewall"]
    for entry in entries:
        assert SAVED in board.post("/adv_firewall.cgi", entry).text
    owner.open("adv_firewall.html").press_in_row(deleted, "Delete")
    owner.on_next_page(lambda: owner.answer(True))
    assert owner.texts(".messages")[0] == said
    owner.on_next_page(owner.browser.back)
    owner.press_in_row(edited, "Edit").fill(name="rl3")
    owner.on_next_page(lambda: owner.press("Apply"))
    assert owner.texts(".messages")[0] == reply
    assert firewall_rule_names(owner) == [*left, PING_RULE]
