"""Logons, overrides and reports, from the PCs to webs, and what the proxy makes of them."""

import configparser
import hashlib
import random
import re
import socket
import struct
import urllib.parse

import pytest
from parental import ADULT, AGENT, GAMES, PARENTAL_SETTINGS, SITE, Parental, verdict
from selenium.webdriver.common.by import By
from selenium.webdriver.support.select import Select
from traffic import PPP_ADDRESS, wait_for_call
from virtual_router import LAN_ADDRESS, wait_for

ENDPOINTS = ("bv_GetRouterInfo", "bv_GetRouterBuild", "bv_GetReport", "bvLogon", "bvLogout")
LISTS = ("M", "T", "S", "N", "AS", "AP")
COUNTS = "&MSPATCH_COUNT=1&TROJAN_COUNT=2&NETSHARE_COUNT=3&AVSOFT_COUNT=4&SPYWARE_COUNT=5&SCAN_DATE=6"
REQUEST_LIMIT = 81920
PARENT, CHILD = hashlib.md5(b"parent").hexdigest(), hashlib.md5(b"child").hexdigest()


def head(endpoint, length):
    return f"POST /brisvane/{endpoint}.cgi HTTP/1.0\r\nContent-Length: {length}\r\n\r\n".encode()


def post(endpoint, body):
    return head(endpoint, len(body)) + body


def finish(connection, data):
    """Sends the bytes, closes the sending half and returns all that comes back."""
    with connection:
        connection.sendall(data)
        connection.shutdown(socket.SHUT_WR)
        return b"".join(iter(lambda: connection.recv(65536), b""))


def report(pc):
    response = pc.post("/brisvane/bv_GetReport.cgi", {"action": "get"}, auth=None)
    assert response.headers["Content-Type"] == "application/x-security-report"
    sections = configparser.ConfigParser(interpolation=None, delimiters="=")
    sections.optionxform = str
    sections.read_string(response.text)
    return sections


def wait_to_show(browser, text):
    wait_for(lambda: text in browser.page_source, f"{text!r} in the browser")


def submit(browser, password, **choices):
    for name, label in choices.items():
        Select(browser.find_element(By.NAME, name)).select_by_visible_text(label)
    browser.find_element(By.NAME, "passwd").send_keys(password)
    browser.find_element(By.NAME, "submit").click()


def shown(browser, site):
    browser.get(f"http://{site}/")
    return verdict(browser.page_source)


def test_the_parents_password_opens_a_blocked_site_until_the_time_is_up(new_board, new_browser):
    parental = Parental(new_board()).power_on(speed=10)
    board = parental.board
    board.pc2.lease()
    browser = new_browser(board.pc1)
    url = f"http://{ADULT}/?a=1&b='2'"
    browser.get(url)
    asked_for = browser.current_url

    submit(browser, "wrong")
    wait_to_show(browser, "The password is incorrect.")
    assert "Pornography" in browser.find_element(By.CLASS_NAME, "reason").text
    assert parental.requests_to(ADULT) == []

    board.set_clock("2030-01-01 12:00")
    submit(browser, "parent", valid_time="2 hours")
    wait_to_show(browser, f"Welcome to {ADULT}")
    assert browser.current_url == asked_for
    assert parental.visit(ADULT, pc=board.pc2) == "blocked"

    board.set_clock("2030-01-01 13:30")
    assert shown(browser, ADULT) == "site"
    board.set_clock("2030-01-01 14:15")
    assert shown(browser, ADULT) == "blocked"


