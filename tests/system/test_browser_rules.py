"""Rules that are added, edited and deleted in Chromium, and what they do to real traffic."""

import struct
from socket import inet_aton

import pytest

from virtual_router import INTERNET_ADDRESS, wait_for

pytestmark = pytest.mark.board(speed=50)

SAVED = "Settings Saved"
STATIC_ROUTE_1 = 15264 + 20  # In the configuration record; route 0 is a free row.
WAN_ADDRESS = "203.0.113.10"
AWKWARD = 'a, "b" \\ <i>&amp;'
WINDOW = {
    "schd": "At set times",
    "hour1": "12",
    "min1": "35",
    "hour2": "23",
    "min2": "55",
    "day1": "Tuesday",
    "day2": "Saturday",
}
MAC = {f"mac{n}": octet for n, octet in enumerate("02 11 22 33 44 55".split(), 1)}

# Page -> a first rule, a second one, a change to the second, and the second's row after that.
LISTS = {
    "adv_virtual.html": (
        {"name": "web", "ip": "192.168.0.100", "pubPort1": "80", "priPort1": "80"},
        {
            "name": AWKWARD,
            "ip": "192.168.0.101",
            "protocol": "TCP and UDP",
            "pubPort1": "40000",
            "priPort1": "22",
            **WINDOW,
        },
        {"enable": "Disabled", "hour1": "09"},
        ["No", AWKWARD, "192.168.0.101", "TCP and UDP 22/40000", "09:35–23:55, Tue–Sat"],
    ),
    "adv_appl.html": (
        {"name": "chat", "triPort1": "5000", "pubPort": "5001"},
        {
            "name": 'a,"b"<i>',
            "triPort1": "6112",
            "triPort2": "6119",
            "triType": "UDP",
            "pubPort": "2300-2400,47624",
        },
        {"pubType": "TCP and UDP"},
        ["Yes", 'a,"b"<i>', "UDP 6112-6119", "TCP and UDP 2300-2400,47624"],
    ),
    "adv_filters.html": (
        {"ip1": "192.168.0.20"},
        {"ip1": "192.168.0.30", "ip2": "192.168.0.40", **WINDOW},
        {"schd": "Always"},
        ["Yes", "192.168.0.30-192.168.0.40", "Any", "Always"],
    ),
    # The IP filter that is left shifts these rules' numbers in the router's table.
    "adv_firewall.html": (
        {"name": "ping", "proto": "ICMP"},
        {
            "name": AWKWARD,
            "action": "Allow",
            "srcIface": "Any",
            "dstIP1": "10.0.0.1",
            "dstIP2": "10.0.0.9",
            "proto": "UDP",
            "port1": "53",
            **WINDOW,
        },
        {"port2": "54"},
        ["Yes", "Allow", AWKWARD, "Any, Any", "WAN, 10.0.0.1-10.0.0.9", "UDP, 53-54"],
    ),
    "adv_filters_mac.html": (
        {"name": "tablet", "mac1": "02:11:22334401"},
        {"name": AWKWARD, **MAC},
        {"mac6": "fe"},
        [AWKWARD, "02:11:22:33:44:fe"],
    ),
}


def test_rules_are_added_edited_deleted_and_kept(board, owner):
    def key(rule):
        """The start of a cell by which the rule is found in its list."""
        return rule.get("ip1") or rule["name"].partition('"')[0]

    expected = {}
    for page, (first, second, change, row) in LISTS.items():
        factory_rows = owner.open(page).rows()
        expected[page] = sorted([*factory_rows, row])
        assert owner.apply(**first) == SAVED
        assert owner.apply(**second) == SAVED
        assert owner.press_in_row(key(second), "Edit").values(second) == second
        assert owner.apply(**change) == SAVED
        assert "has been deleted" in owner.press_in_row(key(first), "Delete").agree()

    board.power_cycle()
    owner.log_in()
    assert {page: sorted(owner.open(page).rows()) for page in LISTS} == expected


