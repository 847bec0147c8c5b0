"""The reference interface's server, and its pages that work on files, logs and the flash."""

import re

import pytest
from reference_web import *
from test_web_tools import (
    MULTIPART,
    RUN_IMAGE_OFFSET,
    TRAILER_SIZE,
    firmware,
    multipart,
    short_firmware,
)
from virtual_router import BUILD, wait_for

pytestmark = pytest.mark.board(daemons=False)

SPOOL = "/var/run.bix"
FLASH_SIZE = 8 << 20


@pytest.fixture
def web(board):
    return Reference(board)


def upload(web, body, **options):
    return web.board.request("POST", "/goform/asp_upload", body, {"Content-Type": MULTIPART}, **options)


def restarts(web):
    return web.board.switch_log().count("restartSystem")


def test_the_interface_is_linked_into_webs():
    program = (BUILD / "image/bin/webs").read_bytes()
    assert b"asp_setRatio_qos\0" in program and b"There is no room for the upload" in program


def test_only_the_administrator_gets_anything_done(web):
    assert web.post("setUser", {"account": "owner", "password": "a:b"}).status == 302
    owner = ("owner", "a:b")
    dhcp_server, before = wait_for(lambda: web.router.pid("udhcpd")), web.router.record()
    (web.root / "user.asp").write_text("<% asp_user(account) %> <% asp_user(password) %>")

    for login in [None, ("admin", ""), ("user", ""), ("owner", ""), ("Owner", "a:b"), ("owner", "a:bc")]:
        for response in [web.board.get("/user.asp", auth=login), web.post("setNat", auth=login),
                         web.post("restart", auth=login), upload(web, bytes(200_000), auth=login)]:
            assert response.status == 401 and "requires a password" in response.text
            assert response.headers["WWW-Authenticate"].startswith("Basic ")
    web.expect_record(before)
    assert web.router.pid("udhcpd") == dhcp_server and not web.router.exists(SPOOL)

    web.post("setUser", {"account": "owner", "password": PLACEHOLDER}, auth=owner)
    assert web.board.get("/user.asp", auth=owner).text == f"owner {PLACEHOLDER}"
    assert "System restarting" in web.post("restart", auth=owner).text
    web.board.wait_for_boot(2)


def test_documents_come_only_from_the_web_root(web):
    (web.root / "sub").mkdir()
    (web.root / "sub/default.asp").write_text('a<% asp_flashGetString( "fwVer" ); %>b<%asp_flash()%>')
    (web.root / "plain.html").write_text("<% asp_user(account) %>")
    (web.root / "unknown.asp").write_text("<% system(reboot) %>")
    (web.root / "unclosed.asp").write_text("<% asp_upnp()")
    (web.root / "link").symlink_to("/etc/passwd")
    (web.board.live / "www-beside").write_text("outside")

    assert web.board.get("/").headers["Location"] == "/home.asp"
    assert web.board.get("/sub/").text == "a0.6.5-2b"
    assert web.board.get("/plain.html").text == "<% asp_user(account) %>"
    for path, status in {"/unknown.asp": 500, "/unclosed.asp": 500, "/link": 404, "/sub": 404, "/goform/asp_upnp": 404,
                         "/sub/../../www-beside": 404, "/%2e%2e/www-beside": 400}.items():
        assert web.board.get(path).status == status, path


def test_requests_that_name_no_session_log_zone_or_usable_account_change_nothing(web):
    before, saves = web.router.record(), web.saves()
    for form, fields in [("setDmz", {"ms": 2, "ip1": 1}), ("setAcl", {"ms": -1, "policy": 2}),
                         ("setEventLog", {"moduleId": 3, "smt": "Apply", "enable": 1}),
                         ("setTZ", {"submit": "Save / Time Sync", "timeZone": "01", "ntpServer1": "x"}),
                         ("setTZ", {"submit": "Save / Time Sync", "timeZone": "012+8"}),
                         # Names that Basic authentication cannot carry whole, or at all.
                         ("setUser", {"account": "ad:min", "password": "p"}),
                         ("setUser", {"account": "", "password": "p"}),
                         ("setUser", {"account": "a\tb", "password": "p"}),
                         ("setUser", {"account": "a" * 16, "password": "p"})]:
        assert web.post(form, fields).status == 400, form
    web.page("dmz(MS)")
    assert web.board.get("/page.asp?ms=1000").status == 400
    web.expect_record(before)
    assert web.saves() == saves