def test_a_child_logs_on_and_out_and_the_other_pc_is_left_as_it_was(new_board, new_browser):
    parental = Parental(new_board()).power_on(
        speed=10, per_user_setting=1, idle_timeout=86400, user1_name="little Jo"
    )
    board = parental.board
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    board.pc2.lease()
    browser = new_browser(board.pc1)
    assert shown(browser, SITE) == "login"

    submit(browser, "parent", username="little Jo")
    wait_to_show(browser, "Login Error")
    submit(browser, "child", username="little Jo")
    wait_to_show(browser, f"Welcome to {SITE}")
    assert parental.visit(SITE, pc=board.pc2) == "login"

    digest = hashlib.md5(b"parent").hexdigest()
    form = {"from": "dashboard_peruser", "username": "parent", "passwd": digest, "valid_time": 0}
    assert board.pc2.post("/brisvane/bvLogon.cgi", form, auth=None).text == "OK"
    assert shown(browser, GAMES) == "blocked"
    statistics = report(board.pc1)
    assert statistics["URL_FILTER_STATISTIC"]["CurrentUser"] == "little Jo"
    assert int(statistics["FILTER_USER_1_CAT_19"]["BlockTimes"]) > 0

    browser.find_element(By.NAME, "LogoutButton").click()
    wait_to_show(browser, "Controls Activated.")
    assert shown(browser, SITE) == "login"
    assert parental.visit(GAMES, pc=board.pc2) == "site"

    # A full access account opens what the child's is denied.
    submit(browser, "child", username="little Jo")
    wait_to_show(browser, f"Welcome to {SITE}")
    assert shown(browser, GAMES) == "blocked"
    submit(browser, "parent", username="parent")
    wait_to_show(browser, f"Welcome to {GAMES}")


def test_a_put_that_is_not_taken_says_what_to_do(board):
    # Without parental controls no PC is ever checked; a router that never answers is another case,
    # and so is a PC without a router.
    board.pc1.lease()
    for route, said in [
        (None, "started with `qm7sim up --parental FILE`"),
        ("replace default via 192.168.0.2", "the router at 192.168.0.2 did not answer: "),
        ("del default", "this PC has no router to report to"),
    ]:
        if route:
            board.pc1.run(["ip", "route", *route.split()])
        put = board.pc1.run([AGENT, "--put"], check=False)
        assert (put.status, put.stderr) == (1, b"") and said in put.text, route


def test_an_agents_answer_and_its_scan_reach_the_report(parental):
    board = parental.board
    board.pc1.start([AGENT, "--name", "den"])
    board.wait_for_console("security-agent: listening")
    wait_for(lambda: board.router.pid("bvdp"), "bvdpd")
    assert report(board.pc1)["Network Report"]["ClientCount"] == "0"
    refused = board.pc1.run([AGENT, "--put"], check=False)
    assert refused.status == 1 and "Start this agent without --put, browse" in refused.text

    parental.visit(SITE)
    wait_for(lambda: report(board.pc1).get("Client_Report_0", "HostName") == "den", "the answer")

    board.pc1.run([AGENT, "--name", "the den", "--put", "M=KB1:Kernel fix", "M=Shell", "AS=7:A&V"])
    board.pc2.lease()
    client = dict(report(board.pc2)["Client_Report_0"])
    assert int(client.pop("ScanDate")) > 0
    assert {key: value for key, value in client.items() if value != "0"} == {
        "IP": board.pc1.lease(),
        "HostName": "the den",
        "MAC": "02-00-00-00-01-01",
        **{"M_id_0": "KB1", "M_n_0": "Kernel fix", "M_n_1": "Shell", "M_c": "2", "M_rc": "2"},
        **{"AS_id_0": "7", "AS_n_0": "A&V", "AS_c": "1", "AS_rc": "1"},
    }


def session_of(pc):
    """What the report tells a PC of its own session."""
    section = report(pc)["URL_FILTER_STATISTIC"]
    return section["CurrentUser"], section["SuperUser"]


def dashboard_logon(pc, valid_time, username=None):
    """A parent's override, or with `username` that account's logon, for `valid_time` seconds."""
    password = b"parent" if username in (None, "parent") else b"child"
    form = {"from": "dashboard_peruser" if username else "dashboard_perrouter"}
    form.update(username=username or "", passwd=hashlib.md5(password).hexdigest())
    form["valid_time"] = valid_time
    return pc.post("/brisvane/bvLogon.cgi", form, auth=None).text


