"""No setting cuts the PCs off the router: not a page, not a settings file, not old flash."""

import re
import socket
import struct

import pytest
from test_web_tools import upload
from virtual_router import LAN_ADDRESS, wait_for

# A restart here would bring up a link whose daemons the tests watch.
pytestmark = pytest.mark.board(arguments=("--modem", "none"), speed=30)

# Places in the configuration record.
LAN_MASK, DHCP_SERVER, RESERVED_ADDRESS, RESERVED_MAC = 312, 1764, 1808, 1840
ADMIN_NAME, DIAL_ACCOUNT, LANGUAGE = 2188, 1992, 1985

PC1_ADDRESS = "192.168.0.100"
POOL = "The address pool must lie inside the LAN and hold an address other than the router address."
RESERVATION = "A reserved address must be an address of the LAN other than the router address."
MOVE_FIRST = "Move it on the DHCP page first."
ACCOUNT_NAME = "An account name must not be empty, nor contain a colon or control characters."
TOO_LONG = "A value is too long. Accented letters count twice. Nothing was changed."
SAVED = "Settings Saved"


def mac_octets(pc):
    return {f"mac{n}": octet for n, octet in enumerate(pc.mac.split(":"), 1)}


def dhcp_page(start=100, end=199, **fields):
    return {"dhcpsvr": 1, "start_ip4": start, "end_ip4": end, "lease": 86400, **fields}


def lan_page(address=LAN_ADDRESS, mask="255.255.255.0"):
    return {"ip": address, "mask": mask, "domain": "", "dns_relay": 1}


def reservation(address, pc):
    return socket.inet_aton(address), bytes.fromhex(pc.mac.replace(":", ""))


class Unchanged:
    """What a refused post or file must leave as it was: flash, the record, the DHCP server and
    what it hands the PCs."""

    def __init__(self, board):
        self.board = board
        self.dhcp_server = wait_for(lambda: board.router.pid("udhcpd"), "the DHCP server")
        self.state = self.now()

    def now(self):
        board = self.board
        return board.flash.read_bytes(), board.router.record(), board.router.read("/var/udhcpd.conf")

    def check(self, reply, message, case):
        assert message in reply and SAVED not in reply, case
        assert self.now() == self.state, case
        assert self.board.router.pid("udhcpd") == self.dhcp_server, case


def test_neither_the_lan_page_nor_the_dhcp_page_hands_a_pc_an_address_off_the_lan(board):
    assert board.pc1.lease() == PC1_ADDRESS
    unchanged = Unchanged(board)
    for form, fields, message in [
        ("/h_dhcp.cgi", dhcp_page(static_ip4=1, **mac_octets(board.pc1)), RESERVATION),
        ("/h_dhcp.cgi", dhcp_page(start=1, end=1), POOL),
        ("/h_dhcp.cgi", dhcp_page(start=0, end=50), POOL),
        ("/h_dhcp.cgi", dhcp_page(start=150, end=120), POOL),
        ("/h_lan.cgi", lan_page(mask="255.255.255.252"), MOVE_FIRST),
        ("/h_lan.cgi", lan_page(mask="255.255.255.128"), MOVE_FIRST),
        ("/h_lan.cgi", lan_page(address="192.168.0.150", mask="255.255.255.128"), MOVE_FIRST),
    ]:
        unchanged.check(board.post(form, fields).text, message, (form, fields))

    # A reservation that the LAN's new address would take.
    board.router.patch_record(RESERVED_ADDRESS, reservation("192.168.0.50", board.pc2)[0])
    board.router.patch_record(RESERVED_MAC, reservation("192.168.0.50", board.pc2)[1])
    unchanged.state = unchanged.now()
    unchanged.check(board.post("/h_lan.cgi", lan_page("192.168.0.50")).text, MOVE_FIRST, "taken")
    assert board.get("/h_lan.html").status == 200


