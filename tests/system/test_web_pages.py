"""The Setup, Advanced and Status pages on a running router: what they show of it and do to it."""

import re

import pytest
from virtual_router import INTERNET_ADDRESS, wait_for

pytestmark = pytest.mark.board(speed=30)

WAN_ADDRESS = "203.0.113.10"
SAVED = "Settings Saved"


def wait_for_link(board):
    wait_for(lambda: board.router.exists("/var/run/ppp0.ready"), "the 3G link")


def press(board, button):
    board.post("/st_device.cgi", {button: "pressed"})


def reaches(client, address, port):
    try:
        client.connect(address, port, timeout=1).close()
    except OSError:
        return False
    return True


def log_rows(board, log_type):
    board.post("/st_log.cgi", {"log_type": log_type})
    return re.findall(r"color=#000000>(.*?)</font>", board.get("/st_log.html").text)


def received_packets(board):
    """By side: WAN, LAN, wireless."""
    return [int(n) for n in re.findall(r"(\d+) packets", board.get("/st_stats.html").text)[::2]]


def test_the_pages_show_clients_stations_cables_traffic_and_logs(board):
    assert SAVED in board.post("/st_log_settings.cgi", {"type1": 1, "type3": 16}).text
    for pc in board.pc1, board.pc2:
        row = f",{pc.lease()},{pc.mac.upper()}"
        wait_for(lambda: row in board.get("/h_dhcp.html").text, f"{pc.name} in the list")
    assert len(re.findall(r">(?:\w\w:){5}\w\w<", board.get("/st_wireless.html").text)) == 2
    assert board.get("/tools_vct.html").text.count("Connected, 100Mbps, full-duplex") == 2

    wait_for_link(board)
    for _ in range(10):
        board.pc1.get(f"http://{INTERNET_ADDRESS}/", auth=None)
    wan, lan, _ = received_packets(board)
    assert wan >= 30 and lan >= 30
    board.post("/st_stats.cgi", {"reset": 1})
    wan_after, lan_after, _ = received_packets(board)
    assert wan_after < wan and lan_after < lan

    wait_for(lambda: any(INTERNET_ADDRESS in row for row in log_rows(board, 3)), "a connection")
    wait_for(lambda: any("syslogd started" in row for row in log_rows(board, 0)), "the system log")
    board.post("/st_log.cgi", {"clear": 1, "log_type": 0})
    board.router.run(["busybox", "logger", "<after clearing>"])
    wait_for(lambda: any("&lt;after clearing&gt;" in row for row in log_rows(board, 0)), "an entry")
    assert not any("syslogd started" in row for row in log_rows(board, 0))


def test_the_buttons_drive_the_modem_whatever_type_was_saved(board):
    board.post("/h_wan_dhcp.cgi", {"host": "wired"})
    board.wait_for_boot(2)
    wait_for_link(board)
    assert f">{WAN_ADDRESS}<" in board.get("/st_device.html").text

    press(board, "disconnect")
    wait_for(lambda: "Disconnection Succeed." in board.post("/do_disconnect.cgi", {}).text)
    assert f">{WAN_ADDRESS}<" not in board.get("/st_device.html").text
    press(board, "connect")
    wait_for(lambda: "Connection Succeed." in board.post("/do_connect.cgi", {}).text)


def test_what_is_removed_while_the_wan_is_down_stays_removed(board):
    address = board.pc1.lease()
    wait_for_link(board)
    server = {"enable": 1, "name": "web", "ip": address, "protocol": 0, "priPort1": 8000}
    dmz = {"dmzEnable": 1, "dmzIP4": address.split(".")[-1]}
    with board.pc1.listen(8000):
        assert SAVED in board.post("/adv_virtual.cgi", {**server, "editRow": 0, "pubPort1": 81}).text
        assert SAVED in board.post("/adv_dmz.cgi", dmz).text
        wait_for(lambda: all(reaches(board.internet, WAN_ADDRESS, port) for port in (81, 8000)))

        press(board, "disconnect")
        assert SAVED in board.post("/adv_virtual.cgi", {**server, "editRow": 0, "pubPort1": 82}).text
        assert SAVED in board.post("/adv_dmz.cgi", {"dmzEnable": 0}).text
        press(board, "connect")
        wait_for(lambda: reaches(board.internet, WAN_ADDRESS, 82), "the edited server")
        assert not reaches(board.internet, WAN_ADDRESS, 81)
        assert not reaches(board.internet, WAN_ADDRESS, 8000)


