#!/usr/bin/python3
"""Measures one save of the configuration record on the chip model, as a whole run of `webs save`."""

import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests/system"))
from virtual_router import Board

CHIPS = {"I28F640J3A": "Intel", "MX29LV640BB": "AMD/JEDEC"}
ROUNDS, SAVES = 5, 40
GOAL = 50


def milliseconds_per_save(board):
    script = f"for i in $(seq {SAVES}); do webs save >/dev/null || exit; done"
    return board.router.seconds_for(script) / SAVES * 1000


def main():
    print(f"{'ms per save':24}{'median':>8}{'goal':>6}")
    for chip, commands in CHIPS.items():
        with tempfile.TemporaryDirectory() as scratch:
            board = Board(Path(scratch) / "board").power_on(daemons=False, flash=chip)
            try:
                board.router.run(["webs", "default"])
                median = statistics.median(milliseconds_per_save(board) for _ in range(ROUNDS))
            finally:
                board.power_off()
        print(f"{f'{chip} ({commands})':24}{median:8.1f}{GOAL:6}")


if __name__ == "__main__":
    main()
