"""The virtual router itself: power, isolation, restart and clock."""

import contextlib
import fcntl
import os
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

import pytest

from virtual_router import BUILD, LAN_ADDRESS, PATIENCE, RECORD_KEY, run_program, wait_for

pytestmark = pytest.mark.board(daemons=False)

KEPT_FILES = {"console.log", "flash.bin", "flash.setup", "lock", "switch.log"}
BOARD_MAC = bytes.fromhex("024b37000010")
NOBODY = 65534
SIOCGSKNS, NS_GET_USERNS = 0x894C, 0xB701


def user_namespace_of(board):
    """Held open, so that its number cannot pass to another test's board."""
    with board.pc1.socket() as connection:
        network = fcntl.ioctl(connection, SIOCGSKNS)
    try:
        return open(fcntl.ioctl(network, NS_GET_USERNS))
    finally:
        os.close(network)


def processes_in(namespace):
    found = []
    for process in Path("/proc").glob("[0-9]*"):
        with contextlib.suppress(OSError):
            if os.path.samestat(os.stat(process / "ns/user"), os.fstat(namespace.fileno())):
                found.append(process)
    return found


@contextlib.contextmanager
def leaving_nothing(board):
    with user_namespace_of(board) as namespace:
        assert len(processes_in(namespace)) > 5
        yield
        assert board.power.wait(PATIENCE) == 0
        assert processes_in(namespace) == []
    assert {file.name for file in board.state.iterdir()} == KEPT_FILES
    assert str(board.state) not in Path("/proc/self/mountinfo").read_text()


@pytest.fixture
def ordinary_user():
    """Board options for a user without rights, who may be unable to reach the build itself."""
    if os.geteuid() != 0:
        yield {}
        return
    with tempfile.TemporaryDirectory() as name:
        home = Path(name)
        for folder in ("image", "sim/hosts", "sim/rootfs"):
            shutil.copytree(BUILD / folder, home / folder, symlinks=True)
        for program in ("qm7sim", "sim/qm7internet"):
            shutil.copy(BUILD / program, home / program)
        subprocess.run(["chown", "-hR", f"{NOBODY}:{NOBODY}", home], check=True)
        run_as = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        yield {"state": home / "state", "build": home, "run_as": [*run_as, "--pdeathsig=TERM"]}


def test_two_boards_of_two_users_keep_apart_and_leave_nothing(ordinary_user, new_board):
    first = new_board().power_on(daemons=False)
    second = new_board(**ordinary_user).power_on(speed=20)
    assert second.flash.stat().st_uid != 0
    assert second.get("/").status == 200
    wait_for(lambda: second.pc1.get("http://www.example.test/", auth=None).status == 200)

    second.router.run("touch /var/mark")
    assert second.flash.read_bytes() != first.flash.read_bytes()
    assert not first.router.exists("/var/mark")
    assert first.router.run(["segment", RECORD_KEY], check=False).status != 0
    assert LAN_ADDRESS not in first.router.run(["ip", "address"]).text

    for board in (first, second):
        board.router.run("setsid sleep 1000 &")
        board.pc2.run("setsid sleep 1000 &")
        with leaving_nothing(board):
            board.sim("down")


def test_ctrl_c_powers_off(board):
    with leaving_nothing(board):
        board.power.send_signal(signal.SIGINT)


def test_a_detached_board_runs_until_down(new_board):
    board = new_board()
    try:
        greeting = board.sim("up", "--detach", "--no-daemons", "--port", 0).text
        port = (board.live / "port").read_text().strip()
        assert f"http://127.0.0.1:{port}/" in greeting
        assert f"http://127.0.0.1:{port}/" in board.sim("status").text
        assert board.router.run("cat; exit 7", input=b"in", check=False).status == 7

        assert b"already on" in board.sim("up", "--port", 0, check=False).stderr
        assert b"--port" in new_board().sim("up", "--port", port, check=False).stderr
        assert board.router.exists("/.board/clock")
    finally:
        board.sim("down")
    assert board.sim("status", check=False).status == 1
    assert b"is off" in board.router.run(["true"], check=False).stderr
    assert "board: booted" in board.sim("log").text


FACTORY_LOGIN = "(factory login: admin, with no password)"
DIALLING = "Dialling 3G takes about half a minute of its time"


