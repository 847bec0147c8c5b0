"""Writes the C++ source that holds the web files, as site/embedded_files.h declares them.

Usage: embed.py LIST DIRECTORY OUTPUT
"""

import sys
from pathlib import Path

VARIANTS = ("", "_eng", "_fr", "_por", "_spa")
BYTES_PER_LINE = 64


def listed_files(listing):
    """Yields (name, level) in the order of the list."""
    for line in listing.splitlines():
        for word in line.partition("#")[0].split():
            if word.startswith("["):
                level = word.strip("[]")
            elif "*" in word:
                yield from ((word.replace("*", variant), level) for variant in VARIANTS)
            else:
                yield word, level


def string_literal(content):
    pieces = (content[at : at + BYTES_PER_LINE] for at in range(0, len(content), BYTES_PER_LINE))
    lines = ("".join(f"\\{byte:o}" for byte in piece) for piece in pieces)
    return '"' + '"\n"'.join(lines) + '"'


def source(files, directory):
    arrays = {}  # By content: files that are alike are stored once.
    rows = []
    for name, level in files:
        content = (directory / name).read_bytes()
        array = arrays.setdefault(content, f"content{len(arrays)}")
        rows.append(f'{{"{name}", {{{array}, {len(content)}}}, Level::{level}}},')
    return "\n".join(
        [
            '#include "webs/site/embedded_files.h"',
            "namespace qm7 {",
            *(f"constexpr char {array}[] = {string_literal(data)};" for data, array in arrays.items()),
            "constexpr EmbeddedFile files[] = {",
            *rows,
            "};",
            "constinit const std::span<const EmbeddedFile> embeddedFiles = files;",
            "}\n",
        ]
    )


def main(listing, directory, output):
    files = list(listed_files(listing.read_text()))
    odd = {name for name, _ in files} ^ {path.name for path in directory.iterdir()}
    if odd:
        sys.exit(f"{listing} and the assembled files differ in: {' '.join(sorted(odd))}")
    output.write_text(source(files, directory))


if __name__ == "__main__":
    main(*map(Path, sys.argv[1:]))
