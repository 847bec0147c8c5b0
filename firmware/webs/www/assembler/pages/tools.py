"""The Tools menu."""

from ..frame import Menu, Page
from ..markup import filled_input, hidden, insert, say, tag
from ..widgets import (
    actions,
    address_box,
    apply_bar,
    box,
    button,
    card,
    choice,
    entry,
    facts,
    field,
    form,
    link_button,
    note,
    number_box,
    option,
    password_pair,
    select,
    unit,
    when,
)
from ..zones import zone_field
from . import shared

YEARS = (2000, 2037)  # The router's clock counts seconds in 32 bits.
DDNS_SERVICES = ("DynDNS", "easyDNS", "No-IP")


def administration():
    passwords = card(
        "admin.passwords",
        password_pair("admPass1", "admPass2", "admin.admin", 15),
        password_pair("userPass1", "userPass2", "admin.user", 15),
    )
    access = when(
        "hEnable=1",
        field("admin.ip", address_box("ip", "address")),
        field("admin.mask", address_box("mask", "mask")),
        field("admin.port", number_box("port", 1, 65535)),
    )
    remote = card("admin.remote", choice("hEnable", "admin.enable"), access)
    return form("tools_admin.cgi", passwords, remote, apply_bar())


def day_and_month(day, month, year=""):
    months = (tag("option", str(n), value=n, format="month") for n in range(1, 13))
    days = (option(n, n) for n in range(1, 32))
    return select(day, *days, check=f"dayOf {month} {year}".strip()) + select(month, *months)


def clock():
    by_hand = (
        field(
            "time.date", day_and_month("day", "mon", "year"), number_box("year", *YEARS), hint=False
        ),
        field("time.clock", number_box("hour", 0, 23), unit(":"), number_box("min", 0, 59)),
    )
    source = card(
        "time.setting",
        facts(("time.now", tag("span", insert("time"), format="date"))),
        zone_field(),
        choice("time_type", "time.source", ((0, "time.server"), (1, "time.manual"))),
        when("time_type=0", entry("ntp", "time.ntp", 31, "hostName")),
        when("time_type=1", *by_hand),
    )
    period = when(
        "daylight=1",
        field("time.starts", day_and_month("s_day", "s_month"), hint=False),
        field("time.ends", day_and_month("e_day", "e_month"), hint=False),
    )
    summer = card("time.summer", choice("daylight", "time.daylight"), period)
    return form("tools_time.cgi", source, summer, apply_bar())


def upload(endpoint, topic):
    """The router takes the first part of the post for the file: the form has no other field.

    public.js sends it with a bar of the bytes sent, then shows the notice of `busy` while the
    router takes it up."""
    chooser = field(f"{topic}.file", filled_input("file", "file", check="file"))
    return form(
        endpoint,
        chooser,
        actions(button(f"{topic}.upload", "primary")),
        enctype="multipart/form-data",
        confirm=f"{topic}.question",
        busy=f"{topic}.writing",
    )


def guarded_action(endpoint, key, style=None):
    """A card with one button, which asks before it acts."""
    action = form(endpoint, actions(button(key, style)), confirm=f"{key}_question")
    return card(key, say("p", f"{key}.hint"), action)


def system():
    download = actions(link_button("system.download", "/config.bin", "primary"))
    return (
        card("system.save", say("p", "system.save.hint"), download)
        + card("system.load", upload("load.cgi", "system"))
        + guarded_action("restore.cgi", "system.restore", "danger")
    )


def firmware():
    upgrade = card("firmware.upgrade", note("firmware.note"), upload("tools_firmw.cgi", "firmware"))
    return card("firmware.installed", shared.firmware_version()) + upgrade


def dynamic_dns():
    services = (option(*service) for service in enumerate(DDNS_SERVICES))
    account = when(
        "ddnsEnable=1",
        field("ddns.service", select("ddns_server", *services)),
        entry("ddns_host", "ddns.host", 63, "hostName"),
        entry("ddns_user", "ddns.user", 31, "required"),
        entry(
            "ddns_pass",
            "ddns.password",
            31,
            "required",
            kind="password",
            autocomplete="new-password",
        ),
    )
    return form(
        "tools_ddns.cgi", card(None, choice("ddnsEnable", "ddns.enable"), account), apply_bar()
    )


def miscellaneous():
    target = field("misc.target", box("ip", 63, "hostName"), button("misc.send"))
    switches = card(
        "misc.services",
        choice("hEnable", "misc.wan_ping"),
        choice("upnp", "misc.upnp"),
        choice("pptp_pt", "misc.pptp"),
        choice("ipsec_pt", "misc.ipsec"),
        choice("multicast_pt", "misc.multicast"),
    )
    return (
        form("tools_misc.cgi", switches, apply_bar("common.restarts"))
        + card("misc.ping", form("ping.cgi", target, busy="misc.pinging"))
        + guarded_action("restart.cgi", "misc.restart")
    )


def cable_test():
    ports = (shared.port_line(f"LAN {n}", f"lan{n}") for n in range(1, 5))
    again = actions(link_button("button.refresh", "tools_vct.html"))
    # check_link_status runs the test that the lines after it report.
    return insert("check_link_status") + card(None, *ports) + again


def language():
    preference = choice("eng", "language.choice", ((1, "language.english"), (0, "language.other")))
    return form("tools_lang.cgi", hidden("b"), card(None, preference), apply_bar("common.restarts"))


MENU = Menu(
    "tools",
    "tools_lang",
    [
        Page("tools_admin.html", "admin", administration()),
        Page("tools_time.html", "time", clock(), "zone"),
        Page("tools_system.html", "system", system(), language_endpoint="tools_system_lang.cgi"),
        Page("tools_firmw.html", "firmware", firmware(), language_endpoint="tools_firmw_lang.cgi"),
        Page("tools_ddns.html", "ddns", dynamic_dns()),
        Page("tools_misc.html", "misc", miscellaneous(), language_endpoint="tools_misc_lang.cgi"),
        Page("tools_vct.html", "cable", cable_test()),
        Page(
            "tools_lang.html",
            "language",
            language(),
            knows_language=False,
            listed_as="tools_misc.html",
        ),
    ],
)
