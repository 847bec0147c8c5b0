"""Encodes a canvas as baseline JPEG: no subsampling, one quantiser, one pair of code tables."""

import math
import struct
from collections import Counter

BLOCK = 8
QUANTISER = 10
END_OF_BLOCK, SIXTEEN_ZEROS = 0x00, 0xF0
DC, AC = 0, 1
APP0, DQT, SOF0, DHT, SOS = 0xE0, 0xDB, 0xC0, 0xC4, 0xDA

# Weights of red, green and blue, and the offset that centres the result on zero.
YCBCR = ((0.299, 0.587, 0.114, -128), (-0.1687, -0.3313, 0.5, 0), (0.5, -0.4187, -0.0813, 0))
COSINES = [
    [
        math.sqrt((2 if u else 1) / BLOCK) * math.cos((2 * x + 1) * u * math.pi / 16)
        for x in range(BLOCK)
    ]
    for u in range(BLOCK)
]
ZIGZAG = sorted(
    ((row, column) for row in range(BLOCK) for column in range(BLOCK)),
    key=lambda cell: (sum(cell), cell[0] if sum(cell) % 2 else cell[1]),
)


def samples(canvas, left, top, weights):
    """One component of one block; beyond the canvas its edge repeats."""
    red, green, blue, offset = weights

    def sample(x, y):
        r, g, b = canvas.rows[min(y, canvas.height - 1)][min(x, canvas.width - 1)]
        return red * r + green * g + blue * b + offset

    return [[sample(left + x, top + y) for x in range(BLOCK)] for y in range(BLOCK)]


def coefficients(block):
    def transform_and_transpose(rows):
        return [[sum(a * b for a, b in zip(row, wave)) for row in rows] for wave in COSINES]

    spectrum = transform_and_transpose(transform_and_transpose(block))
    return [round(spectrum[row][column] / QUANTISER) for row, column in ZIGZAG]


def symbol(table, zeros, value):
    """(table, symbol, the bits that follow its code)."""
    size = abs(value).bit_length()
    bits = f"{value if value > 0 else value + (1 << size) - 1:0{size}b}" if size else ""
    return table, zeros << 4 | size, bits


def block_symbols(values, previous_dc):
    yield symbol(DC, 0, values[0] - previous_dc)
    zeros = 0
    for value in values[1:]:
        if value == 0:
            zeros += 1
            continue
        yield from [(AC, SIXTEEN_ZEROS, "")] * (zeros // 16)
        yield symbol(AC, zeros % 16, value)
        zeros = 0
    if zeros:
        yield AC, END_OF_BLOCK, ""


def image_symbols(canvas):
    previous_dc = [0] * len(YCBCR)
    for top in range(0, canvas.height, BLOCK):
        for left in range(0, canvas.width, BLOCK):
            for component, weights in enumerate(YCBCR):
                values = coefficients(samples(canvas, left, top, weights))
                yield from block_symbols(values, previous_dc[component])
                previous_dc[component] = values[0]


def code_table(symbols):
    """The commonest two symbols get 2 bits, the next four 4, the next eight 6, and so on."""
    codes, code, previous_length = {}, 0, 0
    for rank, (value, _) in enumerate(Counter(symbols).most_common()):
        length = 2 * ((rank + 2).bit_length() - 1)
        code <<= length - previous_length
        codes[value] = f"{code:0{length}b}"
        code, previous_length = code + 1, length
    return codes


def segment(marker, content):
    return struct.pack(">BBH", 0xFF, marker, len(content) + 2) + content


def table_segment(table, codes):
    lengths = Counter(map(len, codes.values()))
    return segment(DHT, bytes([table << 4, *(lengths[n] for n in range(1, 17)), *codes]))


def encode(canvas):
    symbols = list(image_symbols(canvas))
    codes = [code_table(value for table, value, _ in symbols if table == kind) for kind in (DC, AC)]
    bits = "".join(codes[table][value] + extra for table, value, extra in symbols)
    bits += "1" * (-len(bits) % 8)
    scan = int(bits, 2).to_bytes(len(bits) // 8, "big").replace(b"\xff", b"\xff\0")

    components = range(1, len(YCBCR) + 1)
    frame = struct.pack(">BHHB", 8, canvas.height, canvas.width, len(components))
    frame += b"".join(bytes([component, 0x11, 0]) for component in components)
    scan_header = bytes([len(components)]) + b"".join(
        bytes([component, 0]) for component in components
    )
    return (
        b"\xff\xd8"
        + segment(APP0, b"JFIF\0\1\1\0\0\1\0\1\0\0")
        + segment(DQT, bytes([0] + [QUANTISER] * BLOCK * BLOCK))
        + segment(SOF0, frame)
        + table_segment(DC, codes[DC])
        + table_segment(AC, codes[AC])
        + segment(SOS, scan_header + bytes([0, 63, 0]))
        + scan
        + b"\xff\xd9"
    )