def test_an_ip_filter_and_a_mac_filter_each_cut_one_pc_off(board):
    address = board.pc2.lease()
    board.pc1.lease()
    wait_for_link(board)
    octets = {f"mac{n}": octet for n, octet in enumerate(board.pc2.mac.split(":"), 1)}
    filters = {
        "/adv_filters.cgi": {"enable": 1, "ip1": address},
        "/adv_filters_mac.cgi": {"macFilter": 2, "name": "pc2", **octets},
    }
    for form, fields in filters.items():
        assert SAVED in board.post(form, fields).text
        # The rules are programmed anew by a program that the save starts, so a connection in the
        # moment between may still pass.
        wait_for(lambda: not reaches(board.pc2, INTERNET_ADDRESS, 80), "the filter")
        assert not reaches(board.pc2, INTERNET_ADDRESS, 80)
        wait_for(lambda: reaches(board.pc1, INTERNET_ADDRESS, 80), "the other PC")
        board.post(form, {"delrow": 0})
        wait_for(lambda: reaches(board.pc2, INTERNET_ADDRESS, 80), "the end of the filter")


def test_a_reservation_in_a_new_subnet_reaches_its_pc(board):
    board.post("/h_lan.cgi", {"ip": "10.9.8.1", "mask": "255.255.255.0", "domain": "home.test"})
    board.wait_for_boot(2)
    octets = {f"mac{n}": octet for n, octet in enumerate(board.pc2.mac.split(":"), 1)}
    wait_for(lambda: board.get("/h_lan.html").status == 200, "the pages at their new address")
    board.post("/h_dhcp.cgi", {"dhcpsvr": 1, "static_ip4": 50, **octets})
    board.wait_for_boot(3)
    wait_for(lambda: board.pc2.lease() == "10.9.8.50", "the reserved address")
    assert "home.test" in board.router.read("/var/udhcpd.conf")


def test_a_save_that_flash_refuses_leaves_nothing_live(board):
    """Neither the switch, nor the page, nor a later save of another page keeps the unsaved host."""
    dmz_record = 7780, 8
    wait_for_link(board)
    assert SAVED in board.post("/adv_dmz.cgi", {"dmzEnable": 1, "dmzIP4": 100}).text
    stored, page = board.router.record(*dmz_record), board.get("/adv_dmz.html").text
    in_switch = f"dmz: 0, {WAN_ADDRESS}, 192.168.0.100\n"
    assert in_switch in board.switch_tables()

    board.sim("flash-fault", "--erase-timeout")
    for fields in ({"dmzEnable": 1, "dmzIP4": 77}, {"dmzEnable": 0}):
        reply = board.post("/adv_dmz.cgi", fields).text
        assert "writing to flash memory failed" in reply and SAVED not in reply
        assert board.router.record(*dmz_record) == stored
        assert board.get("/adv_dmz.html").text == page
        assert re.findall(r"^dmz:.*\n", board.switch_tables(), re.MULTILINE) == [in_switch]

    board.sim("flash-fault")
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0, "ddns_user": "me"}).text
    board.restart()
    assert board.router.record(*dmz_record) == stored
    assert 'value="me"' in board.get("/tools_ddns.html").text
    assert board.get("/adv_dmz.html").text == page


IN_FRENCH_FLASH_HOLDS_NONE = "Les paramètres en cours restent valables jusqu'au redémarrage du routeur"


@pytest.mark.parametrize("fault, language, old_kept", [(["--stuck-word", 0x7FFF00], 1, False),
                                                       (["--erase-timeout"], 0, True)])
def test_a_refused_save_says_whether_flash_still_holds_the_settings(board, fault, language, old_kept):
    """A write that fails after the erase writes the settings in use back at once; where that fails
    too, the owner learns in the router's language that they last only until the restart."""
    board.post("/tools_ddns.cgi", {"chl": 1, "language": language})
    board.wait_for_boot(2)
    board.post("/tools_ddns.cgi", {"ddnsEnable": 0, "ddns_user": "OLD1"})
    board.sim("flash-fault", *fault)
    reply = board.post("/tools_ddns.cgi", {"ddnsEnable": 0, "ddns_user": "NEW1"}).text
    console = board.console()
    if old_kept:
        assert "writing to flash memory failed." in reply and "holds no settings" not in reply
        assert "last until the router restarts" not in console
    else:
        assert IN_FRENCH_FLASH_HOLDS_NONE in reply
        assert "those in use last until the router restarts" in console
    assert 'value="OLD1"' in board.get("/tools_ddns.html").text

    damaged = "cfgmgr_init: checksum Error !!!"
    damaged_before = board.console().count(damaged)
    board.sim("flash-fault")
    board.restart()
    assert board.console().count(damaged) - damaged_before == (0 if old_kept else 1)
    if old_kept:
        assert 'value="OLD1"' in board.get("/tools_ddns.html").text