@pytest.mark.parametrize(
    "words, password, said",
    [
        ((), "", {FACTORY_LOGIN, DIALLING}),
        ((), "s3cret", {DIALLING}),
        (("--modem", "none"), "", {FACTORY_LOGIN}),
        # A modem that never connects a call brings no link up.
        (("--modem", "no-carrier"), "", {FACTORY_LOGIN}),
        (("--modem", "silent"), "", {FACTORY_LOGIN}),
        (("--modem", "Sprint-PC5740 babbling"), "", {FACTORY_LOGIN}),
        (("--modem", "Novatel-V620 2 10.64.0.9"), "", {FACTORY_LOGIN, DIALLING}),
        (("--no-daemons",), "", set()),
    ],
)
def test_the_greeting_says_only_what_holds_for_the_board_that_starts(
    new_board, words, password, said
):
    board = new_board()
    if password:
        board.power_on().post("/tools_admin.cgi", {"admPass1": password, "admPass2": password})
        board.power_off()
    try:
        greeting = board.sim("up", "--detach", "--port", 0, *words).text
    finally:
        board.sim("down")
    assert {text for text in (FACTORY_LOGIN, DIALLING) if text in greeting} == said


def test_forbidden_user_namespaces_are_explained(new_board):
    forbid = 'echo 0 >/proc/sys/user/max_user_namespaces; exec "$@"'
    board = new_board(run_as=["unshare", "--map-root-user", "sh", "-c", forbid, "sh"])
    result = board.sim("up", "--port", 0, check=False)
    assert result.status == 1
    assert b"user namespace" in result.stderr and b"sysctl" in result.stderr


def test_firmware_refuses_to_run_on_the_host():
    result = run_program([BUILD / "image/bin/webs", "no-such-role"], check=False)
    assert result.status == 1
    assert b"only on the virtual router" in result.stderr


def test_the_router_cannot_reach_the_host(board):
    assert not board.router.exists(__file__)
    assert "python" not in board.router.run(["ps", "-o", "comm"]).text
    for folder in ("/", "/etc", "/.image/bin", "/usr/lib/*"):
        assert board.router.run(f"cd {folder} && touch mark", check=False).status != 0
    with board.router.socket() as connection, pytest.raises(ConnectionRefusedError):
        connection.connect(("127.0.0.1", board.port))


@pytest.mark.parametrize("command", ["reboot", "gpio 0"])
def test_a_restart_keeps_only_the_flash(board, command):
    router = board.router
    router.run("webs default; touch /var/mark; ifconfig eth1 10.0.0.1; upnpd & gpio 1 1 10 0")
    wait_for(lambda: router.pid("linuxigd"))
    flash = board.flash.read_bytes()

    router.run(command, check=False)
    board.wait_for_boot(2)
    assert board.console().count("board: restarting") == 1
    assert not router.exists("/var/mark")
    assert "sleep" not in router.run(["ps"]).text
    assert router.run(["segment", RECORD_KEY], check=False).status != 0
    assert "10.0.0.1" not in router.run(["ip", "address"]).text
    assert board.flash.read_bytes() == flash


@pytest.mark.board(speed=1)
def test_the_board_has_a_clock_of_its_own(board):
    before = time.time()
    board.set_clock("2031-05-06 07:08")
    assert board.router.run("date +%F,%H").text == "2031-05-06,07\n"

    board.router.run("TZ=std+08:00 date 123122002003")
    assert board.sim("clock").text.startswith("2004-01-01 06:0")
    assert 0 <= time.time() - before < 2 * PATIENCE
    assert board.sim("clock", "soon", check=False).status == 1


@pytest.mark.board(speed=10000)
def test_a_fast_clock_shortens_waits(board):
    start, end = board.router.run("boardclock; boardclock sleep 1000; boardclock").text.split()
    assert int(end) - int(start) >= 1000


@pytest.mark.parametrize(
    "flash, megabytes, board_info",
    [
        (None, 8, 0x7C0000),
        ("AM29LV160BB,AM29LV160BT", 4, 0x4000),
        ("AM29LV160BT,M29W320DT", 6, 0x5FA000),
    ],
)
def test_new_flash_holds_only_the_mac_address(new_board, flash, megabytes, board_info):
    board = new_board().power_on(daemons=False, flash=flash)
    expected = bytearray(b"\xff" * (megabytes << 20))
    expected[board_info : board_info + 6] = BOARD_MAC
    assert board.flash.read_bytes() == expected

    board.power_off()
    for other in ("I28F128J3A", "NO-SUCH-PART"):
        assert board.sim("up", "--port", 0, "--flash", other, check=False).status == 1
    assert board.power_on(flash=None).flash.read_bytes() == expected
