"""The settings in flash: defaults, saving, damage and loss of power."""

import random

import pytest

from flash_image import IMAGE_OFFSET, IMAGE_SIZE, is_intact, items_of, stored_image, values_of
from virtual_router import wait_for

pytestmark = pytest.mark.board(daemons=False)

RECORD_SIZE = 16816
# Padding, the last byte of each text, and the few fields that the stored format leaves out.
BYTES_NOT_STORED = 1304
ADMIN_PASSWORD = 2204  # Offsets in the record, one early and one late.
L2TP_NAME = 15468
DAMAGE_MESSAGE = "cfgmgr_init: checksum Error !!!"


def boot_and_load(board):
    """The record that the next boot starts from, and what the loader printed."""
    board.power_cycle()
    output = board.router.run(["load-settings"]).text
    return board.router.record(), output


def edit(board, text):
    for offset in (ADMIN_PASSWORD, L2TP_NAME):
        board.router.patch_record(offset, text)
    return board.router.record()


def test_default_writes_the_factory_image_and_nothing_else(board):
    blank = board.flash.read_bytes()
    assert "cfgmgr_factoryDefault() done!" in board.router.run(["webs", "default"]).text

    items = items_of(stored_image(board))
    assert len(items) == 2298
    assert values_of(items, 302)[1] == bytes([192, 168, 0, 1])
    assert values_of(items, 1305) == [(86400).to_bytes(4, "big")]
    assert values_of(items, 1901) == [b"admin\0", b"user\0"]
    assert values_of(items, 8103) == [b"#777"]
    assert values_of(items, 8100) == values_of(items, 8104) == []
    assert board.flash.read_bytes()[:IMAGE_OFFSET] == blank[:IMAGE_OFFSET]


@pytest.mark.parametrize("flash", ["I28F640J3A", "AM29LV320DB", "MX29LV640BT", "I28F320J3A,M29W320DT"])
def test_a_record_with_every_field_set_survives_a_power_cut(new_board, flash):
    board = new_board().power_on(daemons=False, flash=flash)
    board.router.run(["webs", "default"])
    # No byte is zero: every text fills its slot and every count is beyond its capacity.
    full = bytes(random.Random(7).choices(range(16, 256), k=RECORD_SIZE))
    board.router.patch_record(0, full)
    board.router.run(["webs", "save"])

    loaded, output = boot_and_load(board)
    assert DAMAGE_MESSAGE not in output
    lost = [offset for offset in range(RECORD_SIZE) if loaded[offset] != full[offset]]
    assert not any(loaded[offset] for offset in lost)
    assert len(lost) == BYTES_NOT_STORED


def test_a_damaged_image_gives_the_factory_settings_once(board):
    board.router.run(["webs", "default"])
    factory, factory_image = board.router.record(), stored_image(board)
    edit(board, b"secret")
    board.router.run(["webs", "save"])
    with open(board.flash, "r+b") as flash:
        flash.seek(IMAGE_OFFSET + stored_image(board).index(b"secret"))
        flash.write(b"S")

    record, output = boot_and_load(board)
    assert record == factory and DAMAGE_MESSAGE in output
    assert stored_image(board) == factory_image
    assert DAMAGE_MESSAGE not in boot_and_load(board)[1]


def test_a_power_cut_during_a_save_never_mixes_settings(board):
    board.router.run(["webs", "default"])
    factory = board.router.record()

    # A save is one erase and then the words; past them, the cut does not come.
    writes = 1 + IMAGE_SIZE // 2
    outcomes = set()
    for cut in (1, 2, 5000, writes - 1, writes, writes + 1):
        old = edit(board, b"old")
        board.router.run(["webs", "save"])
        new = edit(board, b"new")
        board.sim("flash-fault", "--power-cut-after", cut)
        finished = board.router.run(["webs", "save"], check=False).status == 0
        if not finished:
            wait_for(lambda: not board.is_on(), "the power cut")

        record, _ = boot_and_load(board)
        assert record in ([new] if finished else [old, new, factory]), f"cut at write {cut}"
        outcomes.add(finished)
    assert outcomes == {False, True}


def test_save_refuses_a_record_that_was_never_loaded(board):
    board.router.run(["webs", "default"])
    image = stored_image(board)
    board.restart()

    result = board.router.run(["webs", "save"], check=False)
    assert result.status != 0 and "done!" not in result.text
    assert stored_image(board) == image


@pytest.mark.parametrize("fault", [["--stuck-word", IMAGE_OFFSET + 8], ["--erase-timeout"]])
@pytest.mark.board(speed=1000)
def test_a_failed_write_is_reported(board, fault):
    board.router.run(["webs", "default"])
    board.sim("flash-fault", *fault)
    for role in ("save", "default"):
        result = board.router.run(["webs", role], check=False)
        assert result.status != 0 and "done!" not in result.text
        assert "cfgmgr_task write nvram Fail !!!" in result.text

    board.sim("flash-fault")
    assert "done!" in board.router.run(["webs", "save"]).text
    assert is_intact(stored_image(board))


def test_saves_at_the_same_moment_do_not_disturb_each_other(board):
    board.router.run(["webs", "default"])
    output = board.router.run("for n in 1 2 3 4 5 6; do webs save & done; wait").text
    assert output.count("done!") == 6
    assert len(items_of(stored_image(board))) == 2298
