"""The wizard, the settings forms and the tools, used in Chromium as their owner would."""

import pytest
from selenium.webdriver.common.keys import Keys

from owner import Owner
from virtual_router import INTERNET_ADDRESS, LAN_ADDRESS, wait_for

pytestmark = pytest.mark.board(speed=50)

ON, OFF = "Enabled", "Disabled"
MOVE_DHCP_FIRST = (
    "The DHCP address pool or a reservation would lie outside this LAN or on the router address."
    " Move it on the DHCP page first."
)
MAC = {f"mac{n}": octet for n, octet in enumerate("02 1a 2b 3c 4d 5e".split(), 1)}

# Page -> what is entered, in order, and expected to show again.
SETTINGS = {
    "h_wireless.html": {
        "ssid": 'Café "<b>" & co',
        "auto_channel": False,
        "channel": "11",
        "sec_type": "WPA-PSK",
    },
    "h_wan.html": {"name": "me@operator", "servername": "internet", "dial": "*99#"},
    "h_wan_dhcp.html": {"host": "attic", "use_mac": True, **MAC},
    "h_lan.html": {
        "ip": "192.168.0.2",
        "mask": "255.255.0.0",
        "domain": "home.test",
        "dns_relay": OFF,
    },
    "h_dhcp.html": {"start_ip4": "50", "end_ip4": "150", "lease": "7200"},
    "adv_dmz.html": {"dmzEnable": ON, "dmzIP4": "77"},
    "adv_perform.html": {
        "mode_setting": "G Mode",
        "tx_rate": "5.5 Mbit/s",
        "power_control": "25% 12dBm",
        "ssid_bcast": OFF,
        "preamble": "Long Preamble",
        "beacon": "200",
        "rts": "512",
        "fragmentation": "1024",
        "dtim": "9",
    },
    "adv_2g.html": {"allow_2g": True, "name": "slow", "servername": "gprs", "dial": "*99***1#"},
    "tools_time.html": {
        "time_zone": "UTC+5:45 Kathmandu",
        "time_type": "By hand",
        "day": "29",
        "mon": "February",
        "year": "2028",
        "hour": "23",
        "min": "5",
        "daylight": ON,
        "s_day": "30",
        "s_month": "March",
        "e_day": "26",
        "e_month": "October",
    },
    "tools_ddns.html": {
        "ddnsEnable": ON,
        "ddns_server": "No-IP",
        "ddns_host": "home.example.test",
        "ddns_user": "me",
    },
    "tools_misc.html": {
        "hEnable": OFF,
        "upnp": OFF,
        "pptp_pt": OFF,
        "ipsec_pt": OFF,
        "multicast_pt": OFF,
    },
    "tools_admin.html": {
        "hEnable": ON,
        "ip": "198.51.100.0",
        "mask": "255.255.255.0",
        "port": "40000",
    },
    "st_log_settings.html": {"type1": True},
}

# Entered too, but never shown again.
SECRETS = {
    "h_wireless.html": dict.fromkeys(("wpapsk1", "wpapsk2"), "correct horse"),
    "h_wan.html": dict.fromkeys(("pass", "pass_v"), "3g-secret"),
    "adv_2g.html": dict.fromkeys(("pass", "pass_v"), "2g-secret"),
    "tools_ddns.html": {"ddns_pass": "ddns-secret"},
    "tools_admin.html": dict.fromkeys(("userPass1", "userPass2"), "user-secret"),
}

# Page, what is entered, the field that must get the complaint and the focus, and a part of it.
MISTAKES = [
    ("h_lan.html", {"ip": "192.168.0.256"}, "ip", "four numbers"),
    ("h_lan.html", {"ip": "192.168.0.255"}, "ip", "cannot have this address"),
    ("h_lan.html", {"mask": "255.0.255.0"}, "mask", "subnet mask"),
    ("h_dhcp.html", {"start_ip4": "200"}, "end_ip4", "below its start"),
    ("h_dhcp.html", {"static_ip4": "9"}, "mac1", "six pairs"),
    # As the router words its refusals: no pool or reservation that hands a PC no address of the LAN.
    # The refusal goes under the mask when the new address alone, with the old mask, keeps the pool.
    ("h_lan.html", {"mask": "255.255.255.252"}, "mask", "Move it on the DHCP page first."),
    ("h_lan.html", {"ip": "192.168.0.150", "mask": "255.255.255.128"}, "mask", "Move it on the"),
    ("h_lan.html", {"ip": "192.168.0.130", "mask": "255.255.255.128"}, "mask", "Move it on the"),
    ("h_dhcp.html", {"start_ip4": "1", "end_ip4": "1"}, "end_ip4", "other than the router address."),
    ("h_dhcp.html", {"static_ip4": "1", **MAC}, "static_ip4", "A reserved address must be"),
    ("adv_dmz.html", {"dmzEnable": ON, "dmzIP4": "1"}, "dmzIP4", "Invalid IP address"),
    # No static route leads to it: its traffic would go back out to the carrier.
    ("adv_virtual.html", {"name": "x", "ip": "10.1.2.3"}, "ip", "Invalid Private IP of LAN Server."),
    ("adv_virtual.html", {"name": "x", "ip": "192.168.0.255"}, "ip", "Invalid Private IP of LAN"),
    ("h_wireless.html", {"ssid": "é" * 17}, "ssid", "too long"),
    ("h_wireless.html", {"sec_type": "WPA-PSK"}, "wpapsk1", "8 to 63"),
    ("h_wireless.html", {"sec_type": "WEP", "key1": "12345678zz"}, "key1", "exactly 10"),
    ("tools_admin.html", {"admPass1": "one", "admPass2": "two"}, "admPass2", "do not match"),
    (
        "tools_time.html",
        {"time_type": "By hand", "day": "30", "mon": "February"},
        "day",
        "no such day",
    ),
    ("adv_perform.html", {"fragmentation": "257"}, "fragmentation", "even"),
    ("adv_appl.html", {"name": "x", "triPort1": "1", "pubPort": "9-8"}, "pubPort", "rising ranges"),
    ("adv_firewall.html", {"name": "x", "port1": "70000"}, "port1", "1 to 65535"),
    (
        "adv_filters.html",
        {"ip1": "*", "schd": "At set times", "hour1": "19"},
        "hour2",
        "before the start",
    ),
]