def test_only_the_upload_may_have_a_spooled_body(web):
    dhcp_server = wait_for(lambda: web.router.pid("udhcpd"))
    assert web.post("setNat", {"x": "y" * 32_000, "hwaccel": "on"}).status == 302
    assert web.post("setNat", {"x": "y" * 34_000}).status == 413
    assert web.router.record(NAT + 1, 1) == u8(1) and web.router.pid("udhcpd") == dhcp_server

    # Neither may reach kill(), where they mean whole groups of processes.
    web.router.run("echo 0 >/var/run/dnrd.pid; echo -1 >/var/run/no-ip2.pid")
    assert upload(web, multipart(bytes(40_000))).status == 400
    wait_for(lambda: not web.router.pid("udhcpd"), "the DHCP server to be stopped")
    assert web.board.get("/").status == 302 and not web.router.exists(SPOOL)


def test_a_very_large_buffer_costs_the_daemons(web):
    dhcp_server = wait_for(lambda: web.router.pid("udhcpd"))
    for size, stops, announcements in [(262_144, 0, 0), (262_145, 1, 0), (524_289, 2, 1)]:
        (web.root / "large.asp").write_bytes(b"x" * size)
        assert len(web.board.get("/large.asp").body) == size
        console = web.board.console()
        assert console.count(f"pid1 {dhcp_server}\n") == stops
        assert re.findall(r"^size (\d+ \w+)$", console, re.MULTILINE) == ["524289 80001"] * announcements


def test_firmware_is_checked_before_it_is_written(web, firmware):
    flash = web.board.flash.read_bytes()
    for body in [multipart(firmware[:-1] + b"?"), multipart(b"junk" + firmware), multipart(firmware)[:-20]]:
        response = upload(web, body)
        assert response.status == 400 and "Upload Fail" in response.text
    # A body from before is not taken for this request's.
    web.router.write(SPOOL, multipart(firmware))
    assert upload(web, multipart(b"small")).status == 400
    assert web.board.flash.read_bytes() == flash and restarts(web) == 0

    assert "System restarting" in upload(web, multipart(firmware)).text
    web.board.wait_for_boot(2)
    image = firmware[:-TRAILER_SIZE]
    assert web.board.flash.read_bytes()[RUN_IMAGE_OFFSET:][: len(image)] == image


def test_a_short_image_is_written_as_it_is(web, short_firmware):
    assert "System restarting" in upload(web, multipart(short_firmware)).text
    web.board.wait_for_boot(2)
    image = short_firmware[:-TRAILER_SIZE]
    assert web.board.flash.read_bytes()[RUN_IMAGE_OFFSET:].startswith(image + b"\xff" * TRAILER_SIZE)
    # In the reference interface's own words, which do not tell where the request's file ended.
    console = web.board.console()
    assert f"Upload Firmsize {len(image)} \n" in console and "Start Flash Writing  \n" in console
    assert "end:" not in console


def test_a_failing_flash_is_reported_and_nothing_restarts(web, firmware):
    web.post("setLan", octets("lanip_", "10.0.0.1"))
    web.patch({UPNP: u32(7)})
    before = web.router.record()
    web.board.sim("flash-fault", "--erase-timeout")
    for response in [web.post("setStaticWizard"), web.post("systemDefault"), upload(web, multipart(firmware))]:
        assert response.status == 500 and "flash" in response.text
    web.expect_record(before)
    assert web.post("setUpnp", {"enable": 0}).status == 500
    web.expect_record(before)
    assert web.post("setUdpBlocking").status == 500
    assert "Update failed" in web.post("setFlash", {"so": "0x40000", "co": "x"}).text
    assert restarts(web) == 0

    web.board.sim("flash-fault")
    assert "http://192.168.0.1/status.asp" in web.post("systemDefault").text
    web.board.wait_for_boot(2)
    web.router.run(["load-settings"])
    assert web.router.record(UPNP, 4) != u32(7)