def test_the_dhcp_page_refuses_a_second_reservation_of_one_pc_or_one_address(board):
    """The server can hand a PC one reserved address only, and an address to one PC only."""
    boots = board.boots()
    board.post("/h_dhcp.cgi", dhcp_page(static_ip4=50, **mac_octets(board.pc2)))
    board.wait_for_boot(boots + 1)
    unchanged = Unchanged(board)
    for fields in [dhcp_page(static_ip4=51, **mac_octets(board.pc2)),
                   dhcp_page(static_ip4=50, **mac_octets(board.pc1))]:
        unchanged.check(board.post("/h_dhcp.cgi", fields).text, "This entry is already in the list.", fields)


def test_a_settings_file_that_would_cut_the_pcs_off_is_refused_and_changes_nothing(board):
    settings = board.get("/CONFIG.BIN").body
    router, mac = reservation(LAN_ADDRESS, board.pc1)
    unchanged = Unchanged(board)
    for patches, message in [
        ({RESERVED_ADDRESS: router, RESERVED_MAC: mac}, RESERVATION),
        ({RESERVED_ADDRESS: socket.inet_aton("10.0.0.7"), RESERVED_MAC: mac}, RESERVATION),
        ({LAN_MASK: socket.inet_aton("255.255.255.252")}, POOL),
        ({DHCP_SERVER: b"\1\1\1"}, POOL),
        ({ADMIN_NAME: b"ad:min\0"}, ACCOUNT_NAME),
        ({ADMIN_NAME: b"\0"}, ACCOUNT_NAME),
        ({ADMIN_NAME + 56: b"us\ner\0"}, ACCOUNT_NAME),
        ({DIAL_ACCOUNT + 80: b"*99 1#\0"}, "nor the dial number spaces"),
        ({LANGUAGE: b"\x2c"}, "A field holds a value that the page does not offer."),
    ]:
        patched = bytearray(settings)
        for offset, data in patches.items():
            patched[offset : offset + len(data)] = data
        unchanged.check(upload(board, "/load.cgi", bytes(patched)), message, patches)
    # The administrator still logs in, under the name that a browser can send.
    assert board.get("/tools_admin.html").status == 200


# The first firewall rule's and the first virtual server's schedules: switch, days, minutes.
RULE_SCHEDULE, SERVER_SCHEDULE, SERVER_PROTOCOL, DMZ_SWITCH = 2371, 3570, 3568, 7780


def schedule(start, end):
    return b"\1\1\5" + struct.pack(">H", start) + struct.pack(">H", end)


def test_a_settings_file_is_refused_where_a_page_would_refuse_a_rule_or_a_switch_in_it(board):
    """The pages take a window of one day whose end is not before its start, a protocol that they
    offer and a DMZ switch of 0 or 1; a file that held another went into flash."""
    settings = board.get("/CONFIG.BIN").body
    unchanged = Unchanged(board)
    for patches, message in [
        ({RULE_SCHEDULE: schedule(600, 300)}, "Invalid Schedule time range."),
        ({RULE_SCHEDULE: schedule(0, 0xFFFF)}, "Invalid Schedule time range."),
        ({RULE_SCHEDULE: schedule(0, 1440)}, "Invalid Schedule time range."),
        ({RULE_SCHEDULE: b"\2"}, "Invalid Schedule time range."),
        ({SERVER_SCHEDULE: b"\1\1\5\0" + struct.pack(">HH", 700, 100)}, "Invalid Schedule time range."),
        ({SERVER_SCHEDULE: b"\1\7\5"}, "Invalid Schedule time range."),
        ({SERVER_PROTOCOL: b"\x09"}, INVALID_CHOICE),
        ({SERVER_PROTOCOL + 1: b"\x09"}, INVALID_CHOICE),
        ({DMZ_SWITCH: struct.pack(">I", 2)}, INVALID_CHOICE),
    ]:
        patched = bytearray(settings)
        for offset, data in patches.items():
            patched[offset : offset + len(data)] = data
        unchanged.check(upload(board, "/load.cgi", bytes(patched)), message, patches)


