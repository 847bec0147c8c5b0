"""The board and the firmware together, as a user of `make run` meets them."""

import re

from flash_image import items_of, stored_image, values_of
from virtual_router import wait_for

LAN_ADDRESS_IN_RECORD = 308
DHCP_SERVER_ENABLED = 1764


def test_a_blank_board_boots_to_a_working_router(board):
    assert board.get("/").status == 200
    assert board.get("/", auth=None).status == 401
    assert (board.pc1.lease(), board.pc2.lease()) == ("192.168.0.100", "192.168.0.101")
    assert board.pc2.get("/").status == 200
    assert "/bin/udhcpd" in board.commands()
    assert "cfgmgr_init: checksum Error !!!" in board.console()

    status = board.sim("status").text
    assert re.search(r"^lan +192\.168\.0\.1/24$", status, re.MULTILINE)
    assert re.search(r"^daemons .* webs\b", status, re.MULTILINE)

    board.power_cycle()
    assert "checksum Error" not in board.console()


def test_the_pages_stay_in_reach_on_another_lan_without_dhcp_and_after_the_reset_button(board):
    board.router.patch_record(LAN_ADDRESS_IN_RECORD, bytes([10, 20, 30, 1]))
    board.router.patch_record(DHCP_SERVER_ENABLED, b"\0")
    board.router.run(["webs", "save"])
    board.restart()
    assert board.get("/").status == 200
    assert re.search(r"pc1 +no lease\n.*\nlan +10\.20\.30\.1/", board.sim("status").text)

    board.sim("reset-button", check=False)  # The restart may overtake it.
    board.wait_for_boot(3)
    assert values_of(items_of(stored_image(board)), 302)[1] == bytes([192, 168, 0, 1])
    assert board.get("/").status == 200
    assert board.pc1.lease() == "192.168.0.100"


def test_a_web_server_started_without_the_bring_up_saves_what_is_posted(board):
    pid = board.router.pid("webs")
    board.router.run(f"kill {pid}; while kill -0 {pid} 2>/dev/null; do usleep 10000; done")
    board.router.start(["webs"])
    wait_for(lambda: ":0050 00000000:0000 0A" in board.router.run("cat /proc/net/tcp").text)

    assert "Settings Saved" in board.post("/adv_dmz.cgi", {"dmzEnable": 1, "dmzIP4": 77}).text
    assert values_of(items_of(stored_image(board)), 2902)[0] == bytes([192, 168, 0, 77])
