"""The setup wizard: one question a page, in a window of its own."""

from .. import frame
from ..markup import hidden, insert, say, tag
from ..widgets import (
    actions,
    button,
    choice,
    field,
    form,
    link_button,
    password_pair,
    script_button,
    when,
)
from ..zones import zone_field
from . import replies, shared

QUESTIONS = ("password", "zone", "account", "network", "security")
STEPS = ("wizard", "wizard1", "wizard2", "wizard4_w", "wizard5", "wizard6", "wizard7")
WAN_TYPES = ((2, "wizard.dhcp"), (0, "wizard.static"), (1, "wizard.pppoe"), (5, "wizard.pptp"))


def position(number):
    """How far along the owner is: the questions that the start page lists, one mark each. The last
    page, which only asks to save, counts none of its own: it shows them all done."""
    if not number:
        return ""
    total = len(QUESTIONS)
    marks = (tag("i", cls="done" if n <= number else None) for n in range(1, total + 1))
    count = tag("span", f"{number}/{total}") if number <= total else ""
    return tag("div", *marks, count, cls="position")


def page(content, script="", message_marker="select_msg"):
    return frame.panel_page(content, script, "home_lang", message_marker)


def question(name, topic, number, *fields, forward="button.next"):
    back = link_button("button.back", f"{STEPS[number - 1]}.htm") if number else ""
    leave = script_button("button.exit", onclick="leaveWizard()")
    controls = actions(leave, back, button(forward, "primary"))
    heading = say("h1", f"wizard.{topic}") + say("p", f"wizard.{topic}.hint")
    return position(number) + heading + form(f"{name}.cgi", *fields, controls)


def security_fields():
    key = field("wizard.key", insert("key1"))
    return (
        hidden("apply"),
        choice("en_type", "wireless.mode", shared.SECURITY_MODES),
        when("en_type=1", shared.wep_options(), key),
        when("en_type=2", shared.passphrase("wizard_get_wpa_length")),
    )


def pages():
    def step(number, topic, *fields, script="", **options):
        name = STEPS[number]
        return {f"{name}.htm": page(question(name, topic, number, *fields, **options), script)}

    wan_type = question("wizard3", "wan_type", 3, choice("ConnType", "wizard.type", WAN_TYPES))
    return {
        **step(0, "welcome"),
        **step(1, "password", password_pair("pwd1", "pwd2", "admin.admin", 15)),
        **step(2, "zone", zone_field(), script="zone"),
        **step(3, "account", shared.dial_account()),
        **step(
            4, "network", shared.network_name_and_channel("channelList"), script="wizard_network"
        ),
        **step(5, "security", *security_fields(), script="wizard_security"),
        **step(6, "finish", forward="wizard.restart"),
        "wizard3.htm": page(wan_type, message_marker="select_lang"),
        "wizard_m.htm": page(replies.messages()),
    }