def test_a_reservation_of_the_router_in_old_flash_is_left_out(board):
    router, mac = reservation(LAN_ADDRESS, board.pc1)
    board.router.patch_record(RESERVED_ADDRESS, router)
    board.router.patch_record(RESERVED_MAC, mac)
    # Any save writes the whole record, as flash written by older firmware holds it.
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0}).text
    board.restart()

    wait_for(lambda: board.router.pid("udhcpd"), "the DHCP server")
    assert "manual" not in board.router.read("/var/udhcpd.conf")
    line = f"[Kestrin: board] DHCP reservation of {LAN_ADDRESS}: no address of the LAN for a PC, left out"
    assert line in board.console().partition("board: restarting")[2]
    assert board.pc1.lease() == PC1_ADDRESS
    assert board.get("/h_dhcp.html").status == 200


def test_a_posted_value_longer_than_its_field_is_refused_not_cut(board):
    account = board.router.record(DIAL_ACCOUNT, 96)
    unchanged = Unchanged(board)
    dial = {"name": "me", "pass": "", "pass_v": "", "servername": "internet", "dial": "*99#"}
    for form, fields in [
        ("/h_wwan.cgi", dial | {"dial": "1234567890123456789"}),
        ("/h_wwan.cgi", dial | {"name": "n" * 300}),
        ("/h_wwan.cgi", dial | {"pass": "p" * 300, "pass_v": "p" * 300}),
        ("/h_wwan.cgi", dial | {"servername": "internet.example.test"}),
        ("/h_lan.cgi", lan_page() | {"domain": "d" * 40}),
        ("/tools_ddns.cgi", {"ddnsEnable": 1, "ddns_host": "h" * 70, "ddns_user": "me"}),
    ]:
        expected = "The password is too long." if "pass" in fields and fields["pass"] else TOO_LONG
        unchanged.check(board.post(form, fields).text, expected, (form, fields))
    assert board.router.record(DIAL_ACCOUNT, 96) == account
    # A value that fills its field is taken whole.
    assert SAVED in board.post("/h_wwan.cgi", dial | {"dial": "123456789012345"}).text
    number = board.router.record(DIAL_ACCOUNT + 80, 16)
    assert number == struct.pack("16s", b"123456789012345")


def test_a_post_with_a_field_that_does_not_decode_is_refused_whole(board):
    """A page reads a field that it cannot find as off or as no row: one that does not decode must
    not pass for missing, or it would switch the DHCP server off and say so nowhere."""
    unchanged = Unchanged(board)
    form = "/h_dhcp.cgi"
    for body in [
        b"dhcpsvr=1%zz&start_ip4=100&end_ip4=199&lease=86400",
        b"dhcpsvr=1%&start_ip4=100&end_ip4=199&lease=86400",
        b"dhcpsvr=1&start_ip4=100&end_ip4=199&lease=86400&static%zz=1",
        b"dhcpsvr=1\0&start_ip4=100&end_ip4=199&lease=86400",
        b"del_row=0%zz&entry=x",
    ]:
        headers = {"Content-Type": "application/x-www-form-urlencoded"}
        reply = board.request("POST", form, body, headers)
        assert reply.status == 400, body
        unchanged.check(reply.text, "", body)
    assert board.pc1.lease() == PC1_ADDRESS


INVALID_CHOICE = "A field holds a value that the page does not offer. Nothing was changed."
TOO_WIDE = "A number does not fit its field. Nothing was changed."


def test_the_dhcp_server_is_switched_by_0_or_1_and_a_pool_end_is_never_wrapped(board):
    """The start runs the server only for 1, so any other switch would leave the PCs without a
    lease; 356 would be stored as 100."""
    settings = board.get("/CONFIG.BIN").body
    unchanged = Unchanged(board)
    for fields, message in [
        (dhcp_page() | {"dhcpsvr": 2}, INVALID_CHOICE),
        (dhcp_page() | {"dhcpsvr": 255}, INVALID_CHOICE),
        # Read as 0 or as their leading digits, these would switch the server off or store 2.
        *((dhcp_page() | {"dhcpsvr": spelling}, INVALID_CHOICE)
          for spelling in ["0x1", "1abc", "\t1", " 1", "+1", "1e3", "-0", "-1", "\u00b9", "4294967297"]),
        (dhcp_page(start=356, end=400), TOO_WIDE),
        (dhcp_page(static_ip4=356, **mac_octets(board.pc2)), TOO_WIDE),
        (dhcp_page(lease=2**32), TOO_WIDE),
    ]:
        unchanged.check(board.post("/h_dhcp.cgi", fields).text, message, fields)
    patched = bytearray(settings)
    patched[DHCP_SERVER] = 2
    unchanged.check(upload(board, "/load.cgi", bytes(patched)), INVALID_CHOICE, "file")