def test_a_pc_files_its_scan_and_exception_only_under_its_own_address(parental):
    board = parental.board
    addresses = {board.pc1: board.pc1.lease(), board.pc2: board.pc2.lease()}
    others = {board.pc1: addresses[board.pc2], board.pc2: addresses[board.pc1]}

    def file(pc, address, action):
        form = {"action": action, "IP": address, "HostName": pc.name, "MAC": pc.mac}
        form.update({"CHK": "NOSEE"} if action == "chk" else urllib.parse.parse_qsl(COUNTS))
        return pc.post("/brisvane/bv_GetReport.cgi", form, auth=None).text

    for pc, own in addresses.items():
        lookalikes = (f"{own}.0", own.replace(".", ".0", 1), f" {own}")
        for address in (others[pc], "10.9.9.9", "", *lookalikes):
            assert file(pc, address, "chk") == "SetException FAIL\r\n\r\n", (pc.name, address)
    assert report(board.pc1)["Network Report"]["ClientCount"] == "0"

    for pc, own in addresses.items():
        assert file(pc, own, "chk") == "SetException SUCCESS\r\n\r\n"
        assert file(pc, others[pc], "put") == "SetVA FAIL\r\n\r\n"
        assert file(pc, own, "put") == "SetVA SUCCESS\r\n\r\n"
    sections = report(board.pc2)
    clients = [sections[f"Client_Report_{place}"] for place in range(2)]
    assert {(client["IP"], client["MAC"], client["HostName"]) for client in clients} == {
        (own, pc.mac.replace(":", "-").upper(), pc.name) for pc, own in addresses.items()
    }


def test_the_report_shows_a_session_only_while_the_filter_honours_it(new_board):
    parental = Parental(new_board()).power_on(speed=10)
    board = parental.board
    board.pc2.lease()
    board.set_clock("2030-01-01 12:00")
    assert dashboard_logon(board.pc1, 300) == dashboard_logon(board.pc2, 0) == "OK"
    assert session_of(board.pc1) == session_of(board.pc2) == ("", "1")

    board.set_clock("2030-01-01 13:00")
    assert (session_of(board.pc1), session_of(board.pc2)) == (("", "0"), ("", "1"))
    assert parental.visit(ADULT) == "blocked"
    assert parental.visit(ADULT, pc=board.pc2) == "site"

    # With accounts: an override, a timed logon and one that goes idle.
    parental.reload(per_user_setting=1, idle_timeout=600)
    wait_for(lambda: report(board.pc1)["URL_FILTER_STATISTIC"]["PerUser"] == "1", "accounts")
    board.set_clock("2030-01-01 14:00")
    assert dashboard_logon(board.pc1, 300) == dashboard_logon(board.pc1, 300, "child") == "OK"
    form = {"from": "user", "username": "parent", "passwd": hashlib.md5(b"parent").hexdigest()}
    assert "Logon successful." in board.pc2.post("/brisvane/bvLogon.cgi", form, auth=None).text
    assert (session_of(board.pc1), session_of(board.pc2)) == (("child", "0"), ("parent", "0"))

    board.set_clock("2030-01-01 15:00")  # pc2's endless override counts for nothing here.
    assert (session_of(board.pc1), session_of(board.pc2)) == (("", "0"), ("", "0"))
    assert parental.visit(SITE) == parental.visit(SITE, pc=board.pc2) == "login"
    assert dashboard_logon(board.pc2, 0, "parent") == "OK"
    board.set_clock("2030-01-02 15:00")
    assert session_of(board.pc2) == ("parent", "0")
    assert parental.visit(SITE, pc=board.pc2) == "site"


def logon(pc, **form):
    return pc.post("/brisvane/bvLogon.cgi", form, auth=None).text