def test_a_new_owner_goes_through_the_wizard(board, owner):
    browser, first_window = owner.browser, owner.browser.current_window_handle
    owner.open("").press("Run Wizard")
    browser.switch_to.window(wait_for(lambda: set(browser.window_handles) - {first_window}).pop())
    wait_for(lambda: owner.texts("h1") == ["Welcome"], "the wizard")
    for answers in [
        {},
        {"pwd1": "n3w pass", "pwd2": "n3w pass"},
        {"time_zone": "UTC+8 Beijing, Singapore"},
        {
            "name": "roamer",
            "pass": "dial-me",
            "pass_v": "dial-me",
            "servername": "apn",
            "dial": "*99#",
        },
        {"ssid": "Boathouse", "auto_channel": False, "channel": "3"},
        {"en_type": "WPA-PSK", "wpapsk1": "river otters", "wpapsk2": "river otters"},
    ]:
        owner.fill(**answers).follow("Next")
    assert owner.follow("Restart") == "Setup is complete"
    board.wait_for_boot(2)

    wait_for(lambda: board.get("/", auth=("admin", "n3w pass")).status == 200, "the new password")
    assert board.get("/").status == 401
    assert board.router.read("/var/TZ") == "std-08:00\n"
    hostapd = board.router.read("/var/hostapd.conf")
    assert "ssid=Boathouse\n" in hostapd and "wpa_passphrase=river otters\n" in hostapd
    assert "iwconfig ath0 channel 3" in board.commands()
    assert {"roamer", "dial-me", "*99#"} <= set(board.router.read("/var/ppp/pap-secrets").split())


def test_every_form_shows_its_values_after_a_power_cycle(board, owner):
    for page, values in SETTINGS.items():
        assert owner.open(page).values(values) != values, page
        outcome = owner.apply(**values, **SECRETS.get(page, {}))
        assert outcome in ("Settings Saved", "restarted"), page
    # Applied again as shown, a form must keep the secret that its placeholder stands for.
    for page in SECRETS:
        assert owner.open(page).apply() in ("Settings Saved", "restarted"), page

    board.power_cycle()
    owner.log_in()
    record = board.router.record()
    for page, values in SETTINGS.items():
        assert owner.open(page).values(values) == values, page
        for secret in SECRETS.get(page, {}).values():
            assert secret.encode() + b"\0" in record and secret not in owner.browser.page_source


def test_wep_keys_follow_the_chosen_length_and_notation(board, owner):
    owner.open("h_wireless.html").fill(ssid="Old laptop", sec_type="WEP")
    owner.on_next_page(lambda: owner.fill(wep_key_len="128 bits"))
    # By keyboard, the page is rendered anew once the notation is chosen, not as the arrow moves.
    notation = owner.find("[name=wep_key_type]")
    owner.browser.execute_script("window.stays = true")
    notation.send_keys(Keys.DOWN)
    assert owner.browser.execute_script("return window.stays") is True
    owner.on_next_page(lambda: notation.send_keys(Keys.ENTER))
    assert owner.values(["wep_key_type"]) == {"wep_key_type": "Text"}
    owner.find("[name=wep_def_key][value='1']").click()
    assert owner.apply(auth_type="Shared key", key2="thirteen char") == "restarted"
    assert owner.apply() == "restarted"

    expected = {"ssid": "Old laptop", "auth_type": "Shared key", "wep_key_len": "128 bits"}
    assert owner.values(expected) == expected
    assert b"thirteen char" in board.router.record()
    assert "thirteen" not in owner.browser.page_source


