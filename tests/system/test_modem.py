"""The 3G uplink, from plugging in a modem to browsing, under priority's supervision."""

import pytest
from virtual_router import wait_for

pytestmark = pytest.mark.board(speed=200)

CYCLE = "[Priority] sleeptime="
DIAL = "+ pppd call evdo"
NO_MODEM = ("--modem", "none")
ACCOUNT_3G = 1992  # User name, password, server and dial number, in the configuration record.


def browses(board):
    return board.pc1.get("http://www.example.test/", auth=None, timeout=2).status == 200


def wait_until_online(board, calls):
    board.wait_for_console("pppd: ppp0 is up", calls)
    wait_for(lambda: browses(board), "the web")


def wait_until_offline(board):
    wait_for(lambda: board.router.read("/var/ppp/signal") == "0", "signal level 0")
    assert "ppp0     down" in board.sim("status").text
    with pytest.raises(OSError):
        board.pc1.connect("198.51.100.1", timeout=0.3)


def wait_for_cycles(board, count):
    board.wait_for_console(CYCLE, board.console().count(CYCLE) + count)


@pytest.mark.board(speed=30)
def test_a_new_router_dials_by_itself(board):
    wait_until_online(board, 1)
    assert "203.0.113.10 GET www.example.test /" in board.internet_log()
    assert "modem: ATD#777" in board.console()
    assert board.router.read("/var/tmp/cardinfo") == "Zelmora-LQA-410"

    # The modem reads 24 of 31, which is level 7 alone and 8 with quick pings.
    wait_for(lambda: board.router.read("/var/ppp/signal") == "8", "the combined level")
    assert board.console().count(DIAL) == 1


@pytest.mark.board(daemons=False)
def test_csq_only_refreshes_the_level(board):
    board.router.write("/var/ppp/CSQ", "20, 99")
    assert board.router.run(["priority", "CSQ"], check=False).status == 1
    assert board.router.read("/var/ppp/signal") == "6"
    assert not board.router.exists("/var/run/priority.pid")


def test_cards_come_and_go(board):
    wait_until_online(board, 1)
    board.sim("modem", "unplug")
    board.wait_for_console("pppd: ppp0 is down")
    wait_for(lambda: not board.router.exists("/var/cardinfo"), "the card list to go")
    wait_until_offline(board)

    for calls, (words, port) in enumerate(
        [
            (["Zelmora-LQA-410"], "ttyUSB0"),
            (["Zelmora-LQA-410", 2], "ttyUSB2"),
            (["Sprint-PC5740"], "ttyACM0"),
        ],
        start=2,
    ):
        board.sim("modem", "plug", *words)
        wait_until_online(board, calls)
        assert f"Name = {words[0]}\n" in board.router.read("/var/cardinfo")
        assert board.router.run("echo /var/lock/LCK*").text == f"/var/lock/LCK..{port}\n"

    board.wait_for_console("+ ping -v -S -c 10 sprint.example.test")
    board.wait_for_console(CYCLE + "300")
    assert board.boots() == 1


def test_the_owner_disconnects_and_connects(board):
    wait_until_online(board, 1)
    board.post("/st_device.cgi", {"disconnect": "Disconnect"})
    wait_for_cycles(board, 8)
    wait_until_offline(board)
    assert board.console().count("pppd: ppp0 is up") == 1

    # What needs quoting reaches the modem and pppd as it was typed.
    board.router.write("/var/ppp/pap-secrets", '#\n# dial_number : #7\'7^M\\c\n#\n"a \\"b" * c *\n')
    board.post("/st_device.cgi", {"connect": "Connect"})
    wait_until_online(board, 2)
    assert "modem: ATD#7'7^M\\c\n" in board.console()
    assert 'as user a "b\n' in board.console()


