"""Reads the style sheets and scripts, without their comments and indentation."""

import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def styles(*names):
    css = "".join((ROOT / "styles" / f"{name}.css").read_text("utf-8") for name in names)
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    css = re.sub(r"\s+", " ", css)
    css = re.sub(r" ?([{};,>]) ?", r"\1", css)
    return css.replace(": ", ":").replace(";}", "}").strip()


def script(*names):
    """Only whole-line comments go and line ends stay, so no JavaScript has to be parsed."""
    source = "".join((ROOT / "scripts" / f"{name}.js").read_text("utf-8") for name in names)
    lines = (line.strip() for line in source.splitlines())
    return "\n".join(line for line in lines if line and not line.startswith("//"))
