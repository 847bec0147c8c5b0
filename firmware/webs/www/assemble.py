#!/usr/bin/python3
"""Writes every file that the web server embeds, under the name it is served by.

Usage: assemble.py OUTDIR
"""

import sys
from pathlib import Path

from assembler import site
from assembler.texts import TextError


def main(arguments):
    if len(arguments) != 1:
        sys.exit(__doc__)
    try:
        files = site.build()
    except TextError as error:
        sys.exit(f"assemble.py: {error}")

    directory = Path(arguments[0])
    directory.mkdir(parents=True, exist_ok=True)
    for name, content in files.items():
        (directory / name).write_bytes(content)


if __name__ == "__main__":
    main(sys.argv[1:])
