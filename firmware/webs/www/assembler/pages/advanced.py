"""The Advanced menu."""

from ..frame import Menu, Page
from ..markup import entry_name, hidden, insert, repeat, say, script_arrays, tag
from ..widgets import (
    actions,
    address_box,
    apply_bar,
    box,
    card,
    choice,
    client_picker,
    entry,
    field,
    form,
    mac_field,
    network_prefix,
    number_box,
    option,
    said_options,
    script_button,
    select,
    span_field,
    table,
    tick,
    when,
)
from . import shared

PORTS = (1, 65534)
SCHEDULE_COLUMN = ("schedule.title", "schedule")
RATES_IN_HALF_MBITS = (2, 4, 11, 12, 18, 22, 24, 36, 48, 72, 96, 108)
POWER_LEVELS = ((17, "100% 17dBm"), (15, "50% 15dBm"), (12, "25% 12dBm"), (10, "12.5% 10dBm"))


def protocols(name, key):
    both = say("option", "word.Both", value=2)
    return field(key, select(name, option(0, "TCP"), option(1, "UDP"), both))


def rule_list(columns, marker, *below):
    rules = table((*columns, "column.actions"), repeat(marker), "rules.none", id="list")
    shortcut = say("a", "rules.add", href="#editor", cls="shortcut")
    return card("rules.list", shortcut, rules, *below)


def rule_editor(endpoint, *fields, before=""):
    editor = card("rules.add", *fields, id="editor")
    return form(endpoint, hidden("editRow", "delrow"), entry_name(), before, editor, apply_bar())


def rule_basics(name_length):
    return choice("enable", "rules.state") + entry(
        "name", "rules.name", name_length, "required|room"
    )


def virtual_servers():
    editor = rule_editor(
        "adv_virtual.cgi",
        rule_basics(31),
        field("virtual.ip", address_box("ip", "address|forwardTarget")),
        protocols("protocol", "virtual.protocol"),
        field("virtual.public", number_box("pubPort1", *PORTS)),
        field("virtual.private", number_box("priPort1", *PORTS)),
        shared.schedule(),
    )
    columns = (
        "column.on",
        "rules.name",
        "column.ip",
        ("virtual.ports", "protocol"),
        SCHEDULE_COLUMN,
    )
    # The LAN and its static routes tell the page's script which servers the LAN reaches.
    lan = hidden("lan_ip", "lan_mask") + script_arrays(["lanRoutes"], "lan_routes")
    return lan + script_arrays(["rDat"], "vs_data_list") + rule_list(columns, "vs_list") + editor


def applications():
    last_port = number_box("triPort2", *PORTS, "notBelow triPort1", optional=True)
    editor = rule_editor(
        "adv_appl.cgi",
        rule_basics(15),
        span_field("appl.trigger", number_box("triPort1", *PORTS), last_port),
        protocols("triType", "appl.trigger_type"),
        entry("pubPort", "appl.public", 60, f"portList {PORTS[0]} {PORTS[1]}"),
        protocols("pubType", "appl.public_type"),
    )
    columns = ("column.on", "rules.name", ("appl.trigger", "protocol"), ("appl.public", "protocol"))
    data = script_arrays(["rDat", "pPort"], "appl_data_list")
    return data + rule_list(columns, "appl_list") + editor


def filter_switch():
    kinds = tick("radio", "filters", 0, "filters.title"), tick("radio", "filters", 1, "mac.title")
    return tag("div", *kinds, cls="controls switch", role="radiogroup", aria="filters.kind")


def address_span(key, first, last, check="anyAddress"):
    end = address_box(last, f"rangeEnd {first}|anyAddress", optional=True)
    return span_field(key, address_box(first, check), end)


def ip_filters():
    editor = rule_editor(
        "adv_filters.cgi",
        choice("enable", "rules.state"),
        address_span("filters.range", "ip1", "ip2", "anyAddress|room"),
        shared.schedule(),
    )
    columns = ("column.on", ("filters.range", "any"), ("firewall.ports", "any"), SCHEDULE_COLUMN)
    data = script_arrays(["rDat"], "ip_data_list")
    return data + filter_switch() + rule_list(columns, "ip_list") + editor


def mac_filters():
    modes = ((0, "mac.off"), (1, "mac.allow"), (2, "mac.deny"))
    mode = card(None, choice("macFilter", "mac.mode", modes), id="mode")
    editor = rule_editor(
        "adv_filters_mac.cgi",
        client_picker(),
        entry("name", "mac.name", 79, "required|room", optional="mac1"),
        mac_field("common.mac", optional="name"),
        before=mode + rule_list(("rules.name", "common.mac"), "mac_list"),
    )
    data = script_arrays(["rDat", "dDat1"], "mac_data_list", "dhcp_data_list")
    return data + filter_switch() + editor


