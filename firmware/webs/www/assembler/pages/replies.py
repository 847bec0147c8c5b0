"""The pages with which the router answers a form."""

from .. import frame
from ..markup import insert, repeat, say, tag
from ..widgets import actions, button, form, link_button, progress

CONNECT_SECONDS = 45
DISCONNECT_SECONDS = 20


def messages():
    onward = link_button("button.continue", f"./{insert('back')}", "primary", autofocus=True)
    listed = tag("p", repeat("msg"), cls="messages", role="status")
    return say("h1", "reply.title") + listed + actions(onward)


def countdown(topic, seconds, **hint):
    heading = say("h1", f"reply.{topic}") + say("p", f"reply.{topic}.hint", **hint)
    return heading + progress(max=seconds, value=0) + tag("small", id="remaining", role="timer")


def link_change(verb, seconds):
    ask_now = form(f"do_{verb}.cgi", actions(button("reply.check_now")))
    return frame.panel_page(countdown(verb, seconds) + ask_now, "link_change")


def pages():
    return {
        "back1.htm": frame.panel_page(messages()),
        "do_connect.htm": link_change("connect", CONNECT_SECONDS),
        "do_disconnect.htm": link_change("disconnect", DISCONNECT_SECONDS),
    }


def restart_pages():
    """Returns (name, content, script) of each page that is shown while the router restarts."""

    def restarting(topic, target, **hint):
        onward = link_button("button.continue", f"./{target}", "primary", id="onward", hidden=True)
        return countdown(topic, insert("count_down"), **hint) + actions(onward)

    # The router says whether the wizard changed the password, which decides how to log in again.
    login = {"id": "login", "data_login": insert("login")}
    return [
        ("back.htm", restarting("restart", insert("url")), "restart"),
        ("close.htm", restarting("wizard_done", "st_device.html", **login), "wizard_done"),
    ]


def script_page(script):
    head = f'<meta charset="utf-8"><title>{frame.PRODUCT}</title><link rel="icon" href="data:,">'
    return f"<!DOCTYPE html>{head}<script>{script}</script>\n"


def jump_pages():
    # Opened by itself, before any reply has named a page, it would replace itself forever.
    return {"reload.htm": script_page(f'location.replace("{insert("webpage")}"||"/")')}
