"""The texts of the interface in every language, and which of them a page or script uses.

A text is known by "section.name" of texts/<language>.ini. An entry of the form
"label | explanation" defines two: "section.name" and "section.name.hint".
"""

import configparser
import re

from .sources import ROOT

# In the order of the router's language byte: code in file names -> the language's own name.
LANGUAGES = {"eng": "English", "fr": "Français", "por": "Português", "spa": "Español"}
ORIGINAL = "eng"

NAMED_KEY = re.compile(r'(?:data-(?:t|aria|confirm|busy)=|\b(?:text|ask|busy|tell)\()"([\w.]+)"')
KEY_FAMILY = re.compile(r"`(\w+\.)\$\{")
PLACEHOLDER = re.compile(r"\{\d\}")


class TextError(Exception):
    """A text is missing, superfluous or does not fit the original."""


def read_language(path):
    parser = configparser.ConfigParser(delimiters="=", interpolation=None)
    parser.optionxform = str
    parser.read_string(path.read_text("utf-8"))
    texts = {}
    for section in parser.sections():
        for name, entry in parser.items(section):
            label, separator, hint = " ".join(entry.split("\n")).partition(" | ")
            texts[f"{section}.{name}"] = label.strip()
            if separator:
                texts[f"{section}.{name}.hint"] = hint.strip()
    return texts


def refuse(problem, keys):
    if keys:
        raise TextError(f"{problem}: {', '.join(sorted(keys))}")


def check_translation(code, texts, original):
    def placeholders(text):
        return sorted(PLACEHOLDER.findall(text))

    refuse(f"{code}.ini lacks", [key for key in original if not texts.get(key)])
    refuse(f"{code}.ini has unknown texts", texts.keys() - original.keys())
    refuse(
        f"{code}.ini has other placeholders in",
        [key for key in original if placeholders(texts[key]) != placeholders(original[key])],
    )


def load():
    languages = {code: read_language(ROOT / "texts" / f"{code}.ini") for code in LANGUAGES}
    for code, texts in languages.items():
        check_translation(code, texts, languages[ORIGINAL])
    return languages


def keys_in(source, texts):
    """The keys that markup or a script uses, each once; `family.${name}` uses a whole section."""
    keys = dict.fromkeys(NAMED_KEY.findall(source))
    for family in KEY_FAMILY.findall(source):
        keys.update(dict.fromkeys(key for key in texts if key.startswith(family)))
    refuse("no such text", keys.keys() - texts.keys())
    return list(keys)


def translate(markup, texts):
    """Fills in at build time what public.js otherwise fills in the browser."""
    markup = re.sub(r' data-t="([\w.]+)"([^>]*>)', lambda m: m[2] + texts[m[1]], markup)
    return re.sub(r'data-aria="([\w.]+)"', lambda m: f'aria-label="{texts[m[1]]}"', markup)
