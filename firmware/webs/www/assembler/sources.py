"""Reads the style sheets and scripts, without their comments and indentation."""

import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PARENTAL = ROOT.parent.parent / "bvss" / "pages"  # The block pages carry these files too.


def styles(*names, folder=ROOT / "styles"):
    css = "".join((folder / f"{name}.css").read_text("utf-8") for name in names)
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    css = re.sub(r"\s+", " ", css)
    css = re.sub(r" ?([{};,>]) ?", r"\1", css)
    return css.replace(": ", ":").replace(";}", "}").strip()


def script(*names, folder=ROOT / "scripts"):
    """Only whole-line comments go and line ends stay, so no JavaScript has to be parsed."""
    source = "".join((folder / f"{name}.js").read_text("utf-8") for name in names)
    lines = (line.strip() for line in source.splitlines())
    return "\n".join(line for line in lines if line and not line.startswith("//"))
