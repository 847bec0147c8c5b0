"""The Setup menu."""

from ..frame import Menu, Page
from ..markup import entry_name, hidden, insert, repeat, say, script_arrays, tag
from ..widgets import (
    actions,
    address_box,
    apply_bar,
    card,
    choice,
    client_picker,
    entry,
    field,
    form,
    link_button,
    mac_field,
    network_prefix,
    note,
    number_box,
    said_options,
    select,
    span_field,
    table,
    tick,
    when,
)
from . import shared, wizard

LEASE_SECONDS = (60, 31_536_000)


def start():
    steps = (
        tag("li", say("b", f"wizard.{topic}"), say("small", f"wizard.{topic}.hint"))
        for topic in wizard.QUESTIONS
    )
    run = link_button("start.run", "wizard.htm", "primary", id="run")
    return card(
        "start.steps", tag("ol", *steps, cls="steps"), actions(run, say("small", "start.note"))
    )


def wireless():
    key_types = ((0, "wireless.hex"), (1, "wireless.text"))
    keys = (
        field(
            f"wireless.key{n + 1}",
            insert(f"key{n + 1}"),
            tick("radio", "wep_def_key", n, "wireless.in_use"),
            hint=False,
        )
        for n in range(4)
    )
    wep = shared.wep_options(), field(
        "wireless.key_type", select("wep_key_type", *said_options(key_types))
    )
    security = card(
        "wireless.security",
        choice("sec_type", "wireless.mode", shared.SECURITY_MODES),
        when("sec_type=1", *wep, *keys),
        when("sec_type=2", shared.passphrase("get_wpa_length")),
    )
    network = card(
        "wireless.network",
        choice("enable", "wireless.radio"),
        when("enable=1", shared.network_name_and_channel("channel_list")),
    )
    settings = form(
        "h_wireless.cgi",
        hidden("apply", "wep_type"),
        network,
        when("enable=1", security),
        apply_bar("common.restarts"),
    )
    # Rendering cfgDef makes the router forget selections that were shown but not applied.
    return settings + hidden("cfgDef")


def wan():
    account = card("wan.account", shared.dial_account())
    return form("h_wwan.cgi", account, apply_bar("wan.redials"), busy="wan.redialling")


def wired_wan():
    identity = card(
        "wired.identity",
        note("wired.note"),
        entry("host", "wired.host", 63, "hostName", optional=True),
        field("wired.clone", tick("checkbox", "use_mac", 1, "wired.use_mac")),
        mac_field("wired.mac"),
    )
    return form(
        "h_wan_dhcp.cgi", hidden("connType", "otherType"), identity, apply_bar("common.restarts")
    )


def lan():
    address = card(
        "lan.address",
        field("lan.ip", address_box("ip", "host|insideSubnet mask|keepsDhcp")),
        field("lan.mask", address_box("mask", "mask|roomForClients|keepsDhcp")),
    )
    names = card(
        "lan.names",
        entry("domain", "lan.domain", 31, "hostName", optional=True),
        choice("dns_relay", "lan.relay"),
    )
    # The DHCP server as it is, for the check that a new LAN still holds its pool and reservations.
    dhcp_server = hidden("pool_on", "pool_start", "pool_end")
    settings = form("h_lan.cgi", dhcp_server, address, names, apply_bar("common.restarts"))
    return script_arrays(("dDat",), "static_dhcp_data") + settings


def dhcp():
    prefix = network_prefix("ip1", "ip2", "ip3")
    pool = when(
        "dhcpsvr=1",
        span_field(
            "dhcp.pool",
            prefix + number_box("start_ip4", 1, 254),
            number_box("end_ip4", 1, 254, "notBelow start_ip4|pool start_ip4"),
        ),
        field(
            "dhcp.lease",
            number_box("lease", *LEASE_SECONDS),
            say("span", "common.seconds", cls="unit"),
        ),
    )
    reservation = card(
        "dhcp.reserve",
        client_picker(),
        field(
            "dhcp.ip", prefix, number_box("static_ip4", 1, 254, "room|reservable", optional="mac1")
        ),
        mac_field("common.mac", optional="static_ip4"),
        id="editor",
    )
    settings = form(
        "h_dhcp.cgi",
        hidden("edit_row", "del_row", "language_t", "lan_ip", "lan_mask"),
        entry_name(),
        card("dhcp.server", choice("dhcpsvr", "dhcp.enable"), pool),
        when("dhcpsvr=1", reservation),
        apply_bar("common.restarts"),
    )
    reserved = table(
        ("column.ip", "common.mac", "column.actions"),
        repeat("static_dhcp_list"),
        "dhcp.no_reservations",
        id="list",
    )
    leases = table(
        (("column.host", "word"), "column.ip", "common.mac"),
        repeat("dynamic_dhcp_list"),
        "dhcp.no_clients",
    )
    # dynamic_dhcp_data reads the leases and dynamic_dhcp_list releases them: keep this order.
    data = script_arrays(("dDat", "dDat1"), "static_dhcp_data", "dynamic_dhcp_data")
    return data + settings + card("dhcp.reservations", reserved) + card("dhcp.clients", leases)


MENU = Menu(
    "home",
    "home_lang",
    [
        Page("h_wizard.html", "start", start(), "start"),
        Page("h_wireless.html", "wireless", wireless(), "wireless"),
        Page("h_wan.html", "wan", wan(), language_endpoint="h_wwan.cgi"),
        Page("h_wan_dhcp.html", "wired", wired_wan(), knows_language=False),
        Page("h_lan.html", "lan", lan(), "lan"),
        Page("h_dhcp.html", "dhcp", dhcp(), "dhcp"),
    ],
)