def test_a_client_is_picked_for_a_reservation(board, owner):
    address = board.pc2.lease()
    picker = owner.open("h_dhcp.html").texts("[name=dhcp]")[0].splitlines()
    owner.fill(dhcp=next(client for client in picker if board.pc2.mac in client)).press("Clone")
    assert owner.apply() == "restarted"
    assert owner.rows() == [[address, board.pc2.mac]]

    assert owner.press_in_row(address, "Edit").apply(static_ip4="42") == "restarted"
    wait_for(lambda: board.pc2.lease() == "192.168.0.42", "the reserved address")
    assert owner.press_in_row("192.168.0.42", "Delete").agree() == "restarted"
    assert owner.rows() == []


def test_a_refused_rule_changes_nothing(board, owner):
    rule = LISTS["adv_virtual.html"][0]
    owner.open("adv_virtual.html").apply(**rule)
    rows, blank_form = owner.rows(), owner.values(rule)
    assert owner.apply(**rule | {"name": "second"}) == 'Port range conflict with "web".'
    assert (owner.rows(), owner.values(rule)) == (rows, blank_form)
    assert b"second" not in board.router.record()


# Page -> an entry, the fields by which a second one differs from it, and a cell of the second.
COPIES = {
    "adv_appl.html": ({"name": "chat", "triPort1": "5000", "pubPort": "5001"}, {"name": "game"}, "game"),
    "adv_virtual.html": (
        {"name": "web", "ip": "192.168.0.100", "pubPort1": "80", "priPort1": "80", "enable": "Disabled"},
        {"name": "www"},
        "www",
    ),
    # Two reservations of one MAC are refused on their own, so the second is of another PC.
    "h_dhcp.html": ({"static_ip4": "50", **MAC}, {"static_ip4": "51", "mac6": "56"}, "192.168.0.51"),
}


@pytest.mark.parametrize("page", COPIES)
def test_an_entry_cannot_be_edited_into_a_copy_of_another(board, owner, page):
    """Identical rows carry the same name, so that a reloaded delete could take the other one."""
    first, differs, cell = COPIES[page]
    owner.open(page)
    for entry in (first, first | differs):
        assert owner.apply(**entry) in (SAVED, "restarted")
    rows = owner.rows()

    owner.press_in_row(cell, "Edit")
    assert owner.apply(**{name: first[name] for name in differs}) == "This entry is already in the list."
    assert owner.open(page).rows() == rows


def reaches(machine, address, port):
    try:
        machine.connect(address, port, timeout=1).close()
    except OSError:
        return False
    return True


def test_a_server_behind_a_static_route_on_the_lan_is_taken_by_the_page(board, owner):
    route = struct.pack(">4s4s4sB", *map(inet_aton, ("10.8.0.0", "255.255.0.0", "192.168.0.9")), 1)
    board.router.patch_record(STATIC_ROUTE_1, route)
    server = {"name": "far", "ip": "10.8.0.5", "pubPort1": "8100", "priPort1": "80"}
    assert owner.open("adv_virtual.html").apply(**server) == SAVED


def test_a_virtual_server_carries_traffic_and_a_firewall_rule_stops_it(board, owner):
    server = board.pc2.lease()
    wait_for(lambda: reaches(board.pc2, INTERNET_ADDRESS, 80), "the 3G link")
    with board.pc2.listen(8000) as listener:
        assert not reaches(board.internet, WAN_ADDRESS, 9000)
        owner.open("adv_virtual.html").apply(
            name="camera", ip=server, pubPort1="9000", priPort1="8000"
        )
        with board.internet.connect(WAN_ADDRESS, 9000) as visitor, listener.accept()[0] as served:
            visitor.sendall(b"hello")
            assert served.recv(5) == b"hello"

        owner.open("adv_firewall.html")
        owner.apply(name="closed", srcIface="WAN", dstIface="LAN", dstIP1=server, port1="8000")
        assert not reaches(board.internet, WAN_ADDRESS, 9000)
        assert reaches(board.pc2, INTERNET_ADDRESS, 80)

        owner.press_in_row("closed", "Delete").agree()
        wait_for(lambda: reaches(board.internet, WAN_ADDRESS, 9000), "the server again")