def logout(*pcs):
    for pc in pcs:
        assert pc.get("/brisvane/bvLogout.cgi", auth=None).status == 200


def test_the_report_shows_an_account_or_override_only_where_the_filter_applies_it(new_board):
    parental = Parental(new_board()).power_on(speed=10)
    board = parental.board
    pc1, pc2 = board.pc1, board.pc2
    pc2.lease()
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    override = {"from": "superuser", "passwd": PARENT, "valid_time": 3600}
    child = {"from": "user", "username": "child", "passwd": CHILD}

    # Each mode: what a PC without a logon sees of ADULT, then logons and what follows them.
    per_user = {"per_user_setting": 1}
    for changes, unknown, steps in (
        ({}, "blocked", (
            (pc1, override, ("", "1"), {ADULT: "site"}),
            (pc2, child, ("", "0"), {GAMES: "site", ADULT: "blocked"}),
        )),
        (per_user, "login", (
            (pc1, override, ("", "0"), {ADULT: "login"}),
            (pc1, child, ("child", "0"), {ADULT: "blocked", GAMES: "blocked"}),
        )),
        ({"url_filter_enable": 0}, "site", (
            (pc1, override, ("", "0"), {ADULT: "site"}),
            (pc2, child, ("", "0"), {GAMES: "site", ADULT: "site"}),
        )),
    ):
        parental.reload(**changes)
        logout(pc1, pc2)
        wait_for(lambda: parental.visit(ADULT, pc=pc2) == unknown, f"the filter with {changes}")
        for pc, form, session, verdicts in steps:
            assert "Logon successful." in logon(pc, **form)
            assert session_of(pc) == session, (changes, form)
            assert {site: parental.visit(site, pc=pc) for site in verdicts} == verdicts, form

    # An account that the settings no longer have is the filter's no more.
    parental.reload(**per_user)
    logout(pc1)
    assert "Logon successful." in logon(pc1, **child)
    wait_for(lambda: session_of(pc1) == ("child", "0"), "the accounts")
    parental.reload(**per_user, user1_name="grown up")
    wait_for(lambda: session_of(pc1) == ("", "0"), "the account to go")
    assert parental.visit(SITE) == "login"


def test_an_account_whose_name_the_login_list_cuts_can_log_on(new_board, new_browser):
    whole = "the youngest of all the children here"
    listed = whole[:32]
    parental = Parental(new_board()).power_on(
        speed=10, per_user_setting=1, idle_timeout=86400, user1_name=whole
    )
    board = parental.board
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    board.pc2.lease()
    browser = new_browser(board.pc1)
    assert shown(browser, SITE) == "login"
    names = [option.text for option in Select(browser.find_element(By.NAME, "username")).options]
    assert names == ["parent", listed]

    submit(browser, "child", username=listed)
    wait_to_show(browser, f"Welcome to {SITE}")
    assert shown(browser, GAMES) == "blocked"
    assert session_of(board.pc1) == (listed, "0")

    assert dashboard_logon(board.pc2, 0, listed + "?") == "ERROR=7"
    assert dashboard_logon(board.pc2, 0, whole) == "OK"
    assert session_of(board.pc2) == (listed, "0")
    assert parental.visit(GAMES, pc=board.pc2) == "blocked"
    assert parental.visit(SITE, pc=board.pc2) == "site"


# Pairs of account names that a form or the login list could mix up: the parent's account first,
# which blocks nothing, then the child's, which blocks games.
LOOKALIKE_NAMES = (("a b", "a+b"), ("D" * 32 + "1", "D" * 32 + "2"), ("C" * 32, "C" * 32 + "X"))
ACCOUNTS = {"per_user_setting": 1, "idle_timeout": 86400}