def firewall():
    any_ = say("option", "word.any", value=-1)
    sides = any_, option(0, "LAN"), option(1, "WAN")
    kinds = (
        option(0, "TCP"),
        option(1, "UDP"),
        option(3, "ICMP"),
        say("option", "word.any", value=4),
    )
    ports = (
        box("port1", 5, "anyPort", cls="short"),
        box("port2", 5, "rangeEnd port1|anyPort", cls="short", optional=True),
    )
    editor = rule_editor(
        "adv_firewall.cgi",
        hidden("priorList"),
        rule_basics(31),
        choice("action", "firewall.action", ((0, "word.Allow"), (1, "word.Deny"))),
        field("firewall.source_side", select("srcIface", *sides)),
        address_span("firewall.source", "srcIP1", "srcIP2"),
        field("firewall.destination_side", select("dstIface", *sides)),
        address_span("firewall.destination", "dstIP1", "dstIP2"),
        field("firewall.protocol", select("proto", *kinds)),
        when("proto=0,1,4", span_field("firewall.ports", *ports)),
        shared.schedule(),
    )
    columns = (
        "column.on",
        ("firewall.action", "word"),
        ("rules.name", "pingRule"),
        ("column.source", "any"),
        ("column.destination", "any"),
        ("firewall.protocol", "any"),
    )
    arrows = actions(
        script_button("firewall.up", id="up"),
        script_button("firewall.down", id="down"),
        say("small", "firewall.order"),
    )
    arrange = tag("div", arrows, id="arrange", hidden=True, data_used=insert("MaxRow"))
    data = script_arrays(["rDat"], "firewall_data_list")
    return data + rule_list(columns, "firewall_list", arrange) + editor


def dmz():
    host = field(
        "dmz.host",
        network_prefix("dmzIP1", "dmzIP2", "dmzIP3"),
        number_box("dmzIP4", 1, 254, "dmzHost"),
    )
    settings = card(None, choice("dmzEnable", "dmz.enable"), when("dmzEnable=1", host))
    return form("adv_dmz.cgi", hidden("lan_ip", "lan_mask"), settings, apply_bar())


def performance():
    rates = (option(rate, f"{rate / 2:g} Mbit/s") for rate in RATES_IN_HALF_MBITS)
    radio = card(
        "perform.radio",
        choice("mode_setting", "perform.mode", ((0, "perform.mixed"), (1, "perform.g_only"))),
        field("perform.rate", select("tx_rate", *said_options([(0, "common.automatic")]), *rates)),
        field(
            "perform.power", select("power_control", *(option(*level) for level in POWER_LEVELS))
        ),
        choice("ssid_bcast", "perform.broadcast", ((0, "common.enabled"), (1, "common.disabled"))),
        choice("preamble", "perform.preamble", ((0, "perform.short"), (1, "perform.long"))),
    )

    def tuning(name, low, high, also=None):
        limits = say("span", f"perform.{name}_range", cls="unit")
        return field(f"perform.{name}", number_box(name, low, high, also), limits)

    frames = card(
        "perform.frames",
        tuning("beacon", 40, 1000),
        tuning("rts", 256, 2346),
        tuning("fragmentation", 256, 2346, "even"),
        tuning("dtim", 1, 255),
    )
    return form("adv_perform.cgi", radio, frames, apply_bar("common.restarts"))


def second_generation():
    allowed = field("2g.allow", tick("checkbox", "allow_2g", 1, "2g.allowed"))
    settings = card(None, allowed, when("allow_2g=1", shared.dial_account()))
    return form("adv_2g.cgi", settings, apply_bar("wan.redials"), busy="wan.redialling")


MENU = Menu(
    "adv",
    "advanced_lang",
    [
        Page("adv_virtual.html", "virtual", virtual_servers(), "virtual", help_anchor="05"),
        Page("adv_appl.html", "appl", applications(), "applications", help_anchor="06"),
        Page("adv_filters.html", "filters", ip_filters(), "filter_switch ip_filters"),
        Page("adv_filters_mac.html", "mac", mac_filters(), "filter_switch mac_filters"),
        Page("adv_firewall.html", "firewall", firewall(), "firewall"),
        Page("adv_dmz.html", "dmz", dmz(), "dmz"),
        Page("adv_perform.html", "perform", performance(), "performance"),
        Page("adv_2g.html", "2g", second_generation()),
    ],
)
