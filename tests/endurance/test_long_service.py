"""A router that is never restarted, while its link and its daemons keep failing under traffic."""

import contextlib
import time

import pytest

from census import assert_no_growth, census_at_rest
from chance import new_chance
from flash_image import items_of, stored_image
from parental import ADULT, INSTALLED, SAMPLE, SITE, Parental
from virtual_router import LAN_ADDRESS, PATIENCE, wait_for

REDIALS, KILLS = 200, 200
PC_ENABLE = 10293  # In the configuration record: the parental daemons stop with the link.
LINK_UP = "pppd: ppp0 is up"

RULES = {
    "adv_virtual.cgi": "enable=1&name=web&ip=192.168.0.100&protocol=2&priPort1=80&pubPort1=8000",
    "adv_firewall.cgi": "enable=1&name=mail&action=1&srcIP1=*&dstIface=-1&dstIP1=*&port1=25",
    "adv_appl.cgi": "enable=1&name=game&triPort1=6000&pubPort=7000-7010&pubType=2",
    "adv_dmz.cgi": "dmzEnable=1&dmzIP4=101",
}


@pytest.fixture
def service(new_board):
    """The parental controls, on a router with a rule of each kind."""
    parental = Parental(new_board()).power_on(speed=100)
    for form, pairs in RULES.items():
        form_pairs = [tuple(pair.split("=")) for pair in pairs.split("&")]
        assert "Settings Saved" in parental.board.post(f"/{form}", form_pairs).text, form
    parental.board.router.patch_record(PC_ENABLE, b"\1")
    return parental


@contextlib.contextmanager
def traffic(board):
    """One PC browses new and blocked pages; the other downloads, and has bv.conf rewritten."""
    wanted = board.state / "traffic"
    wanted.touch()
    report = f"action=chk&IP={board.pc2.lease()}&HostName=pc2&MAC={board.pc2.mac}&CHK=NOSEE"
    visits = [
        (board.pc1, f"http://{{{SITE},{ADULT}}}/$((n += 1))/[1-3]"),
        (board.pc2, f"--limit-rate 1M http://{SITE}/bulk/2"),
        (board.pc2, f"-d '{report}' http://{LAN_ADDRESS}/brisvane/bv_GetReport.cgi?[1-8]"),
    ]
    curl = "curl --silent --max-time 2 --rate 10/s -H 'Connection: close'"
    loops = [
        pc.start(f"while [ -e {wanted} ]; do {curl} {words} >/dev/null || sleep 0.2; done")
        for pc, words in visits
    ]
    try:
        yield
    finally:
        wanted.unlink()
        for loop in loops:
            loop.wait(PATIENCE)


def hang_up(board):
    board.router.run("autotool.sh disconnect && autotool.sh connect")


def kill_dialer(board):
    board.router.run("kill -9 $(cat /var/run/ppp0.pid)")


def replug_modem(board):
    board.sim("modem", "unplug")
    board.sim("modem", "plug")


def redial(service, cause):
    calls = service.board.console().count(LINK_UP)
    cause(service.board)
    service.board.wait_for_console(LINK_UP, calls + 1)
    service.wait_for_link()


def assert_serves(service):
    for site, verdict in ((SITE, "site"), (ADULT, "blocked")):
        assert service.visit(site, f"/{time.monotonic_ns()}") == verdict
    assert service.board.get("/st_device.html").status == 200
    assert service.board.boots() == 1


def assert_files_are_whole(board):
    assert items_of(stored_image(board))
    installed = board.router.read(INSTALLED)
    assert all(line in installed for line in SAMPLE.read_text().splitlines())
    assert installed.count("<module ") == installed.count("</module>")


def endure(service, mishaps, count):
    """Each mishap happens once before the first census, so that what is needed once is there."""
    chance, board = new_chance(), service.board

    def suffer(series):
        with traffic(board):
            for mishap in series:
                time.sleep(chance.uniform(0, 0.2))
                mishap()
                assert_serves(service)
                assert_files_are_whole(board)
        redial(service, hang_up)

    suffer(mishaps)
    before = census_at_rest(board)
    suffer(chance.choices(mishaps, k=count))
    assert_no_growth(board, before)
    print(f"{len(board.internet_log())} requests reached the internet")


def test_redials(service):
    causes = (hang_up, kill_dialer, replug_modem)
    endure(service, [lambda cause=cause: redial(service, cause) for cause in causes], REDIALS)


def test_daemons_killed_at_random(service):
    router = service.board.router

    def restart(command):
        return lambda: router.run(f". /libexec/daemons.sh; {command} >/dev/null 2>&1")

    def next_link():
        redial(service, hang_up)

    # Nothing watches the daemons: each comes back the way it was first started.
    comebacks = {
        "wardproxy": restart("/etc/rc.parental"),
        "bvdp": restart("/etc/rc.parental"),
        "bvUPChecker": restart("/etc/rc.parental"),
        "sched": restart("start_once sched /bin/ruletimer"),
        "dnrd": next_link,
        "udhcpd": next_link,
        "linuxigd": next_link,
    }

    def kill(name):
        router.run(["kill", "-9", router.pid(name)])
        wait_for(lambda: not router.pid(name), f"the end of {name}")
        comebacks[name]()
        wait_for(lambda: router.pid(name), f"a new {name}")

    def kill_proxy_children():
        router.run(["kill", "-9", *service.children()], check=False)

    mishaps = [lambda name=name: kill(name) for name in comebacks]
    endure(service, [*mishaps, kill_proxy_children], KILLS)