def test_a_setting_that_cannot_be_written_leaves_the_rest_of_the_account(board):
    wait_until_online(board, 1)
    fields = zip([b"me\x01", b"secret", b"apn", b"*99#"], [32, 32, 16, 16])
    board.router.patch_record(ACCOUNT_3G, b"".join(value.ljust(n, b"\0") for value, n in fields))
    # A settings file with it is refused; flash that older firmware wrote may hold it.
    assert "Settings Saved" in board.post("/tools_ddns.cgi", {"ddnsEnable": 0}).text
    board.restart()

    wait_for(lambda: board.router.exists("/var/ppp/pap-secrets"), "the secrets file")
    secrets = board.router.read("/var/ppp/pap-secrets").splitlines()
    assert secrets[1:] == [
        "# dial_number : *99#",
        "# client  server     secrets    IP",
        " * \t apn \t secret \t *",
    ]
    assert board.router.read("/var/ppp/chap-secrets") == board.router.read("/var/ppp/pap-secrets")
    second_life = board.console().partition("board: restarting")[2]
    assert "a dialer setting holds a control character" in second_life
    wait_until_online(board, 2)
    assert "modem: ATD*99#" in board.console()


def test_a_link_that_carries_nothing_is_redialled(board):
    wait_until_online(board, 1)
    ignore_pings = "echo {} >/proc/sys/net/ipv4/icmp_echo_ignore_all"
    board.internet.run(ignore_pings.format(1))
    board.wait_for_console("+ kill -9")
    board.internet.run(ignore_pings.format(0))
    wait_until_online(board, 2)
    wait_for(lambda: not board.router.exists("/var/ppp/ppp_redial_count"), "a good check")


@pytest.mark.board(arguments=("--modem", "no-carrier"))
def test_the_sixth_failed_check_reboots(board):
    board.wait_for_boot(2)
    first_life = board.console().partition("board: restarting")[0]
    assert "+ reboot" in first_life
    assert first_life.count(CYCLE) == first_life.count(DIAL) == 6


@pytest.mark.parametrize("manner", ["silent", "babbling"])
@pytest.mark.board(arguments=NO_MODEM)
def test_a_broken_modem_does_not_hang_the_supervisor(board, manner):
    board.sim("modem", "plug", manner)
    board.wait_for_console(DIAL)
    board.sim("modem", "plug")
    wait_until_online(board, 1)


@pytest.mark.board(speed=2000, arguments=NO_MODEM)
def test_a_dead_radio_is_created_again(board):
    ssid_offset = board.router.record().rindex(b"QM7\0")
    board.router.patch_record(ssid_offset, b"my net; reboot\0")
    board.router.run(["touch", "/.board/radio/dead"])
    board.wait_for_console("+ /bin/autotool.sh connect", 3)

    assert not board.router.exists("/.board/radio/dead")
    assert board.router.read("/.board/radio/ath0/essid") == "my net; reboot\n"
    assert ",UP" in board.router.run("ip link show ath0").text
    wait_for_cycles(board, 21)
    assert board.commands().count("/bin/autotool.sh connect") == 3


@pytest.mark.board(speed=10_000)
def test_a_thousand_cycles_leak_nothing(board):
    wait_until_online(board, 1)
    process = f"/proc/{board.router.pid('priority')}"

    def usage():
        """Private memory in KiB, and the descriptors that stay open between two steps."""
        status = board.router.read(f"{process}/status")
        looks = (board.router.run(["ls", f"{process}/fd"], check=False) for _ in range(10))
        descriptors = min(len(look.text.split()) for look in looks)
        return int(status.split("RssAnon:")[1].split()[0]), descriptors

    wait_for_cycles(board, 5)
    before = usage()
    # A cycle with a link check starts ten programs, so most of these go without a modem.
    wait_for_cycles(board, 25)
    board.sim("modem", "unplug")
    wait_for_cycles(board, 975)
    board.sim("modem", "plug")
    wait_until_online(board, 2)
    after = usage()

    assert after[1] == before[1]
    # AddressSanitizer holds freed memory back.
    assert after[0] <= before[0] + 16 or "libasan" in board.router.read(f"{process}/maps")