def test_a_mistake_is_explained_beside_its_field_and_not_sent(owner):
    for page, values, culprit, complaint in MISTAKES:
        owner.open(page).fill(**values).press("Apply")
        assert owner.browser.current_url.endswith(page), values
        assert owner.browser.switch_to.active_element.get_property("name") == culprit, values
        assert complaint in owner.texts(f".field:has([name={culprit}]) .error")[0], values
    owner.press("Cancel")
    wait_for(lambda: not owner.texts(".error"), "the complaint to go")


def test_a_lan_refusal_goes_under_the_change_that_leaves_the_pool_out(board, owner, tmp_path):
    # A LAN of 128 addresses with its pool low in it: in the upper half the router loses the pool
    # under the old mask too, so the address is the change to undo.
    dhcp = {"dhcpsvr": 1, "start_ip4": 10, "end_ip4": 20, "lease": 86400}
    lan = {"ip": LAN_ADDRESS, "mask": "255.255.255.128", "domain": "", "dns_relay": 1}
    for boots, (form, fields) in enumerate([("h_dhcp", dhcp), ("h_lan", lan)], start=2):
        assert board.post(f"/{form}.cgi", fields).status == 200
        board.wait_for_boot(boots)
    for values, culprit in [
        ({"ip": "192.168.0.130"}, "ip"),
        ({"ip": "192.168.0.130", "mask": "255.255.255.192"}, "ip"),
        ({"ip": "192.168.0.30", "mask": "255.255.255.240"}, "mask"),
    ]:
        owner.open("h_lan.html").fill(**values).press("Apply")
        assert owner.browser.switch_to.active_element.get_property("name") == culprit, values
        shown = {name: owner.texts(f".field:has([name={name}]) .error") for name in ("ip", "mask")}
        assert shown == {"ip": [], "mask": [], culprit: [MOVE_DHCP_FIRST]}, values
        owner.browser.save_screenshot(tmp_path / f"{culprit}.png")
    assert board.boots() == 3


def test_the_restart_page_leads_back_to_the_router_at_its_new_address(board, pc1_browser):
    owner = Owner(pc1_browser, board, "http://192.168.0.1")
    owner.open("h_lan.html").fill(ip="192.168.0.9").follow("Apply")
    new_page = "http://192.168.0.9/h_lan.html"
    wait_for(lambda: pc1_browser.current_url == new_page, "the page at the new address")


def test_reset_and_load_ask_first_and_bring_the_settings_back(board, owner, tmp_path):
    dmz = SETTINGS["adv_dmz.html"]
    owner.open("adv_dmz.html").apply(**dmz)
    saved = tmp_path / "CONFIG.BIN"
    saved.write_bytes(
        board.get(owner.open("tools_system.html").button("Download").get_property("pathname")).body
    )

    owner.press("Restore factory settings").answer(False)
    assert owner.open("adv_dmz.html").values(dmz) == dmz
    assert owner.open("tools_system.html").press("Restore factory settings").agree() == "restarted"
    assert owner.open("adv_dmz.html").values(dmz) != dmz

    assert owner.open("tools_system.html").fill(file=saved).press("Load").agree() == "restarted"
    assert owner.open("adv_dmz.html").values(dmz) == dmz
    assert (
        "not a firmware file"
        in owner.open("tools_firmw.html").fill(file=saved).press("Upgrade").agree()
    )


def test_the_status_page_shows_and_steers_the_link(owner):
    def link_becomes(state):
        wait_for(lambda: owner.open("st_device.html").texts("#link") == [state], state)

    link_becomes("Connected")
    bars = "return frames[0].document.images[0].src"
    wait_for(lambda: "signal_0" not in owner.open("st_device.html").browser.execute_script(bars))
    assert owner.follow("Disconnect") == "Disconnecting"
    link_becomes("Disconnected")
    assert owner.follow("Connect") == "Connecting"
    link_becomes("Connected")
    assert (
        owner.open("do_connect.htm").carry_on(lambda: owner.press("Check now"))
        == "Connection Succeed."
    )
    owner.open("tools_misc.html").fill(ip=INTERNET_ADDRESS)
    assert f"from {INTERNET_ADDRESS}" in owner.carry_on(lambda: owner.press("Ping"))


def test_the_log_turns_its_pages_and_clears(board, owner):
    owner.open("st_log_settings.html").apply(type1=True)
    wait_for(lambda: board.router.pid("syslogd"), "syslogd")
    board.router.run("for n in $(seq 45); do logger '<i>line' $n; done")
    wait_for(lambda: "1/3" <= owner.open("st_log.html").texts("#position")[0], "three pages")
    assert not owner.button("Previous").is_enabled()
    owner.follow("Next")
    assert owner.texts("#position")[0].startswith("2/")
    owner.follow("Last")
    assert not owner.button("Next").is_enabled()
    assert any(line.endswith("<i>line 45") for line in owner.texts(".log td"))
    owner.press("Clear").on_next_page(lambda: owner.answer(True))
    assert not any("line" in line for line in owner.texts(".log td"))
