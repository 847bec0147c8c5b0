"""The power fails while a page saves: the router comes back on old, new or factory settings."""

import collections
import contextlib
import http.client
import threading
import time

import pytest

from chance import new_chance
from flash_image import IMAGE_OFFSET, IMAGE_SIZE, items_of, stored_image
from virtual_router import wait_for

BOARDS, CUTS_PER_BOARD = 10, 100
WRITES = 1 + IMAGE_SIZE // 2  # A save is one erase and then the words.


def save(board, name):
    page = board.post("/tools_ddns.cgi", {"ddns_user": name, "ddns_host": f"{name}.test"})
    return "Settings Saved" in page.text


def record_after_boot(board):
    return board.power_cycle().router.record()


def cut_at_a_write(board, chance, _):
    """Most of an image is zeros, so its two ends and its items get more than their share."""
    first, last = chance.choice([(1, 8), (1, WRITES // 8), (1, WRITES), (WRITES - 3, WRITES)])
    board.sim("flash-fault", "--power-cut-after", chance.randint(first, last))


def cut_at_a_time(board, chance, save_time):
    threading.Timer(chance.uniform(0, 1.5 * save_time), board.power.terminate).start()


@pytest.mark.parametrize("number", range(BOARDS))
def test_power_cuts(new_board, number):
    chance = new_chance()
    board = new_board().power_on(speed=100, arguments=("--modem", "none"))
    firmware = board.flash.read_bytes()[:IMAGE_OFFSET]
    records = {"factory": record_after_boot(board)}
    for name in ("old", "new"):
        assert save(board, name)
        records[name] = record_after_boot(board)
    outcome_of = {record: name for name, record in records.items()}
    assert len(outcome_of) == 3

    outcomes = collections.Counter()
    for cut in range(CUTS_PER_BOARD):
        start = time.monotonic()
        assert save(board, "old")
        chance.choice([cut_at_a_write, cut_at_a_time])(board, chance, time.monotonic() - start)
        confirmed = False
        with contextlib.suppress(OSError, http.client.HTTPException):
            confirmed = save(board, "new")
        wait_for(lambda: not board.is_on(), "the power cut")

        outcome = outcome_of.get(record_after_boot(board), "a mixture")
        assert outcome in (["new"] if confirmed else records), f"cut {cut}"
        assert items_of(stored_image(board))
        outcomes[outcome] += 1

    assert board.flash.read_bytes()[:IMAGE_OFFSET] == firmware
    print(dict(outcomes))
