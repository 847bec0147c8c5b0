#!/usr/bin/python3
"""Measures webs beside lighttpd, at one connection per request, and the memory that webs holds.

Both listen on the virtual router's LAN address and are asked from pc1 for the same bytes; lighttpd
reads them from files and checks no password. Needs `scripts/setup lighttpd wrk` and a build.
"""

import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/system"))
from virtual_router import LAN_ADDRESS, Board, wait_for

WEBS_PORT, LIGHTTPD_PORT = 80, 8081
ROUNDS, SECONDS = 5, 1
MEMORY_REQUESTS = 100_000
# What is fetched, and the least ratio of webs' rate to lighttpd's.
CASES = {"bullet.gif": 1.0, "public.js": 1.0, "tools_admin.html": 0.8, "tools_time.html": 0.8}


def start_lighttpd(board, folder):
    """Runs on this machine, on a socket that belongs to the router's network."""
    for name in CASES:
        (folder / name).write_bytes(board.pc1.get(f"/{name}").body)
    configuration = folder / "lighttpd.conf"
    configuration.write_text(
        f'server.document-root = "{folder}"\n'
        f"server.port = {LIGHTTPD_PORT}\n"
        'server.systemd-socket-activation = "enable"\n'
        'server.errorlog = "/dev/null"\n'
    )
    launch = 'LISTEN_FDS=1 LISTEN_PID=$$ exec /usr/sbin/lighttpd -D -f "$0" 3<&0 </dev/null'
    with board.router.listen(LIGHTTPD_PORT) as listener:
        # What lighttpd would set on a socket of its own.
        listener.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        listener.setblocking(False)
        return subprocess.Popen(["sh", "-c", launch, configuration], stdin=listener)


def load(board, port, name):
    """Returns the number of requests answered, and their rate."""
    headers = ["-H", "Connection: close", "-H", "Authorization: Basic YWRtaW46"]
    url = f"http://{LAN_ADDRESS}:{port}/{name}"
    report = board.pc1.run(["wrk", "-t2", "-c16", f"-d{SECONDS}s", *headers, url]).text
    assert "Non-2xx" not in report and "Socket errors" not in report, report
    count = re.search(r"(\d+) requests in", report)[1]
    return int(count), float(re.search(r"Requests/sec:\s*(\S+)", report)[1])


def compare_rates(board, folder):
    print(f"{'requests/s':18}{'bytes':>7}{'webs':>9}{'lighttpd':>10}{'ratio':>7}{'goal':>6}")
    for name, goal in CASES.items():
        # In turns, so that other work on the machine slows both alike.
        ports = (WEBS_PORT, LIGHTTPD_PORT)
        rounds = [[load(board, port, name)[1] for port in ports] for _ in range(ROUNDS)]
        ours, theirs = map(statistics.median, zip(*rounds))
        ratio = statistics.median(webs / lighttpd for webs, lighttpd in rounds)
        size = os.path.getsize(folder / name)
        print(f"{name:18}{size:7}{ours:9.0f}{theirs:10.0f}{ratio:7.2f}{goal:6.1f}", flush=True)


def private_kilobytes(board):
    """What webs has written to. Its code and its built-in files are pages of the program file."""
    totals = board.router.read(f"/proc/{board.router.pid('webs')}/smaps_rollup")
    return int(re.search(r"^Anonymous:\s*(\d+)", totals, re.MULTILINE)[1])


def watch_memory(board):
    before, requests = private_kilobytes(board), 0
    while requests < MEMORY_REQUESTS:
        requests += sum(load(board, WEBS_PORT, name)[0] for name in CASES)
    after = private_kilobytes(board)
    print(f"private memory of webs: {before} KB, and {after} KB after {requests} more requests")


def main():
    with tempfile.TemporaryDirectory() as scratch:
        folder = Path(scratch)
        board = Board(folder / "board").power_on(speed=1)
        try:
            board.pc1.lease()
            board.forget_closed_connections()
            lighttpd = start_lighttpd(board, folder)
            try:
                wait_for(lambda: board.pc1.get(f"http://{LAN_ADDRESS}:{LIGHTTPD_PORT}/bullet.gif"))
                compare_rates(board, folder)
            finally:
                lighttpd.terminate()
            watch_memory(board)
        finally:
            board.power_off()


if __name__ == "__main__":
    main()