@pytest.mark.parametrize("patches, first, last", [
    ({LAN_MASK: socket.inet_aton("255.255.255.192")}, 2, 62),
    ({DHCP_SERVER + 1: b"\0\0"}, 100, 199),
    ({DHCP_SERVER + 1: b"\1\1"}, 100, 199),
    ({DHCP_SERVER + 1: b"\xc8\x64"}, 100, 199),
], ids=["mask", "network", "router", "reversed"])
def test_a_pool_in_old_flash_that_holds_no_pc_of_the_lan_is_fitted_into_it(board, patches, first, last):
    for offset, data in patches.items():
        board.router.patch_record(offset, data)
    # Any save writes the whole record, as flash written by older firmware holds it.
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0}).text
    board.restart()

    line = "[Kestrin: board] DHCP pool 192.168.0."
    assert line in board.console().partition("board: restarting")[2]
    conf = wait_for(lambda: board.router.pid("udhcpd") and board.router.read("/var/udhcpd.conf"), "udhcpd")
    assert f"start\t192.168.0.{first}\nend\t192.168.0.{last}\n" in conf
    wait_for(lambda: first <= int(board.pc1.lease().split(".")[3]) <= last, "pc1's lease in the pool")
    assert board.get("/h_dhcp.html").status == 200


@pytest.mark.parametrize("offset, data, line", [
    (LAN_MASK, b"\xff\x00\xff\x00",
     "[Kestrin: board] LAN 192.168.0.1 mask 255.0.255.0: no LAN for the router and a PC, 192.168.0.1 mask 255.255.255.0 instead"),
    (LANGUAGE, b"\x2c", "[Kestrin: board] Language of the pages 44: not one of theirs, the factory one instead"),
], ids=["mask", "language"])
def test_a_lan_or_a_language_in_old_flash_that_no_page_offers_is_the_factory_one_at_start(board, offset, data,
                                                                                          line):
    """A mask that is no prefix went to the switch and to the DHCP server, and a language byte of
    44 showed the pages in Spanish, with no word at start."""
    board.router.patch_record(offset, data)
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0}).text
    board.restart()

    assert line in board.console().partition("board: restarting")[2]
    conf = wait_for(lambda: board.router.pid("udhcpd") and board.router.read("/var/udhcpd.conf"), "udhcpd")
    assert "option subnet 255.255.255.0" in conf
    wait_for(lambda: board.pc1.lease() == PC1_ADDRESS, "pc1's lease")
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0}).text


@pytest.mark.parametrize("switch", [2, 0xFF])
def test_a_dhcp_switch_of_neither_off_nor_on_in_old_flash_is_on_at_start(board, switch):
    """The DHCP page stored 2 for a while: the start takes it as on, the factory setting, so that
    the PCs are not cut off, and the page shows it so."""
    board.router.patch_record(DHCP_SERVER, bytes([switch]))
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0}).text
    board.restart()

    line = f"[Kestrin: board] DHCP server switch {switch}: neither off nor on, on instead"
    assert line in board.console().partition("board: restarting")[2]
    wait_for(lambda: board.router.pid("udhcpd"), "udhcpd")
    wait_for(lambda: board.pc1.lease().startswith("192.168.0."), "pc1's lease")
    assert board.router.record(DHCP_SERVER, 1) == b"\1"
    assert re.search(r'<input type="radio" name="dhcpsvr" value="1"[^>]* checked', board.get("/h_dhcp.html").text)


