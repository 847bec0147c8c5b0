"""Scheduled firewall rules and virtual servers come into force and lapse, with real traffic."""

import socket
import struct
from datetime import datetime, timedelta

import pytest

from virtual_router import wait_for

pytestmark = pytest.mark.board(speed=200)

FIREWALL_ROWS, SERVER_ROWS, ZONE = 2308, 3524, 13292
WAN_ADDRESS = "203.0.113.10"
TCP, UDP, IP, ICMP, ALL = range(5)
ALLOW, DENY = 0, 1

# Monday to Friday, 08:00 to 17:00, in a zone where 08:00 is still the day before in UTC.
WEEKDAYS = struct.pack(">BBB", 1, 1, 5)
HOURS = struct.pack(">HH", 8 * 60, 17 * 60)
ZONE_OFFSET = timedelta(hours=9, minutes=30)
MONDAY = datetime(2030, 1, 7)
CHANGES = [
    (MONDAY + timedelta(days=day, hours=hours, minutes=minutes), is_open)
    for day in (0, 1)
    for hours, minutes, is_open in ((8, 0, True), (17, 1, False))
]

# Each type of rule gets an address of its own on the internet.
TARGETS = {TCP: "198.51.100.1", UDP: "198.51.100.53", IP: "198.51.100.54", ICMP: "203.0.113.1", ALL: "9.9.9.9"}
PORTS = {TCP: 80, UDP: 53, ICMP: 8}


def firewall_row(kind, verdict):
    port, target = PORTS.get(kind, 0), socket.inet_aton(TARGETS[kind])
    match = struct.pack(">4xHBxB3x33x4s4s4sxH", port, 1, kind, b"\xff" * 4, target, target, port)
    return match + bytes([verdict, 0, 1]) + WEEKDAYS + HOURS + bytes(6)


def set_local_time(board, time):
    board.set_clock(f"{time - ZONE_OFFSET:%F %T}")


def local_time(board):
    return datetime.fromisoformat(board.sim("clock").text[:19]) + ZONE_OFFSET


def install(board, offset, rows):
    """Stores the rows early on Monday; the next link-up programs them and arms the scheduler."""
    wait_for(lambda: board.router.exists("/var/run/ppp0.ready"), "the link")
    board.router.run("autotool.sh disconnect")
    board.router.patch_record(ZONE, b"+09:30\0")
    board.router.patch_record(offset, rows)
    set_local_time(board, MONDAY)
    board.router.run("autotool.sh connect")
    wait_for(lambda: board.router.exists("/var/run/ppp0.ready"), "the link")


def programmed(board, table):
    tables = board.router.run(["between-rebuilds", "qm7switch", "tables"]).text
    return [row for row in tables.splitlines() if row.startswith(table + ":")]


def each_change(board, table):
    """Runs the clock up to each edge of the window, and yields once the switch has followed."""
    for time, is_open in CHANGES:
        before = programmed(board, table)
        set_local_time(board, time - timedelta(minutes=3))
        wait_for(lambda: programmed(board, table) != before, f"the change at {time}")
        assert local_time(board) >= time
        yield is_open


def gets_through(host, kind, address, port=None):
    if kind == ICMP:
        return host.run(["busybox", "ping", "-c1", "-W1", address], check=False).status == 0
    with host.socket(socket.SOCK_DGRAM if kind == UDP else socket.SOCK_STREAM) as probe:
        probe.settimeout(0.2)
        try:
            probe.connect((address, port or PORTS.get(kind, 80)))
            if kind == UDP:
                probe.send(b"\0\1\1\0\0\1\0\0\0\0\0\0\1a\4test\0\0\1\0\1")
                probe.recv(512)
        except OSError:
            return False
    return True


@pytest.mark.parametrize("verdict", [ALLOW, DENY], ids=["allow", "deny"])
def test_a_firewall_rule_of_each_type_follows_its_window(board, verdict):
    install(board, FIREWALL_ROWS, b"".join(firewall_row(kind, verdict) for kind in TARGETS))
    board.pc1.lease()
    for is_open in each_change(board, "acl"):
        passes = is_open == (verdict == ALLOW)
        for kind, address in TARGETS.items():
            wait_for(lambda: gets_through(board.pc1, kind, address) == passes, f"type {kind}")


def test_a_window_that_closes_leaves_the_switch_as_a_rebuild_would(board):
    install(board, FIREWALL_ROWS, firewall_row(ALL, ALLOW))
    next(each_change(board, "acl"))
    board.router.run("kill -USR1 $(cat /var/run/sched.pid)")
    wait_for(lambda: local_time(board) > MONDAY + timedelta(hours=8, minutes=5))
    set_local_time(board, MONDAY + timedelta(hours=16, minutes=58))
    wait_for(lambda: "".join(programmed(board, "acl")).count("drop") == 3, "the three drop rules")
    assert board.switch_log().count("delAclRuleExt") == 3

    closed = programmed(board, "acl")
    board.router.run("webs ip_filter")
    assert programmed(board, "acl") == closed


def test_a_virtual_server_follows_its_window(board):
    server = socket.inet_aton(board.pc1.lease())
    row = struct.pack(">33x4sxHHHBB", server, 8000, 8000, 80, TCP, 1) + WEEKDAYS + b"\0" + HOURS
    install(board, SERVER_ROWS, row)
    with board.pc1.listen(80):
        for is_open in each_change(board, "server-port"):
            wait_for(lambda: gets_through(board.internet, TCP, WAN_ADDRESS, 8000) == is_open)


@pytest.mark.board(daemons=False)
def test_the_scheduler_ends_on_sigterm_with_status_1(board):
    scheduler = board.router.start(["ruletimer"])
    pid = wait_for(lambda: board.router.pid("sched"))
    board.router.run(["kill", pid])
    assert scheduler.wait(60) == 1
    assert not board.router.exists("/var/run/sched.pid")