def test_every_account_logs_on_from_its_own_entry_in_the_login_list(new_board, new_browser):
    parental = Parental(new_board()).power_on(speed=10, **ACCOUNTS)
    board = parental.board
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    browser = new_browser(board.pc1)

    def login_list():
        """The names that the login page offers, once the browser is shown it."""
        if shown(browser, SITE) != "login":
            return None
        return [option.text for option in Select(browser.find_element(By.NAME, "username")).options]

    for names in LOOKALIKE_NAMES:
        parental.reload(**ACCOUNTS, user0_name=names[0], user1_name=names[1])
        listed = [name[:32] for name in names]
        for entry, password, games in ((0, "parent", "site"), (1, "child", "blocked")):
            logout(board.pc1)
            wait_for(lambda: login_list() == listed, f"the login list of {names}")
            Select(browser.find_element(By.NAME, "username")).select_by_index(entry)
            browser.find_element(By.NAME, "passwd").send_keys(password)
            browser.find_element(By.NAME, "submit").click()
            wait_to_show(browser, f"Welcome to {SITE}")
            assert session_of(board.pc1) == (listed[entry], "0")
            assert shown(browser, GAMES) == games, names[entry]


def test_a_posted_name_is_decoded_once_and_the_password_picks_among_alike_names(new_board):
    parental = Parental(new_board()).power_on(speed=10, **ACCOUNTS)
    board, pc = parental.board, parental.board.pc1
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    done, wrong = "Logon successful.", "The password for the selected user is incorrect."
    unknown = "Internal Error: 7"
    d, c = "D" * 32, "C" * 32

    # The name as curl posts it, the password, the answer, the report's user, and games.
    for names, cases in (
        (LOOKALIKE_NAMES[0], (
            ("a+b", PARENT, done, "a b", "site"),
            ("a%20b", PARENT, done, "a b", "site"),
            ("a%2Bb", CHILD, done, "a+b", "blocked"),
            ("a%2bb", CHILD, done, "a+b", "blocked"),
            ("a+b", CHILD, wrong, "", "login"),
            ("a%252Bb", CHILD, unknown, "", "login"),
        )),
        (LOOKALIKE_NAMES[1], (
            (d, PARENT, done, d, "site"),
            (d, CHILD, done, d, "blocked"),
            (d + "2", CHILD, done, d, "blocked"),
            (d + "2", PARENT, wrong, "", "login"),
        )),
        (LOOKALIKE_NAMES[2], (
            (c, PARENT, done, c, "site"),
            (c, CHILD, done, c, "blocked"),
            (c + "X", PARENT, wrong, "", "login"),
        )),
    ):
        parental.reload(**ACCOUNTS, user0_name=names[0], user1_name=names[1])
        wait_for(lambda: report(pc)["FILTER_USER_1"]["Username"] == names[1][:32], "the accounts")
        for name, digest, answer, user, games in cases:
            logout(pc)
            body = f"from=user&username={name}&passwd={digest}"
            page = parental.curl(f"http://{LAN_ADDRESS}/brisvane/bvLogon.cgi", "--data", body)
            assert answer in page, name
            assert (session_of(pc)[0], parental.visit(GAMES)) == (user, games), (name, digest)


def test_a_logon_that_the_mode_ignores_changes_nothing_that_the_filter_applies(new_board):
    parental = Parental(new_board()).power_on(speed=10, **ACCOUNTS)
    board = parental.board
    pc1, pc2 = board.pc1, board.pc2
    pc2.lease()
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    timed_child = {"from": "useroverride", "username": "child", "passwd": CHILD, "valid_time": 300}

    # With accounts: a parent's override, which the filter ignores here, cannot lengthen a session.
    for pc in (pc1, pc2):
        assert "Logon successful." in logon(pc, **timed_child)
    assert dashboard_logon(pc1, 0) == "OK"
    assert "Logon successful." in logon(pc2, **{"from": "superuser", "passwd": PARENT, "valid_time": 0})
    assert session_of(pc1) == session_of(pc2) == ("child", "0")
    board.set_clock("2030-01-01 12:06")
    assert session_of(pc1) == session_of(pc2) == ("", "0")
    assert parental.visit(SITE) == parental.visit(SITE, pc=pc2) == "login"

    # With one policy for all: a child's logon, which the filter ignores here, cannot end or
    # shorten the parent's override.
    parental.reload()
    logout(pc1, pc2)
    wait_for(lambda: parental.visit(ADULT, pc=pc2) == "blocked", "one policy for all")
    assert dashboard_logon(pc1, 0) == dashboard_logon(pc2, 0) == "OK"
    assert dashboard_logon(pc1, 86400, "child") == "OK"
    assert "Logon successful." in logon(pc1, **{**timed_child, "valid_time": 60})
    assert session_of(pc1) == session_of(pc2) == ("", "1")
    assert parental.visit(ADULT) == parental.visit(ADULT, pc=pc2) == "site"
    board.set_clock("2030-01-03 12:00")
    assert session_of(pc1) == session_of(pc2) == ("", "1")
    assert parental.visit(ADULT) == parental.visit(ADULT, pc=pc2) == "site"


