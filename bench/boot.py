#!/usr/bin/python3
"""Measures the bring-up and the 3G link-up in real time, beside the fixed waits that they contain.

Boot runs from the start of `webs start` until its web server answers; link-up is one run of the
ip-up hook. The work, which is what remains without the waits, should stay below half a second.
"""

import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/system"))
from virtual_router import Board

ROUNDS = 5
GOAL = 0.5
# Boot waits once for the WAN VLAN, once for UPnP and twice for the DHCP server. Link-up waits once
# for UPnP and three times for the DHCP server, because it has one to stop.
WAITS = {"boot": 4, "link-up": 4}

SCRIPTS = {
    "boot": """
        setsid webs start >/dev/null 2>&1 &
        until grep -q ':0050 00000000:0000 0A' /proc/net/tcp; do usleep 10000; done""",
    "link-up": """
        (exec -a ip-up /bin/webs ppp0 /dev/ttyUSB0 115200 0 203.0.113.10 203.0.113.1 \
            00:00:00:00:00:00 198.51.100.53 198.51.100.54) >/dev/null 2>&1""",
}


def one_round(board):
    board.power_on(speed=1, daemons=False, arguments=("--modem", "none"))
    try:
        boot = board.router.seconds_for(SCRIPTS["boot"])
        board.router.run(["ppp-link", "up", 0, "203.0.113.10", "203.0.113.1"])
        link_up = board.router.seconds_for(SCRIPTS["link-up"])
        assert "3g ip-up success!" in board.router.read("/var/3gup.txt")
        return boot, link_up
    finally:
        board.power_off()


def main():
    with tempfile.TemporaryDirectory() as scratch:
        board = Board(Path(scratch) / "board")
        rounds = [one_round(board) for _ in range(ROUNDS)]
    print(f"{'seconds':9}{'median':>8}{'waits':>7}{'work':>7}{'goal':>6}")
    for (name, waits), times in zip(WAITS.items(), zip(*rounds)):
        median = statistics.median(times)
        print(f"{name:9}{median:8.2f}{waits:7}{median - waits:7.2f}{GOAL:6.1f}")


if __name__ == "__main__":
    main()
