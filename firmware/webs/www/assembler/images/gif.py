"""Encodes a canvas as GIF89a."""

import struct

MAX_CODES = 4096
MAX_BLOCK = 255
HAS_PALETTE = 0x80


def compress(indices, root_bits):
    """LZW with codes of growing width, packed from the low bit."""
    clear, end = 1 << root_bits, (1 << root_bits) + 1
    table, width = {}, root_bits + 1
    codes = [(clear, width)]
    prefix = indices[0]
    for index in indices[1:]:
        if (prefix, index) in table:
            prefix = table[prefix, index]
            continue
        codes.append((prefix, width))
        code = end + 1 + len(table)
        if code < MAX_CODES:
            table[prefix, index] = code
            width = max(width, code.bit_length())
        else:
            codes.append((clear, width))
            table, width = {}, root_bits + 1
        prefix = index
    # The decoder makes one more entry on the last code, which may widen the end code.
    last_entry = min(end + 1 + len(table), MAX_CODES - 1)
    codes += [(prefix, width), (end, max(width, last_entry.bit_length()))]

    bits = "".join(f"{code:0{size}b}" for code, size in reversed(codes))
    return int(bits, 2).to_bytes((len(bits) + 7) // 8, "little")


def blocks(data):
    pieces = (data[at : at + MAX_BLOCK] for at in range(0, len(data), MAX_BLOCK))
    return b"".join(bytes([len(piece)]) + piece for piece in pieces) + b"\0"


def encode(canvas):
    palette = {}
    indices = [palette.setdefault(pixel, len(palette)) for row in canvas.rows for pixel in row]
    depth = max((len(palette) - 1).bit_length(), 1)
    root_bits = max(depth, 2)
    size = struct.pack("<HH", canvas.width, canvas.height)

    out = b"GIF89a" + size + bytes([HAS_PALETTE | depth - 1, 0, 0])
    out += b"".join(map(bytes, palette)).ljust(3 << depth, b"\0")
    if canvas.transparent in palette:
        out += b"!\xf9" + blocks(bytes([1, 0, 0, palette[canvas.transparent]]))
    out += b",\0\0\0\0" + size + bytes([0, root_bits]) + blocks(compress(indices, root_bits))
    return out + b";"