def test_a_flash_patch_changes_only_its_bytes(web):
    expected = bytearray(web.board.flash.read_bytes())
    date = u16(2031) + u8(2, 3, 4, 5, 6)
    for offset, content, stored in [("0x20008", "".join(f"%{byte:02x}" for byte in date), date),
                                    (str(0x3FFFF), "%41B%00", b"AB\0")]:
        report = web.post("setFlash", {"so": offset, "co": content}).text
        assert f"co={stored.hex('-')}-<BR>" in report and report.endswith("Update OK")
        expected[int(offset, 0) : int(offset, 0) + len(stored)] = stored
    assert web.page("flashGetString(fwDate)") == "2031/02/03 04:05:06"

    for offset, content, answer in [("0xFFFFFFFF", "ab", "FAILED"), ("0x100000010", "a", "FAILED"), ("-1", "a", "FAILED"),
                                    (FLASH_SIZE - 1, "ab", "FAILED"), (NASTY, "a", NASTY_ESCAPED),
                                    ("", "a", "is NULL"), ("16", "", "is NULL"), ("16", "a%4", "is NULL"),
                                    # An escape that is not hexadecimal writes no byte of its own.
                                    ("16", "a%zz", "is NULL"), ("16", "%4g", "is NULL")]:
        assert answer in web.post("setFlash", {"so": offset, "co": content}).text
    assert web.board.flash.read_bytes() == expected


def test_status_items(web):
    web.patch({WAN + 4: ip("10.0.0.2", "255.0.0.0", "10.0.0.1", "10.0.0.3"), DHCPC: u32(1) + u8(2, 0, 0, 0, 0, 10)})
    web.expect_items({
        "flashGetCfgParam(lan11)": "192.168.0.1", "flashGetCfgParam(lan11, more)": "",
        "flashGetIpElement(lan112)": "168", "flashGetIpElement(mask211)": "255", "flashGetIpElement(dn4)": "3",
        "flashGetCloneMac(cmac6)": "0A", "flashGetCloneMac(cmacValid)": "checked", "flashGetString(ldVer)": "1.0.4",
        "flashGetString(wanMac)": web.router.record(WAN + 36, 6).hex(":").upper(), "flashGetString(wanpppoe)": "   ",
        "getWanAddress(wanip)": "", "statusExtended()": "", "webcam(exist)": "0", "dmz(ms)": ""})
    assert "value=8 checked>Accerelated" in web.page("flashGetString(3g)")
    rows = "".join(web.show(*(f"flashGetString({item})" for item in ("wanunnumbered", "pptpl2tp", "dhcpl2tp"))))
    assert re.findall(r"value=(\d) +>(\w+)", rows) == [
        ("3", "Wirespeed"), ("5", "Accerelated"), ("6", "Accelerated"), ("7", "Accerelated")]
    assert "Port 4</td><td bgColor=#ddeeff>Link is Up. 100Mbps, full- duplex" in web.page("getWanPortStatus()")
    assert "Port 0</td><td bgColor=#ddeeff>Link is down. No cable detected" in web.page("getLanPortStatus()")

    for connection_type, state, gateway in [(0, 0, "10.0.0.1"), (1, 2, "0.0.0.0"), (3, 3, "10.0.0.1"), (5, 3, "0.0.0.0")]:
        web.patch({CONNECTION_TYPE: u32(connection_type), PPPOE + 5: u8(state)})
        assert web.page("getWanAddress(gateway)") == gateway

    web.patch({CONNECTION_TYPE: u32(4), PPPOE: u8(1, 1), PPPOE + 12: ip("10.1.0.1"),
               PPPOE1: u8(1, 0, 0, 0, 0, 3), PPPOE1 + 12: ip("10.2.0.1", "255.255.0.0")})
    assert web.page("getWanAddress(wanip)") == "10.1.0.1"
    words = re.sub("<.*?>|&nbsp;", " ", web.page("statusExtended()")).split()
    assert " ".join(words) == ("Dial State Connected [ Default ] IP Address 10.2.0.1 Subnet Mask 255.255.0.0 "
                               "Dial State Connected [ 1 ]")
    web.patch({PPPOE: u8(0)})
    selector, session = web.show("dmz(ms)", "dmz(MS)")
    assert re.findall("<option.*?/option>", selector) == ["<option value=1 selected>PPPoE 1</option>"] and session == "1"

    web.board.set_clock("2030-01-31 20:00")
    web.post("setTZ", {"submit": "Save / Time Sync", "timeZone": "031+09:00"})
    assert re.fullmatch(r"Fri Feb  1 05:\d\d:\d\d 2030\n \(GMT \+09:00\)", web.page("TZ2(dateTime)"))
    assert web.router.read("/var/TZ") == "std-09:00\n"


