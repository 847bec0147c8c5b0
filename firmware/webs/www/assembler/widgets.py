"""The building blocks of the pages: cards, forms, labelled fields, buttons and tables.

A control's `check` names rules of scripts/shared/checks.js. A field's key names its label, and the
same key with ".hint" its line of explanation.
"""

from .markup import filled_input, insert, repeat, say, tag

ON_OFF = ((1, "common.enabled"), (0, "common.disabled"))


def card(title, *children, **attributes):
    heading = say("h2", title) if title else ""
    return tag("section", heading, *children, cls="card", **attributes)


def note(key):
    return say("p", key, cls="note")


def form(endpoint, *children, **attributes):
    return tag("form", *children, method="post", action=endpoint, **attributes)


def when(condition, *children):
    """Fields that are shown, checked and posted only while "name=value[,value]" holds."""
    return tag("fieldset", *children, when=condition)


def button(key, style=None, **attributes):
    return say("button", key, cls=style, **attributes)


def script_button(key, **attributes):
    return button(key, type="button", **attributes)


def link_button(key, href, style="", **attributes):
    return say("a", key, href=href, cls=f"button {style}".strip(), **attributes)


def actions(*children, **attributes):
    return tag("div", *children, cls="actions", **attributes)


def apply_bar(consequence=None):
    """Apply and Cancel, and what applying will set off."""
    return actions(
        button("button.apply", "primary"),
        button("button.cancel", type="reset"),
        say("small", consequence) if consequence else "",
    )


# Controls


def box(name, length, check=None, kind="text", **attributes):
    return filled_input(kind, name, maxlength=length, check=check, **attributes)


def number_box(name, low, high, also=None, **attributes):
    check = f"range {low} {high}" + (f"|{also}" if also else "")
    return box(name, len(str(high)), check, cls="short", inputmode="numeric", **attributes)


def address_box(name, check, **attributes):
    return box(name, 15, check, cls="address", **attributes)


def option(value, label):
    return tag("option", str(label), value=value)


def said_options(choices):
    return [say("option", key, value=value) for value, key in choices]


def select(name, *options, **attributes):
    return tag("select", *options, name=name, **attributes)


def tick(kind, name, value, key):
    return tag("label", tag("input", type=kind, name=name, value=value), say("span", key))


def unit(text):
    return tag("span", text, cls="unit")


def network_prefix(*octets):
    return unit("".join(f"{insert(octet)}." for octet in octets))


# Labelled fields


def field(key, *controls, hint=True):
    """public.js ties the label and the explanation to the controls."""
    explanation = say("small", f"{key}.hint") if hint else ""
    body = tag("div", tag("div", *controls, cls="controls"), explanation)
    return tag("div", say("label", key), body, cls="field")


def entry(name, key, length, check=None, **attributes):
    return field(key, box(name, length, check, **attributes))


def choice(name, key, choices=ON_OFF):
    return field(key, *(tick("radio", name, value, label) for value, label in choices))


def password_pair(name, repeat_name, key, length, check=None):
    secret = {"kind": "password", "autocomplete": "new-password"}
    again = box(repeat_name, length, f"same {name}", **secret)
    return entry(name, key, length, check, **secret) + field("common.repeat", again, hint=False)


def span_field(key, first, last):
    """Two controls that give the ends of a range."""
    return field(key, first, unit("–"), last)


def mac_field(key, optional=None):
    """Six boxes; the first one carries the check of the whole address."""
    first = box("mac1", 2, "mac", cls="octet", optional=optional)
    return field(key, first, *(box(f"mac{n}", 2, cls="octet") for n in range(2, 7)))


def client_picker():
    """Offers the current DHCP clients, so that nobody has to type a MAC address."""
    clients = select("dhcp", say("option", "common.choose", value=""), repeat("dhcp_client_list"))
    return field("common.client", clients, script_button("button.clone", id="clone"))


# Read-only content


def facts(*rows):
    return tag("dl", *(say("dt", key) + tag("dd", value) for key, value in rows), cls="facts")


def table(columns, rows, empty=None, **attributes):
    """A column is a text key, or that and the format of scripts/shared/formats.js for its cells."""
    pairs = (column if isinstance(column, tuple) else (column, None) for column in columns)
    head = tag("thead", tag("tr", *(say("th", key, format=format_) for key, format_ in pairs)))
    placeholder = say("p", empty, cls="empty", hidden=True) if empty else ""
    listing = tag("table", head, tag("tbody", rows), **attributes)
    return tag("div", listing, placeholder, cls="listing")


def progress(**attributes):
    return tag("progress", aria="common.progress", **attributes)