def login_list(parental):
    """The names that the login page offers pc1; nothing when it is shown none."""
    page = parental.curl(f"http://{SITE}/")
    if verdict(page) != "login":
        return None
    return re.findall(r'<option value="[^"]*">([^<]*)</option>', page)


def test_an_account_that_the_filter_leaves_out_cannot_log_on(new_board):
    parental = Parental(new_board()).power_on(speed=10, **ACCOUNTS)
    board = parental.board
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    user = {"from": "user", "username": "child", "passwd": CHILD}
    dashboard = {**user, "from": "dashboard_peruser", "valid_time": 0}

    for change in ({"user1_status": 2}, {"user1_status": -1}, {"user1_catetory_preset": 9}):
        parental.reload(**ACCOUNTS, **change)
        logout(board.pc1)
        wait_for(lambda: login_list(parental) == ["parent"], f"the login list with {change}")
        assert "Internal Error: 7" in logon(board.pc1, **user), change
        assert logon(board.pc1, **dashboard) == "ERROR=7", change
        assert session_of(board.pc1) == ("", "0")
        assert parental.visit(SITE) == "login"

    # The same account, once the filter can apply it, logs on.
    parental.reload(**ACCOUNTS)
    wait_for(lambda: login_list(parental) == ["parent", "child"], "the child's account")
    assert "Logon successful." in logon(board.pc1, **user)
    assert session_of(board.pc1) == ("child", "0")


def test_a_posted_text_that_does_not_decode_is_refused_not_cut(new_board, tmp_path):
    parental = Parental(new_board()).power_on(speed=10, **ACCOUNTS)
    board, pc = parental.board, parental.board.pc1
    board.set_clock("2030-01-01 12:00")  # Not the child's free hour.
    address = pc.lease()
    # A PC with a record, so that the report tells it of its session.
    assert "Logon successful." in logon(pc, **{"from": "user", "username": "child", "passwd": CHILD})
    logout(pc)

    def raw(path, body):
        url = f"http://{LAN_ADDRESS}{path}"
        return parental.curl(url, "--data-binary", body, "-w", "%{http_code}")

    for name in ("child%00zzz", "child%00", "chi%zz", "child%", "child%0"):
        for form, refused in (("user", "Internal Error: 7"), ("dashboard_peruser", "ERROR=7")):
            body = f"from={form}&valid_time=0&passwd={CHILD}&username={name}"
            assert refused in raw("/brisvane/bvLogon.cgi", body), (form, name)
            assert session_of(pc) == ("", "0"), (form, name)
    # A zero byte that comes as it is cuts the name no more than an escaped one.
    spool = tmp_path / "zero-byte"
    spool.write_bytes(f"from=user&valid_time=0&passwd={CHILD}&username=child".encode() + b"\0zzz")
    assert "Internal Error: 7" in raw("/brisvane/bvLogon.cgi", f"@{spool}")
    assert session_of(pc) == ("", "0")
    body = f"from=user&passwd={CHILD}&username=chil%64"
    assert "Logon successful." in raw("/brisvane/bvLogon.cgi", body)
    assert session_of(pc) == ("child", "0")

    # Nor does a path or a report's field that does not decode count as a cut or literal copy.
    for path in ("/brisvane/bvLogout.cgi%00.gif", "/brisvane/bvLogout.cgi%zz"):
        assert raw(path, "from=dashboard").endswith("400"), path
        assert session_of(pc) == ("child", "0"), path
    own = {"action": "chk", "CHK": "NOSEE", "IP": address, "HostName": pc.name, "MAC": pc.mac}

    def exception(**spoilt):
        fields = "&".join(f"{key}={value}" for key, value in {**own, **spoilt}.items())
        answer = raw("/brisvane/bv_GetReport.cgi", fields)
        return answer, report(pc).get("Client_Report_0", "ISEXPREPORT", fallback="0")

    for spoilt in ({"IP": f"{address}%00x"}, {"HostName": f"{pc.name}%zz"}, {"MAC": f"{pc.mac}%"}):
        assert exception(**spoilt) == ("SetException FAIL\r\n\r\n200", "0"), spoilt
    assert exception() == ("SetException SUCCESS\r\n\r\n200", "1")


