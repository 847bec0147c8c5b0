"""The eight wired connection types, which a real boot never selects, carrying a PC's traffic."""

import re
import struct
from socket import inet_aton

import pytest
from traffic import PPP_ADDRESS, assert_cannot_connect, browse, wait_for_call
from virtual_router import wait_for

pytestmark = pytest.mark.board(speed=50, daemons=False, arguments=("--modem", "none"))

STATIC, PPPOE, DHCP, UNNUMBERED, MULTIPLE, PPTP, L2TP, DHCP_L2TP = range(8)

# Places in the configuration record.
WAN_ADDRESSES, CONNECTION_TYPE = 260, 288
SESSION_0, PPTP_ROW, L2TP_ROW = 1124, 15364, 15456
SESSION_REDIALS, PPTP_REDIALS, L2TP_REDIALS = SESSION_0 + 3, PPTP_ROW + 81, L2TP_ROW + 81
PUBLIC_BLOCK = SESSION_0 + 292


def addresses(text):
    return b"".join(map(inet_aton, text.split()))


ON_THE_WAN_PORT = addresses("198.51.100.20 255.255.255.0 198.51.100.1")
AROUND_THE_PPP_ADDRESS = addresses(f"{PPP_ADDRESS} 255.255.255.248")


def boot_as(board, connection_type, settings={}):
    board.router.run(["load-settings"])
    for offset, data in {CONNECTION_TYPE: struct.pack(">I", connection_type), **settings}.items():
        board.router.patch_record(offset, data)
    board.router.run(["webs", "save"])
    board.router.start(["start-stored-wan"])
    board.wait_for_console("start-stored-wan: ready")


def hang_up(board, unit=0):
    """As the provider would. Returns once the ip-down hook has finished."""
    done = f"pppd: ppp{unit} is down"
    count = board.console().count(done)
    board.router.run(["kill", board.router.pid(f"pppd{unit}")])
    board.wait_for_console(done, count + 1)


def translates(board):
    return re.search(r"^(napt|pppoe-up): ", board.switch_tables(), re.MULTILINE)


def test_static_address(board):
    boot_as(board, STATIC, {WAN_ADDRESSES: ON_THE_WAN_PORT + addresses("198.51.100.53")})
    assert browse(board, board.pc1) == "198.51.100.20"


def test_dhcp_client(board):
    boot_as(board, DHCP)
    assert re.fullmatch(r"198\.51\.100\.1\d\d", browse(board, board.pc1))

    board.router.run(["kill", "-USR2", board.router.pid("udhcpc")])
    wait_for(lambda: not translates(board), "the release")
    assert_cannot_connect(board.pc1)
    board.router.run(["kill", "-USR1", board.router.pid("udhcpc")])
    browse(board, board.pc1)


@pytest.mark.parametrize(
    "connection_type, log, redials, settings",
    [
        (PPPOE, "pppoe{}", SESSION_REDIALS, {}),
        (UNNUMBERED, "unnum{}", SESSION_REDIALS, {PUBLIC_BLOCK: AROUND_THE_PPP_ADDRESS}),
        (MULTIPLE, "pppoe{}0", SESSION_REDIALS, {}),
        (PPTP, "pptp{}", PPTP_REDIALS, {PPTP_ROW: ON_THE_WAN_PORT}),
        (L2TP, "l2tp{}", L2TP_REDIALS, {L2TP_ROW: ON_THE_WAN_PORT}),
        (DHCP_L2TP, "dhcpl2tp{}", L2TP_REDIALS, {}),
    ],
    ids=["pppoe", "unnumbered", "multiple", "pptp", "l2tp", "dhcp+l2tp"],
)
def test_a_ppp_link_comes_up_redials_and_stays_down_when_told(
    board, connection_type, log, redials, settings
):
    boot_as(board, connection_type, settings)
    wait_for_call(board)
    assert browse(board, board.pc1) == PPP_ADDRESS
    hang_up(board)
    wait_for_call(board)
    assert browse(board, board.pc1) == PPP_ADDRESS
    assert "ret -1" not in board.router.read(f"/var/{log.format('up')}.txt")

    board.router.patch_record(redials, b"\0")
    hang_up(board)
    assert_cannot_connect(board.pc1)
    assert not translates(board)
    assert board.router.read(f"/var/{log.format('down')}.txt").count("ipAddr: " + PPP_ADDRESS) == 2


@pytest.mark.parametrize(
    "connection_type, link, settings",
    [
        (PPPOE, 0, {SESSION_REDIALS + 1: b"\1"}),
        (PPTP, 4, {PPTP_ROW: ON_THE_WAN_PORT, PPTP_REDIALS + 1: b"\1"}),
        (L2TP, 5, {L2TP_ROW: ON_THE_WAN_PORT, L2TP_REDIALS + 1: b"\1"}),
    ],
    ids=["pppoe", "pptp", "l2tp"],
)
def test_dial_on_demand_waits_for_the_switch(board, connection_type, link, settings):
    boot_as(board, connection_type, settings)
    assert re.search(rf"^demand-route: .*, {link}$", board.switch_tables(), re.MULTILINE)
    assert not board.router.pid("pppd0")

    board.sim("switch", "dial", link)
    wait_for_call(board)
    assert browse(board, board.pc1) == PPP_ADDRESS
    assert "demand-route" not in board.switch_tables()



@pytest.mark.parametrize(
    "written, stored",
    [("00.11.22.33.44.55", "00:11:22:33:44:55"), ("peer", "00:00:00:00:00:00")],
    ids=["dots", "unreadable"],
)
def test_pppoe_comes_up_whatever_the_peer_mac_looks_like(board, written, stored):
    # A provider's pppd that writes the peer's MAC its own way.
    board.router.run("cp /etc/ppp/ip-up /var/ppp-ip-up")
    arguments = f'"$1" "$2" "$3" "$4" "$5" "$6" {written} "$8" "$9"'
    board.router.write("/var/ip-up", f"#!/bin/sh\nexec /var/ppp-ip-up {arguments}\n")
    board.router.run("chmod +x /var/ip-up && busybox mount -o bind /var/ip-up /etc/ppp/ip-up")
    boot_as(board, PPPOE)
    wait_for_call(board)

    assert browse(board, board.pc1) == PPP_ADDRESS
    assert f"pppoe-property: 0, 100, {stored}, 4\n" in board.switch_tables()