# Numbers that a lenient reading stores as another one: wrapped, saturated, as 0 or their leading
# digits. A switch takes 0 or 1 only.
NUMBERS_OF_THE_PAGES = [
    ("/tools_misc.cgi", "upnp", ["3000000000", "4294967295", "2147483648", "-1", "2", "0x1", "1abc"]),
    ("/tools_misc.cgi", "hEnable", ["2", "-1", "1e3"]),
    ("/tools_time.cgi", "zone_index", ["3000000000", "4294967295", "-1", "+1"]),
    ("/tools_lang.cgi", "eng", ["3000000000", "4294967295", "-1", "2"]),
    ("/tools_ddns.cgi", "ddnsEnable", ["2", "\t1", "-0"]),
    ("/adv_dmz.cgi", "dmzEnable", ["0x1", "1abc"]),
]


@pytest.mark.parametrize("url, name, values", NUMBERS_OF_THE_PAGES, ids=lambda v: str(v)[:20])
def test_a_posted_number_is_stored_as_it_was_checked_or_not_at_all(board, url, name, values):
    unchanged = Unchanged(board)
    for value in values:
        reply = board.post(url, {name: value}).text
        unchanged.check(reply, "Nothing was changed.", (name, value))


# Numbers that the handlers read themselves, to store or to decide. Read from their leading digits,
# as 0 or saturated, they edited or deleted a row, switched a mode or stored a wrapped window.
NOT_ROWS = ["1abc", " 1", "+1", "1.9", "-0", "0abc", "+0", " 0", "4294967297"]
SERVER = {"enable": 1, "name": "s", "ip": "192.168.0.100", "protocol": 2, "priPort1": 21, "pubPort1": 3000,
          "schd": 1, "hour1": 0, "min1": 30, "am1": 1, "hour2": 5, "min2": 0, "am2": 1, "day1": 1, "day2": 5}
SCHEDULE = "Invalid Schedule time range."
NUMBERS_THAT_HANDLERS_READ = [
    ("/adv_virtual.cgi", SERVER, "editRow", NOT_ROWS, INVALID_CHOICE),
    ("/adv_virtual.cgi", {}, "delrow", NOT_ROWS, INVALID_CHOICE),
    ("/adv_virtual.cgi", SERVER, "hour1", ["12", "13", "25", "3abc", "-0", " 3"], SCHEDULE),
    ("/adv_virtual.cgi", SERVER | {"am1": 0}, "hour1", ["13", "23"], SCHEDULE),
    ("/adv_virtual.cgi", SERVER, "min1", ["60", "90", "-30", "15 "], SCHEDULE),
    ("/adv_virtual.cgi", SERVER | {"hour1": 2}, "am1", ["2", "-1", "1abc"], SCHEDULE),
    ("/adv_filters_mac.cgi", {}, "macFilter", ["1abc", " 1", "+1", "-0", "4294967297"], INVALID_CHOICE),
    ("/adv_dmz.cgi", {"dmzIP4": 101}, "dmzEnable", ["2", "-0", " 1"], INVALID_CHOICE),
    ("/tools_admin.cgi", {"hEnable": 1, "ip": "10.0.0.1", "mask": "255.0.0.0"}, "port",
     [" 8091", "8092abc", "+8093", "4294967297"], "Invalid HTTP port number."),
    ("/st_log.cgi", {"chl": 1}, "language", ["300", "-254", "4", "1abc"], INVALID_CHOICE),
    ("/st_log.cgi", {"language": 2}, "chl", ["1abc", " 1", "2"], INVALID_CHOICE),
]


@pytest.mark.parametrize("url, fields, name, values, message", NUMBERS_THAT_HANDLERS_READ,
                         ids=lambda v: str(v)[:20])
def test_a_number_that_a_handler_reads_is_taken_only_as_the_page_offers_it(board, url, fields, name, values,
                                                                          message):
    for n in range(2):
        reply = board.post("/adv_virtual.cgi", SERVER | {"name": f"r{n}", "pubPort1": 2121 + n}).text
        assert SAVED in reply
    unchanged = Unchanged(board)
    for value in values:
        reply = board.post(url, fields | {name: value}).text
        unchanged.check(reply, message, (name, value))
