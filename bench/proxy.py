#!/usr/bin/python3
"""wardproxy beside squid and privoxy, on one virtual router and in one run.

All three stand in the router's network between wrk on pc1 and the web server on `internet`.
wardproxy filters, with the rating cached; the others neither filter, cache nor log. They take
turns in each round, so that a busy machine slows them alike.
"""

import argparse
import fcntl
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/system"))

from parental import SITE, Parental
from virtual_router import LAN_ADDRESS, Board, wait_for

MEMORY_LIMIT_KB = 256
SIOCGSKNS = 0x894C  # Opens the network namespace of a socket.


@dataclass
class Peer:
    name: str
    port: int
    options: list
    settings: str


PEERS = [
    Peer("squid", 3128, ["-N", "-f"], """
        http_port 3128
        http_access allow all
        cache deny all
        access_log none
        cache_log /dev/null
        pid_filename none
        pinger_enable off
        visible_hostname router
        dns_nameservers 198.51.100.53
        """),
    Peer("privoxy", 8118, ["--no-daemon"], """
        listen-address :8118
        keep-alive-timeout 60
        tolerate-pipelining 1
        """),
]


@dataclass
class Load:
    title: str
    path: str
    options: list
    figure: str
    goal: float  # Of wardproxy's figure over that of the faster peer.


LOADS = [
    Load("kept alive, 8 connections (requests/s)", "/", ["-c8", "-t2"], "requests", 1.0),
    Load("bulk download (MB/s)", "/bulk/256", ["-c1", "-t1"], "megabytes", 2.0),
    Load("a connection per request (requests/s)", "/",
         ["-c8", "-t2", "-H", "Connection: close"], "requests", 0.5),
]

WRK_SCRIPT = """
wrk.path = "{target}"
wrk.headers["Host"] = "{site}"
function done(summary)
    local seconds, errors = summary.duration / 1e6, summary.errors
    print(string.format("requests=%f megabytes=%f failures=%d", summary.requests / seconds,
        summary.bytes / 1e6 / seconds, errors.connect + errors.read + errors.write + errors.status))
end
"""


def install_peers():
    """Debian starts a daemon that it installs; these are wanted only inside the board."""
    new = [peer.name for peer in PEERS if not shutil.which(peer.name, path="/usr/sbin")]
    subprocess.run([ROOT / "scripts/setup", *(peer.name for peer in PEERS), "wrk"], check=True)
    if new and Path("/run/systemd/system").exists():
        as_root = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run([*as_root, "systemctl", "disable", "--now", *new], check=True)


def start_peer(board, peer, folder):
    """With this machine's files, in the router's network, and as a user who is not root."""
    settings = folder / f"{peer.name}.conf"
    settings.write_text(textwrap.dedent(peer.settings))
    with board.router.socket() as inside:
        network = fcntl.ioctl(inside, SIOCGSKNS)
    command = ["nsenter", "--net=/dev/stdin", "unshare", "--map-user=1000", "--map-group=1000"]
    command += [peer.name, *peer.options, settings]
    board.started.append(subprocess.Popen(board.internet.command_line(command), stdin=network,
                                          stderr=subprocess.DEVNULL))
    os.close(network)
    wait_for(lambda: board.pc1.connect(LAN_ADDRESS, peer.port), peer.name).close()


def measure(board, load, address, seconds, folder):
    script = folder / "wrk.lua"
    # A browser that knows of its proxy asks it for the whole URL.
    target = load.path if SITE in address else f"http://{SITE}{load.path}"
    script.write_text(WRK_SCRIPT.format(site=SITE, target=target))
    command = ["wrk", f"-d{seconds}s", "--timeout=30s", "-s", script, *load.options, address]
    figures = dict(re.findall(r"(\w+)=([\d.]+)", board.pc1.run(command).text))
    if figures["failures"] != "0":
        print(f"  ({figures['failures']} failed requests through {address})")
    return float(figures[load.figure])


def compare(board, load, arguments, folder):
    addresses = {"wardproxy": f"http://{SITE}/"}
    addresses |= {peer.name: f"http://{LAN_ADDRESS}:{peer.port}/" for peer in PEERS}
    print(load.title)
    rounds = [
        {name: measure(board, load, address, arguments.seconds, folder)
         for name, address in addresses.items()}
        for _ in range(arguments.rounds)
    ]
    medians = {name: statistics.median(one[name] for one in rounds) for name in addresses}
    for name, median in medians.items():
        print(f"  {name:10}{median:10.0f}")
    ratio = medians["wardproxy"] / max(medians[peer.name] for peer in PEERS)
    print(f"  {ratio:.2f} times the faster peer; the goal is at least {load.goal}")
    return ratio >= load.goal


def weigh_child(parental):
    """After ratings, the longest head, a large upload and a download that outruns its reader."""
    with parental.connect() as connection:
        parental.ask(connection, "/echo", body=bytes(4 << 20))
        parental.ask(connection, "/?" + "q" * 32000)
        parental.ask(connection, "/bulk/16")
        child = wait_for(lambda: len(children := parental.children()) == 1 and children[0])
        rollup = parental.board.router.read(f"/proc/{child}/smaps_rollup")
    private = sum(map(int, re.findall(r"^Private_\w+: +(\d+) kB", rollup, re.MULTILINE)))
    print(f"private memory of a child\n  {private} KB; the goal is at most {MEMORY_LIMIT_KB}")
    return private <= MEMORY_LIMIT_KB


def count_bare_forks(board, count=500):
    """About the most connections that any proxy with a process for each could take."""
    started = time.monotonic()
    board.router.run(f"for i in $(seq {count}); do : & done; wait")
    rate = count / (time.monotonic() - started)
    print(f"for scale, a shell on the router starts and ends {rate:.0f} empty processes a second")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=2, help="of each measurement")
    arguments = parser.parse_args()
    install_peers()

    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        board = Board(folder / "board")
        try:
            parental = Parental(board).power_on(speed=4)
            board.forget_closed_connections()
            met = [weigh_child(parental)]
            for peer in PEERS:
                start_peer(board, peer, folder)
            met += [compare(board, load, arguments, folder) for load in LOADS]
            count_bare_forks(board)
        finally:
            board.power_off()
    print("every goal is met" if all(met) else "a goal is missed")


if __name__ == "__main__":
    main()
