"""A reader of the settings image in flash. It shares nothing with the firmware's codec."""

import functools
import operator
import struct

IMAGE_SIZE = 0x20000
IMAGE_OFFSET = 0x7E0000  # On the default chip.
CHECK = 0xAABBBBAA
LAST_ITEM = 0xFFFF


def stored_image(board):
    return board.flash.read_bytes()[IMAGE_OFFSET:][:IMAGE_SIZE]


def is_intact(image):
    return functools.reduce(operator.xor, struct.unpack(f">{IMAGE_SIZE // 4}I", image)) == CHECK


def items_of(image):
    """The (type, value) pairs of a well-formed image, in order."""
    assert is_intact(image), "wrong check word"
    items, offset = [], 0
    while not items or items[-1][0] != LAST_ITEM:
        kind, length = struct.unpack_from(">HH", image, offset)
        assert kind != 0, "the items end before the closing one"
        items.append((kind, image[offset + 4 :][:length]))
        offset += 4 + length
    assert not any(image[offset:-4]), "data after the closing item"
    return items


def values_of(items, kind):
    return [value for item_kind, value in items if item_kind == kind]