def test_buttons_and_key_verdicts_follow_the_record(web):
    for connection_type, state, call, disabled in [
        (5, {PPTP + 83: u8(0)}, "pptpWizard", []), (5, {PPTP + 83: u8(4)}, "pptpWizard", ["Dial", "Hang Up"]),
        (7, {L2TP + 83: u8(5)}, "l2tpWizard", []), (7, {}, "dhcpL2tpWizard", ["Dial"]),
        (6, {}, "dhcpL2tpWizard", ["Dial", "Hang Up"]), (1, {}, "pppoe", []), (1, {PPPOE + 5: u8(2)}, "pppoe", ["Dial"]),
    ]:
        web.patch({CONNECTION_TYPE: u32(connection_type), **state})
        assert re.findall(r'value="([\w ]+)" disabled', web.page(f"{call}(submit)")) == disabled
    assert "URL=wanpptp.asp" in web.page("pptpWizard(autoRefresh)") and "URL=pppoe.asp" in web.page("pppoe()")

    for kind, size, verdict in [(1, 10, "accepted(10 hex"), (2, 10, "Should be 26"), (3, 7, "invalid(7 digits)"),
                                (3, 63, "Passphrase accepted"), (4, 64, "accepted(64 hex")]:
        web.patch({WLAN + 82: u8(kind), WLAN + 464: slot("k" * size, 68)})
        assert verdict in web.page("wlanSecurity(keyType0)")


def test_ping(web):
    for target in ["-c9", "a b", "a;reboot", "x\r\nSet-Cookie: y"]:
        response = web.post("setPing", {"pingstr": target})
        assert re.fullmatch(r"/ping.asp\?pingstr=[-\w%]+", response.headers["Location"])
    web.expect_items({"ping(response)": "&lt;Empty&gt;", "ping(pingstr)": "&lt;i&gt;"}, "pingstr=<i>")
    web.post("setPing", {"pingstr": "127.0.0.1"})
    wait_for(lambda: "--END--" in web.router.read("/var/run/ping.txt") and not web.router.exists("/var/run/ping.pid"))
    assert [command for command in web.board.commands() if command.startswith("ping")] == ["ping -f -c 4 127.0.0.1"]
    assert "4 packets received" in web.page("ping(response)") and not web.router.exists("/var/run/ping.txt")

    web.router.run("touch /var/run/ping.pid")
    looks = web.show(*["ping(refresh)", "ping(response)"] * 19, "ping(enable)", query='pingstr="')
    assert looks[0].endswith('URL=ping.asp?pingstr=%22">')
    assert looks[1::2] == ["Pinging..."] * 18 + ["Destination Unreachable"] and looks[-1] == ""
    web.router.write("/var/run/ping.txt", f"{NASTY}\nunfinished")
    assert web.page("ping(response)") == NASTY_ESCAPED + "<BR>"


def test_leases_are_awaited_and_names_escaped(web):
    web.post("dhcpServerAdvance")
    web.router.write("/var/leases", f"02:00 10.0.0.2 {NASTY}\n02:01 10.0.0.3\n@@\nafter the end\n")
    web.router.start("rm -f /var/dhcps_client; trap 'usleep 100000; cp /var/leases /var/dhcps_client' USR2;"
                     "echo $$ >/var/run/udhcpd.pid; while :; do sleep 1000 & wait; done")
    wait_for(lambda: web.router.pid("udhcpd"))
    cells = re.findall("ddeeff>(.*?)</td>", web.page("dhcpServerLeaseList()"))
    assert cells == ["02:00", "10.0.0.2", NASTY_ESCAPED, "02:01", "10.0.0.3", " "]
    assert not web.router.exists("/var/dhcps_client")

    web.router.write("/var/run/no-ip2.conf", "u=x&h[]=<a>&h[]=b")
    assert web.page("ddns(hosts)") == "&lt;a&gt;<BR>b"


