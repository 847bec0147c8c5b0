"""The Status menu, and the small pages with the signal level and the state of one port."""

from .. import frame, sources
from ..frame import Menu, Page
from ..markup import hidden, insert, repeat, say, tag
from ..widgets import (
    actions,
    apply_bar,
    button,
    card,
    facts,
    field,
    form,
    link_button,
    script_button,
    table,
    tick,
)
from . import shared
from .replies import script_page

SYSTEM_LOG_MODULE = 1


def device():
    # The bars only show a level: the keyboard passes them by, as it would an image.
    signal = tag(
        "iframe", src="wsignal.htm", width=210, height=15, tabindex=-1, aria="device.signal"
    )
    internet = facts(
        ("device.link", tag("span", id="link", cls="badge")),
        ("device.signal", signal),
        ("device.modem", insert("wan_status")),
        ("column.ip", tag("span", insert("wan_ip"), id="wan_ip")),
        ("lan.mask", insert("wan_mask")),
        ("device.gateway", insert("wan_gw")),
        ("device.dns", tag("span", insert("dns"), format="list")),
    )
    lan = facts(
        ("common.mac", insert("lan_mac")),
        ("column.ip", insert("lan_ip")),
        ("lan.mask", insert("lan_mask")),
        ("dhcp.enable", insert("dhcp_enable")),
    )
    wireless = facts(
        ("wireless.ssid", insert("essid")),
        ("wireless.channel", tag("span", insert("channel"), format="channel")),
        ("wireless.security", insert("encpy_fun")),
    )
    local = tag("div", card("lan.title", lan), card("wireless.title", wireless), cls="pair")
    link = card("device.internet", form("st_device.cgi", internet, actions(id="dial")))
    return link + local + card("firmware.title", shared.firmware_version())


def log():
    state = {"page": "get_current_page", "pages": "last_page"}
    attributes = {f"data_{name}": insert(marker) for name, marker in state.items()}
    attributes["data_modules"] = "".join(insert(f"which_type{n}") for n in range(1, 5))
    pager = actions(
        script_button("log.first", id="first"),
        script_button("log.previous", id="previous"),
        tag("span", insert("pageNum"), id="position"),
        script_button("log.next", id="next"),
        script_button("log.last", id="last"),
        id="pager",
    )
    lines = table([("log.entries", "logNotice")], repeat("log_list"), "log.empty", cls="log")
    viewer = form(
        "st_log.cgi",
        hidden("current_page"),
        card(
            None,
            tag("div", tick("radio", "log_type", 0, "log.system"), cls="controls"),
            lines,
            pager,
        ),
        actions(
            link_button("button.refresh", "st_log.html"),
            link_button("logging.title", "st_log_settings.html"),
            button("log.clear", "danger", name="clear", value=1, confirm="log.question"),
        ),
    )
    # last_page counts the lines for the list; restore_current_page must come after everything.
    return tag("div", viewer, id="viewer", **attributes) + insert("restore_current_page")


def log_settings():
    recorded = field("logging.record", tick("checkbox", "type1", SYSTEM_LOG_MODULE, "log.system"))
    return form("st_log_settings.cgi", card(None, recorded), apply_bar())


def statistics():
    def row(label, side):
        counters = (tag("td", insert(f"{side}_{way}_pkts")) for way in ("rcv", "snd"))
        return tag("tr", say("td", label), *counters)

    rows = row("device.internet", "wan") + row("lan.title", "lan") + row("wireless.title", "wla")
    columns = ("stats.interface", ("stats.received", "counts"), ("stats.sent", "counts"))
    reset = button("stats.reset", "danger", name="reset", value=1, confirm="stats.question")
    controls = actions(link_button("button.refresh", "st_stats.html"), reset)
    return form("st_stats.cgi", card(None, table(columns, rows)), controls)


def stations():
    columns = (("stations.since", "date"), "common.mac")
    listed = table(columns, repeat("show_wireless_client"), "stations.none")
    return card(None, listed) + actions(link_button("button.refresh", "st_wireless.html"))


def port_pages():
    ports = {f"lan{n}": f"LAN {n}" for n in range(1, 5)} | {"wan": "WAN"}
    return {
        f"{port}_m.htm": frame.panel_page(
            say("h1", "cable.title") + shared.port_line(label, port), text_script=MENU.text_script
        )
        for port, label in ports.items()
    }


def signal_pages():
    level = f"var level = {insert('get_signal_value')};\n"
    bars = tag("img", width=180, height=15, alt="") + tag("span")
    bars += tag("script", level, sources.script("pages/signal"))
    numbers = {"current": insert("strength"), "high": "10", "low": "0"}
    meter = " ".join(tag("span", value, id=f"meter_{name}") for name, value in numbers.items())
    uncached = (
        '<meta http-equiv="Pragma" content="no-cache"><meta http-equiv="expires" content="-1">'
    )
    popup = 'open("wsignalnum.htm","SignalStatus","width=200,height=30");close()'
    return {
        "wsignal.htm": frame.document(bars, ["signal"]),
        "wsignalnum.htm": frame.document(meter, ["signal"], head=uncached),
        "signalstatus.htm": script_page(popup),
    }


MENU = Menu(
    "status",
    "status_lang",
    [
        Page("st_device.html", "device", device(), "device", help_anchor="15"),
        Page("st_log.html", "log", log(), "log"),
        Page(
            "st_log_settings.html",
            "logging",
            log_settings(),
            has_language_select=False,
            listed_as="st_log.html",
        ),
        Page("st_stats.html", "stats", statistics()),
        Page("st_wireless.html", "stations", stations()),
    ],
)