def test_the_report_of_sixteen_full_clients_comes_whole(board):
    pc = board.pc2
    pc.lease()
    board.pc1.lease()
    full_lists = "".join(f"&{key}={'x;' * 300}" for key in LISTS)

    def ask_as(number, form):
        """pc2 turns into another PC."""
        address, mac = f"192.168.0.{20 + number}", f"02:00:00:00:02:{number:02X}"
        pc.run(f"ip link set eth0 address {mac} && ip address replace {address}/24 dev eth0")
        connection = pc.socket()
        connection.bind((address, 0))
        connection.connect((LAN_ADDRESS, 80))
        body = f"IP={address}&HostName=pc{number}&MAC={mac}&{form}"
        return finish(connection, post("bv_GetReport", body.encode()))

    for number in range(16):
        assert b"SetException SUCCESS" in ask_as(number, "action=chk&CHK=OKSEE")
        assert b"SetVA SUCCESS" in ask_as(number, f"action=put{COUNTS}{full_lists}")
    assert b"SetException FAIL" in ask_as(16, "action=chk&CHK=OKSEE")

    sections = report(board.pc1)
    assert sections["Network Report"]["ClientCount"] == "16"
    for place in range(16):
        client = sections[f"Client_Report_{place}"]
        assert client["HostName"] == f"pc{15 - place}"
        assert {(client[f"{key}_n_254"], client[f"{key}_c"]) for key in LISTS} == {("x", "255")}


def test_what_the_settings_page_saves_is_enforced(parental):
    board, router = parental.board, parental.board.router
    daemons = ("wardproxy", "bvdp", "bvUPChecker")
    custom_preset, games = 5, 19

    def save(filtering):
        categories = bytes(category == games for category in range(52))
        settings = struct.pack("5xBx17sB52s", filtering, b"new secret", custom_preset, categories)
        router.patch_record(PARENTAL_SETTINGS, settings)
        assert "Settings Saved" in router.run(["post-parental-settings", "bvss_enable=0"]).text

    def seen():
        return [parental.visit(site) for site in (GAMES, ADULT)]

    proxy = router.pid("wardproxy")
    assert seen() == ["site", "blocked"]
    save(filtering=True)
    assert (seen(), router.pid("wardproxy")) == (["blocked", "site"], proxy)

    save(filtering=False)
    wait_for(lambda: not any(map(router.pid, daemons)), "the daemons to stop")
    assert seen() == ["site", "site"]

    router.write("/var/run/wardproxy.pid", str(proxy))  # As a crash would leave it.
    save(filtering=True)
    wait_for(lambda: all(map(router.pid, daemons)), "the daemons to start")
    wait_for(lambda: seen() == ["blocked", "site"], "the filter")
    form = {"from": "superuser", "passwd": hashlib.md5(b"new secret").hexdigest(), "valid_time": 0}
    board.pc1.post("/brisvane/bvLogon.cgi", form, auth=None)
    assert seen() == ["site", "site"]