def test_event_logs(web):
    def log_lines(query):
        return re.findall("<small>(.+?)</small>", web.page("eventLog()", query))

    def saved(module):
        assert web.post("setEventLog", {"smt": "Save", "moduleId": module, "ms": 1}).headers["Location"] == "/system.log"
        return web.board.get("/system.log")

    kernel = next(web.board.live.rglob("log_module"))
    memory = next(file for file in web.board.live.rglob("*memory*") if file.is_file())

    def fill_acl_ring(size, start, end, text):
        with open(memory, "r+b") as file:
            file.seek(int(kernel.read_text().split()[1], 16))
            file.write(u32(size, start, end) + text)

    records = b"1<one>\r\n\0" b"0zero\n\0" b"xall\n\0"
    fill_acl_ring(len(records) + 1, 4, 3, records[-3:] + b"?" + records[:-3])
    assert "Clear" not in web.page("eventLog()", "action=acl&ms=1")
    web.post("setEventLog", {"smt": "Apply", "moduleId": 2, "ms": 1, "enable": 1})
    assert log_lines("action=aclx&ms=1") == ["&lt;one&gt;", "all"]
    assert saved(2).body == b"Event Log:\r\n\r\n<one>\r\r\nall\r\n"
    assert "&lt;i&gt;" in web.page("eventLog()", "action=<i>")

    web.post("setEventLog", {"smt": "Clear", "moduleId": 2})
    assert log_lines("action=acl&ms=1") == []
    fill_acl_ring(1 << 30, 0, len(records), records)
    assert log_lines("action=acl&ms=1") == []
    kernel.unlink()
    assert saved(2).status == 404

    web.post("setEventLog", {"smt": "Apply", "moduleId": 1})
    web.post("setEventLog", {"smt": "Apply", "moduleId": 1, "enable": 1})
    wait_for(lambda: web.router.run("logger hello", check=False) and any("hello" in line for line in log_lines("")))


def test_the_generated_scripts_run_in_a_browser(web, browser):
    def open_page(template, query=""):
        (web.root / "page.asp").write_text(template)
        browser.get(web.board.url.replace("//", "//admin:@") + f"/page.asp?{query}")

    def run(script):
        return browser.execute_script("var alerts = []; window.alert = text => alerts.push(text);" + script)

    open_page("<script><% asp_specialApplication(JS) %></script><form name=f><% asp_specialApplication(content) %></form>")
    assert run("""f.e01.checked = f.e08.checked = true; f.ot01.value = 0; f.ot08.value = 1;
                  f.os01.value = 100; f.of01.value = 200; f.os08.value = 150; f.of08.value = 1000;
                  var apart = checkRange(); f.ot08.value = 0; return [apart, checkRange(), alerts]""") == [
        True, False, ["Trigger port range overlap!"]]

    open_page("<% asp_serverPort() %>")
    assert run("""var f = spform; f.wps20.value = 90; f.wpf20.value = 80; f.sp20.value = 5; changeRange(3);
                  return [f.wps20.value, f.wpf20.value, f.spf20.value]""") == ["80", "90", "15"]

    open_page("<% asp_pppoe() %>", "pppoeType=4")
    disabled, alerts = run("""var f = formname; f.lanType1.value = 1; lanTypeChange1();
        f.silentTimeout1.value = 5; f.demand1.checked = false; f.autoReconnect1.checked = true; changeSilentTimeout1();
        return [[f.unnumberedIpAddr14.disabled, f.destnet14.disabled], alerts]""")
    assert (disabled, alerts) == ([False, True], ["Multiple PPPoE 1: Silent timeout can't run with auto reconnect on."])

    open_page("<html><head><% asp_rateLimit() %>")
    assert run("return [rateLimit_Form.apply_entry15.disabled, rateLimit_Form.proto15.length]") == [True, 3]