@pytest.mark.board(speed=50)
def test_only_the_lan_and_the_router_itself_are_served(board):
    remote_management = 2224
    board.router.patch_record(remote_management, b"\1" + bytes(11))
    board.router.run(["webs", "save"])
    board.restart()
    wait_for_call(board)
    board.pc1.lease()

    request = post("bv_GetRouterBuild", b"GetBuildVersion")
    assert board.internet.get(f"http://{PPP_ADDRESS}:8080/").status == 200
    assert board.internet.exchange(request, PPP_ADDRESS, 8080) == b""
    assert b"[routerversion]" in board.pc1.exchange(request)
    assert b"[routerversion]" in board.router.exchange(request, "127.0.0.1")


def test_odd_and_hostile_requests_do_no_harm(parental):
    board, pc = parental.board, parental.board.pc1
    webs = board.router.pid("webs")
    stalled = pc.connect()
    stalled.sendall(head("bv_GetReport", 20) + b"action")

    unknown = b"\r\n\r\nUNKNOWN\r\n\r\n"
    largest = REQUEST_LIMIT - len(head("bv_GetReport", REQUEST_LIMIT))
    for request, ending in (
        (post("bv_GETREPORT", b"action=x"), unknown),
        (post("bv_GetReport", b"action=x".ljust(largest, b"&")), unknown),
        (head("bv_GetReport", 9) + b"action=get", unknown),
        (b"POST /brisvane/bv_GetReport.cgi HTTP/1.0\r\n\r\naction=x", unknown),
        (b"GET /brisvane/bvLogon.cgi?from=user HTTP/1.0\r\n\r\n", b": 0\r\nConnection: close\r\n\r\n"),
        (b"GET /brisvane/BVLogon.cgi HTTP/1.0\r\n\r\n", b"404 Not Found</H4></BODY></HTML>\n"),
        (head("bvLogon", -1), b"400 Bad Request</H4></BODY></HTML>\n"),
    ):
        assert finish(pc.connect(), request).endswith(ending), request[:80]
    for request in (
        b"GET /x/brisvane/bvLogout.cgi HTTP/1.0\r\n\r\n",
        post("bvNothing", b""),
        post("bv_GetReport", b"action=x".ljust(largest + 1, b"&")),
        post("bvLogon", bytes(3 * REQUEST_LIMIT)),
        head("bvLogon", 2**32 + 5) + b"from=",
        head("bvLogon", 100) + b"from=user",
    ):
        assert finish(pc.connect(), request) == b"", request[:80]

    noise = random.Random(1)
    keys = ("username", "passwd", "req_url", "valid_time", "IP", "HostName", "SCAN_DATE", *LISTS)
    starts = ("", f"action=put&MAC={pc.mac}{COUNTS}", "from=user", "from=superuser", "GetBuildVersion")
    parental.visit(SITE)
    for endpoint in ENDPOINTS:
        finish(pc.connect(), post(endpoint, noise.randbytes(132)))
        for start in starts:
            values = (noise.randbytes(noise.choice((1, 40, 4000))).replace(b"\0", b"%") for _ in keys)
            pairs = b"".join(f"&{key}=".encode() + value for key, value in zip(keys, values))
            finish(pc.connect(), post(endpoint, start.encode() + pairs))

    # Having held up nobody, it is told that it took too long, and dropped.
    with stalled:
        dropped = b"".join(iter(lambda: stalled.recv(65536), b""))
    assert dropped.startswith(b"HTTP/1.0 408 Request Timeout\r\n"), dropped
    assert board.router.pid("webs") == webs
    assert parental.visit(ADULT) == "blocked"
