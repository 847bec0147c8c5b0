"""The router on its 3G link, with real packets from the PCs and from the internet."""

import contextlib
import re
import socket
import struct
import threading
from socket import inet_aton

import pytest
from flash_image import items_of, stored_image, values_of
from test_web_tools import upload
from traffic import PPP_ADDRESS, SILENCE, assert_cannot_connect, browse, wait_for_call
from virtual_router import INTERNET_ADDRESS, LAN_ADDRESS, wait_for

pytestmark = pytest.mark.board(speed=50)

PROXY_PORT = 10080

# Places in the configuration record.
MAC_FILTER_ON, REMOTE_MANAGEMENT, FIREWALL, SERVERS = 1117, 2224, 2308, 3524
DMZ, MAC_FILTER, SSID, ROUTES, PROTOCOL_NAT = 7780, 8752, 13728, 15264, 16712

PC1, PC2 = "192.168.0.100", "192.168.0.101"
# Addresses that are no one host. The router's own sockets take in what is sent to them.
NO_SINGLE_HOSTS = ["255.255.255.255", "224.0.0.1", "239.255.255.250", "127.0.0.1", "0.1.2.3", "240.0.0.1"]
BEYOND_THE_LAN = "10.8.0.5"
SAVED = "Settings Saved"
OTHER_INTERNET_ADDRESS = "198.51.100.53"


def deny_web_to(board, address):
    row = struct.pack(">4sHB38x4s9xHB", inet_aton(address), 80, 1, inet_aton(address), 80, 1)
    board.router.patch_record(FIREWALL, row)


def list_mac(board, pc, allow):
    mac = bytes.fromhex(pc.mac.replace(":", ""))
    board.router.patch_record(MAC_FILTER_ON, b"\1")
    board.router.patch_record(MAC_FILTER, struct.pack(">I80x6s", allow, mac))


def add_virtual_server(board, row, address, first, last, server_port):
    fields = struct.pack(">33x4sxHHHBB", inet_aton(address), first, last, server_port, 0, 1)
    board.router.patch_record(SERVERS + 60 * row, fields)


def static_route(board, network, mask, gateway):
    """Row 1 of the routes (row 0 is a free row), on the LAN."""
    row = struct.pack(">4s4s4sB", inet_aton(network), inet_aton(mask), inet_aton(gateway), 1)
    board.router.patch_record(ROUTES + 20, row)


def set_dmz(board, address):
    board.router.patch_record(DMZ, struct.pack(">I4s", 1, inet_aton(address)))


def assert_stranger_cannot_connect(board, port):
    with board.internet.socket() as stranger, pytest.raises(socket.timeout):
        stranger.bind((OTHER_INTERNET_ADDRESS, 0))
        stranger.settimeout(SILENCE)
        stranger.connect((PPP_ADDRESS, port))


def redial(board):
    wait_for_call(board)
    board.router.run("autotool.sh disconnect")
    board.router.run("autotool.sh connect")
    wait_for_call(board)


def assert_forwarded(board, wan_port, pc, port):
    with pc.listen(port) as server, board.internet.connect(PPP_ADDRESS, wan_port) as client:
        connection, (peer, _) = server.accept()
        with connection:
            connection.sendall(b"hello")
            assert (peer, client.recv(5)) == (INTERNET_ADDRESS, b"hello")


@pytest.mark.board(arguments=("--modem", "none"))
def test_a_pc_reaches_the_web_only_while_the_link_is_up(board):
    assert board.pc1.lease() == PC1
    assert board.pc1.run(["cat", "/etc/resolv.conf"]).text.split() == ["nameserver", LAN_ADDRESS]
    assert_cannot_connect(board.pc1)
    with pytest.raises(OSError):
        board.pc1.resolve("www.example.test")

    board.sim("modem", "plug")
    wait_for_call(board)
    assert browse(board, board.pc1) == PPP_ADDRESS
    assert f"www.example.test from {PPP_ADDRESS}" in (board.live / "dns.log").read_text()

    board.router.run("autotool.sh disconnect")
    assert_cannot_connect(board.pc1)
    with pytest.raises(OSError):
        board.pc1.resolve("www.example.test")


def test_the_internet_reaches_what_the_owner_has_opened_and_nothing_else(board):
    assert (board.pc1.lease(), board.pc2.lease()) == (PC1, PC2)
    add_virtual_server(board, 10, PC1, 8000, 8000, 9000)
    add_virtual_server(board, 11, PC1, 5000, 5009, 6000)
    redial(board)
    for wan_port, port in [(8000, 9000), (5000, 6000), (5009, 6009)]:
        assert_forwarded(board, wan_port, board.pc1, port)

    with contextlib.ExitStack() as servers:
        for pc, port in [(board.pc1, 9000), (board.pc1, 6010), (board.pc2, 7000)]:
            servers.enter_context(pc.listen(port))
        for port in (9000, 5010, 7000, 80, 8080):
            assert_cannot_connect(board.internet, PPP_ADDRESS, port)
        assert_cannot_connect(board.internet, PC1, 9000)
        assert_cannot_connect(board.internet, LAN_ADDRESS, 80)

    set_dmz(board, PC2)
    redial(board)
    assert_forwarded(board, 7000, board.pc2, 7000)
    assert_forwarded(board, 80, board.pc2, 80)
    assert_forwarded(board, 8000, board.pc1, 9000)


def test_remote_management_admits_only_the_permitted_address(board):
    permitted = inet_aton(INTERNET_ADDRESS) + inet_aton("255.255.255.255")
    board.router.patch_record(REMOTE_MANAGEMENT, b"\1\0\0\0" + permitted)
    board.router.run(["webs", "save"])
    board.restart()
    wait_for_call(board)

    assert board.internet.get(f"http://{PPP_ADDRESS}:8080/").status == 200
    assert_cannot_connect(board.internet, PPP_ADDRESS, 80)
    assert_stranger_cannot_connect(board, 8080)


def test_remote_management_opens_only_for_an_address_and_a_mask_that_are_written_out(board):
    wait_for_call(board)
    form = {"hEnable": 1, "ip": INTERNET_ADDRESS, "mask": "255.255.255.255", "port": 8080}
    before = board.router.record(REMOTE_MANAGEMENT, 16), stored_image(board)
    for bad in ({"mask": ""}, {"ip": ""}, {"ip": "my.office"}, {"mask": "255.255.255"}):
        reply = board.post("/tools_admin.cgi", form | bad).text
        assert "Invalid HTTP Remote IP." in reply and "Settings Saved" not in reply, bad
        assert (board.router.record(REMOTE_MANAGEMENT, 16), stored_image(board)) == before, bad
        assert_cannot_connect(board.internet, PPP_ADDRESS, 8080)

    assert "Settings Saved" in board.post("/tools_admin.cgi", form).text
    assert board.internet.get(f"http://{PPP_ADDRESS}:8080/").status == 200
    assert_stranger_cannot_connect(board, 8080)


def test_neither_the_dmz_nor_a_virtual_server_leads_the_internet_to_the_router(parental):
    board = parental.board
    def server(port, public_port):
        fields = {"enable": 1, "name": "me", "ip": LAN_ADDRESS, "protocol": 0, "schd": 0}
        return fields | {"priPort1": port, "pubPort1": public_port}

    refused = [
        ("/adv_dmz.cgi", {"dmzEnable": 1, "dmzIP4": 1}, "Invalid IP address"),
        ("/adv_virtual.cgi", server(80, 8000), "Invalid Private IP of LAN Server."),
        ("/adv_virtual.cgi", server(PROXY_PORT, 8001), "Invalid Private IP of LAN Server."),
    ]
    for port, no_host in enumerate(NO_SINGLE_HOSTS, start=8002):
        fields = server(80, port) | {"ip": no_host}
        refused.append(("/adv_virtual.cgi", fields, "Invalid Private IP of LAN Server."))
    before = board.router.record(DMZ, 8), board.router.record(SERVERS, 20 * 60), stored_image(board)
    for form, fields, message in refused:
        reply = board.post(form, fields).text
        assert message in reply and "Settings Saved" not in reply, fields
    assert (board.router.record(DMZ, 8), board.router.record(SERVERS, 20 * 60)) == before[:2]
    assert stored_image(board) == before[2]
    assert not re.findall(r"^(?:dmz|server-\w+):", board.switch_tables(), re.MULTILINE)
    for port in (80, PROXY_PORT, 8000, 8001):
        assert_cannot_connect(board.internet, PPP_ADDRESS, port)

    assert "Settings Saved" in board.post("/adv_dmz.cgi", {"dmzEnable": 1, "dmzIP4": 100}).text
    for port in (80, PROXY_PORT):
        assert_forwarded(board, port, board.pc1, port)
    # A host beyond the LAN is one only where a static route leads to it through a gateway on the
    # LAN: else its traffic would go back out, into the carrier's network.
    for address, gateway in [("10.1.2.3", None), (BEYOND_THE_LAN, "10.9.9.9")]:
        if gateway:
            static_route(board, "10.8.0.0", "255.255.0.0", gateway)
        reply = board.post("/adv_virtual.cgi", server(80, 8100) | {"ip": address}).text
        assert "Invalid Private IP of LAN Server." in reply and SAVED not in reply, address
    static_route(board, "10.8.0.0", "255.255.0.0", "192.168.0.9")
    fields = server(80, 8100) | {"ip": BEYOND_THE_LAN}
    assert "Settings Saved" in board.post("/adv_virtual.cgi", fields).text
    assert f"server-port: 0, 1, {PPP_ADDRESS}, 8100, {BEYOND_THE_LAN}, 80" in forwarded_tables(board)


def lan_page(address, domain=""):
    return {"chl": -1, "ip": address, "mask": "255.255.255.0", "domain": domain, "dns_relay": 1}


def web_server_on(address, public_port):
    fields = {"enable": 1, "name": "web", "ip": address, "protocol": 0, "schd": 0, "priPort1": 80}
    return fields | {"pubPort1": public_port}


def left_out(rule, address):
    return f"[Kestrin: board] {rule}: {address} is the router itself, not forwarded\n"


def forwarded_tables(board):
    return re.findall(r"^(?:dmz|server-\w+|protocol-nat):.*", board.switch_tables(), re.MULTILINE)


def test_a_lan_address_that_a_rule_names_takes_the_rule_out_of_force(parental):
    board, router = parental.board, "192.168.0.50"
    wait_for_call(board)
    assert SAVED in board.post("/adv_dmz.cgi", {"dmzEnable": 1, "dmzIP4": 50}).text
    assert SAVED in board.post("/adv_virtual.cgi", web_server_on(router, 8000)).text
    assert forwarded_tables(board)

    board.post("/h_lan.cgi", lan_page(router))
    board.wait_for_boot(2)
    wait_for_call(board)
    assert board.get("/h_lan.html").status == 200
    for port in (80, PROXY_PORT, 8000):
        assert_cannot_connect(board.internet, PPP_ADDRESS, port)
    assert forwarded_tables(board) == []
    second_life = board.console().partition("board: restarting")[2]
    assert left_out("DMZ host", router) in second_life
    assert left_out("virtual server of WAN port 8000", router) in second_life


def assert_nothing_answers_udp(board, port):
    """Nothing that the internet sends to the WAN address reaches a socket of the router's own."""
    with board.router.socket(socket.SOCK_DGRAM) as inside, board.internet.socket(socket.SOCK_DGRAM) as outside:
        inside.bind(("", port))
        inside.settimeout(SILENCE)
        outside.settimeout(SILENCE)
        outside.sendto(b"anyone there?", (PPP_ADDRESS, port))
        with contextlib.suppress(socket.timeout):
            data, sender = inside.recvfrom(100)
            inside.sendto(b"me: " + data, sender)
            pytest.fail(f"a socket on 0.0.0.0 in the router got {data!r} from {sender}")
        with pytest.raises(socket.timeout):
            outside.recv(100)


def test_loaded_settings_forward_nothing_to_a_host_that_the_lan_does_not_reach(board):
    wait_for_call(board)
    settings = bytearray(board.get("/CONFIG.BIN").body)
    server = struct.pack(">4sxHHHBB", inet_aton("10.1.2.3"), 8000, 8000, 80, 0, 1)
    settings[SERVERS + 33 : SERVERS + 33 + len(server)] = server
    upload(board, "/load.cgi", bytes(settings))
    board.wait_for_boot(2)
    wait_for_call(board)

    assert forwarded_tables(board) == []
    line = "[Kestrin: board] virtual server of WAN port 8000: 10.1.2.3 is not reached through the LAN"
    assert line in board.console().partition("board: restarting")[2]


def route_row(network, mask, gateway, interface):
    return struct.pack(">4s4s4sB", inet_aton(network), inet_aton(mask), inet_aton(gateway), interface)


UNUSABLE_ROUTES = {
    "the default route over the LAN": route_row("0.0.0.0", "0.0.0.0", "192.168.0.9", 1),
    "a mask with a gap": route_row("10.0.8.0", "255.0.255.0", "192.168.0.9", 1),
    "a LAN gateway that is the router": route_row("10.8.0.0", "255.255.0.0", LAN_ADDRESS, 1),
    "a WAN gateway inside the LAN": route_row("10.8.0.0", "255.255.0.0", "192.168.0.9", 2),
}
ROUTE_ROW_SIZE = 20


def test_a_settings_file_with_a_route_that_no_router_uses_is_refused_and_changes_nothing(board):
    wait_for_call(board)
    settings = board.get("/CONFIG.BIN").body
    flash, record = board.flash.read_bytes(), board.router.record()
    for case, row in UNUSABLE_ROUTES.items():
        patched = bytearray(settings)
        patched[ROUTES + ROUTE_ROW_SIZE : ROUTES + ROUTE_ROW_SIZE + len(row)] = row
        reply = upload(board, "/load.cgi", bytes(patched))
        assert "Invalid IP address" in reply and SAVED not in reply, case
        assert board.flash.read_bytes() == flash and board.router.record() == record, case


def test_routes_in_old_flash_that_no_router_uses_are_left_out_at_start(board):
    """The link keeps its default route, and the switch holds none of the routes."""
    wait_for_call(board)
    for row, route in enumerate(UNUSABLE_ROUTES.values()):
        board.router.patch_record(ROUTES + row * ROUTE_ROW_SIZE, route)
    # Any save writes the whole record, as flash written by older firmware holds it.
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0}).text
    board.restart()
    wait_for_call(board)

    routes = [line for line in board.switch_tables().splitlines() if line.startswith("route:")]
    assert [line for line in routes if "eth1" in line or "10.0.8.0" in line or "10.8.0.0" in line] == []
    assert any(line.startswith("route: 0.0.0.0, 0.0.0.0, ") for line in routes), routes
    second_life = board.console().partition("board: restarting")[2]
    for route in ("0.0.0.0/0.0.0.0", "10.0.8.0/255.0.255.0", "10.8.0.0/255.255.0.0"):
        assert f"static route {route}: not usable, left out" in second_life


@pytest.mark.parametrize("router", [LAN_ADDRESS, PPP_ADDRESS, "255.255.255.255"])
def test_loaded_settings_that_name_the_router_open_nothing_to_it(board, router):
    wait_for_call(board)
    settings = bytearray(board.get("/CONFIG.BIN").body)
    settings[DMZ : DMZ + 8] = struct.pack(">I4s", 1, inet_aton(router))
    server = struct.pack(">4sxHHHBB", inet_aton(router), 8000, 8000, 80, 0, 1)
    settings[SERVERS + 33 : SERVERS + 33 + len(server)] = server
    upload(board, "/load.cgi", bytes(settings))
    board.wait_for_boot(2)
    wait_for_call(board)

    assert board.router.record(DMZ, 8) == settings[DMZ : DMZ + 8]
    assert forwarded_tables(board) == []
    second_life = board.console().partition("board: restarting")[2]
    assert left_out("DMZ host", router) in second_life
    assert left_out("virtual server of WAN port 8000", router) in second_life
    for port in (80, 8000):
        assert_cannot_connect(board.internet, PPP_ADDRESS, port)
    assert_nothing_answers_udp(board, 7000)


def test_a_dmz_host_and_a_server_on_a_pc_outlast_a_saved_lan_page(board):
    def assert_both_reach_pc1():
        assert_forwarded(board, 8000, board.pc1, 80)
        assert_forwarded(board, 7000, board.pc1, 7000)

    assert board.pc1.lease() == PC1
    wait_for_call(board)
    assert SAVED in board.post("/adv_dmz.cgi", {"dmzEnable": 1, "dmzIP4": 100}).text
    assert SAVED in board.post("/adv_virtual.cgi", web_server_on(PC1, 8000)).text
    assert_both_reach_pc1()

    board.post("/h_lan.cgi", lan_page(LAN_ADDRESS, "home.test"))
    board.wait_for_boot(2)
    wait_for_call(board)
    assert_both_reach_pc1()
    assert "is the router itself" not in board.console()


@pytest.mark.parametrize(
    "stop_pc1",
    [
        pytest.param(lambda board: deny_web_to(board, PC1), id="deny rule"),
        pytest.param(lambda board: list_mac(board, board.pc1, allow=0), id="denied MAC"),
        pytest.param(lambda board: list_mac(board, board.pc2, allow=1), id="unlisted MAC"),
    ],
)
def test_a_filter_stops_pc1_and_leaves_pc2_alone(board, stop_pc1):
    wait_for_call(board)
    browse(board, board.pc1)
    stop_pc1(board)
    board.router.run(["webs", "ip_filter"])
    assert_cannot_connect(board.pc1)
    assert browse(board, board.pc2) == PPP_ADDRESS


def test_redials_leave_the_rules_as_they_were(board):
    board.pc1.lease(), board.pc2.lease()
    add_virtual_server(board, 10, PC1, 8000, 8000, 9000)
    add_virtual_server(board, 11, PC1, 5000, 5009, 6000)
    set_dmz(board, PC2)
    deny_web_to(board, PC1)
    owners_rows = board.router.record(FIREWALL, MAC_FILTER - FIREWALL)
    redial(board)
    tables = sorted(board.switch_tables().splitlines())

    for _ in range(3):
        redial(board)
    assert sorted(board.switch_tables().splitlines()) == tables
    assert board.router.record(FIREWALL, MAC_FILTER - FIREWALL) == owners_rows
    assert_forwarded(board, 8000, board.pc1, 9000)
    assert_forwarded(board, 7000, board.pc2, 7000)
    assert_cannot_connect(board.pc1)
    browse(board, board.pc2)


@pytest.mark.board(arguments=("--modem", "none"))
def test_signals_dial_save_and_reset(board):
    def send(signal):
        board.router.run(["kill", f"-{signal}", board.router.pid("webs")], check=False)

    def stored_ssid():
        return values_of(items_of(stored_image(board)), 5702)[0].rstrip(b"\0")

    dialers = [*(f"/bin/pppd {unit}" for unit in range(4)), "/bin/pptp 192.168.0.2", "/bin/l2tpd"]
    for signal, dialer in enumerate(dialers, start=40):
        send(signal)
        wait_for(lambda: dialer in board.commands(), dialer)

    # A dialer that lives on holds nothing of the web server's.
    board.router.write("/var/ppp/options1", "")
    send(41)
    pppd = wait_for(lambda: board.router.pid("pppd1"))
    assert "socket" not in board.router.run(f"ls -l /proc/{pppd}/fd | grep -v ' [012] ->'").text
    assert "SigBlk:\t0000000000000000" in board.router.read(f"/proc/{pppd}/status")

    board.router.patch_record(SSID, b"imported")
    send(52)
    board.wait_for_boot(2)
    assert stored_ssid() == b"imported"
    send(51)
    board.wait_for_boot(3)
    assert stored_ssid() == b"QM7"


def wait_for_link_with(board, address, calls=1):
    board.wait_for_console(f"pppd: ppp0 is up with {address}", calls)
    wait_for_call(board)


EARLIER_WAN_ADDRESS = "203.0.113.20"


def replug_modem(board):
    board.sim("modem", "plug")


def kill_pppd(board):
    """The network hands its next call another address, and the call ends without link-down."""
    board.router.write("/.board/modem", "Zelmora-LQA-410")
    board.router.run("kill -9 $(cat /var/run/ppp0.pid)")


@pytest.mark.parametrize("end_link", [replug_modem, kill_pppd], ids=["link-down", "pppd killed"])
@pytest.mark.board(arguments=("--modem", f"Zelmora-LQA-410 {EARLIER_WAN_ADDRESS}"))
def test_a_link_with_a_new_address_takes_out_what_the_last_link_installed(board, end_link):
    wait_for_link_with(board, EARLIER_WAN_ADDRESS)
    assert (board.pc1.lease(), board.pc2.lease()) == (PC1, PC2)
    # Whole GRE to pc2, which only a link-up puts in the switch.
    board.router.patch_record(PROTOCOL_NAT, struct.pack(">BB2x4s", 47, 1, inet_aton(PC2)))
    redial(board)
    # The server is a host behind a gateway on the LAN for now, and will be the router's own address.
    static_route(board, PPP_ADDRESS, "255.255.255.255", "192.168.0.9")
    assert SAVED in board.post("/adv_virtual.cgi", web_server_on(PPP_ADDRESS, 7001)).text
    assert SAVED in board.post("/adv_virtual.cgi", web_server_on(PC1, 7002)).text
    assert SAVED in board.post("/adv_dmz.cgi", {"dmzEnable": 1, "dmzIP4": 100}).text
    assert sorted(forwarded_tables(board)) == [
        f"dmz: 0, {EARLIER_WAN_ADDRESS}, {PC1}",
        f"protocol-nat: 47, {EARLIER_WAN_ADDRESS}, {PC2}",
        f"server-port: 0, 1, {EARLIER_WAN_ADDRESS}, 7001, {PPP_ADDRESS}, 80",
        f"server-port: 0, 1, {EARLIER_WAN_ADDRESS}, 7002, {PC1}, 80",
    ]

    end_link(board)
    wait_for_link_with(board, PPP_ADDRESS)
    assert sorted(forwarded_tables(board)) == [
        f"dmz: 0, {PPP_ADDRESS}, {PC1}",
        f"protocol-nat: 47, {PPP_ADDRESS}, {PC2}",
        f"server-port: 0, 1, {PPP_ADDRESS}, 7002, {PC1}, 80",
    ]
    assert left_out("virtual server of WAN port 7001", PPP_ADDRESS) in board.console()
    link_downs = board.router.read("/var/unkowndown.txt").count("board_ipDownEventTableDriverAccess")
    assert link_downs == (2 if end_link is replug_modem else 1)
    with board.pc1.listen(80), board.pc1.listen(7003):
        for port in (7001, 7002, 7003):
            assert_cannot_connect(board.internet, EARLIER_WAN_ADDRESS, port)
        assert_cannot_connect(board.internet, PPP_ADDRESS, 7001)
    assert_forwarded(board, 7002, board.pc1, 80)
    assert_forwarded(board, 7003, board.pc1, 7003)


@pytest.mark.board(speed=2, arguments=("--modem", f"Zelmora-LQA-410 {EARLIER_WAN_ADDRESS}"))
def test_saves_that_flash_refuses_leave_the_address_of_a_link_that_came_up_meanwhile(board):
    """Each refused save waits seconds on flash, while the new link writes its address."""
    wan_address = 256 + 4
    wait_for_link_with(board, EARLIER_WAN_ADDRESS)
    assert board.pc1.lease() == PC1
    board.sim("flash-fault", "--erase-timeout")
    linked, replies = threading.Event(), []

    def save_the_dynamic_dns_page():
        while not linked.is_set() or len(replies) < 2:
            replies.append(board.post("/tools_ddns.cgi", {"ddnsEnable": 0, "ddns_user": "me"}).text)

    saving = threading.Thread(target=save_the_dynamic_dns_page)
    saving.start()
    try:
        kill_pppd(board)
        wait_for_link_with(board, PPP_ADDRESS)
        linked.set()
    finally:
        linked.set()
        saving.join()
    assert all("writing to flash memory failed" in reply for reply in replies)
    assert board.router.record(wan_address, 4) == inet_aton(PPP_ADDRESS)
    status = board.get("/st_device.html").text
    assert PPP_ADDRESS in status and EARLIER_WAN_ADDRESS not in status

    board.sim("flash-fault")
    assert SAVED in board.post("/adv_virtual.cgi", web_server_on(PC1, 8000)).text
    assert forwarded_tables(board) == [f"server-port: 0, 1, {PPP_ADDRESS}, 8000, {PC1}, 80"]
    assert_forwarded(board, 8000, board.pc1, 80)


def esp_reaches(board, pc, address, source=INTERNET_ADDRESS):
    """Whether an ESP packet that the internet sends to the address arrives at the PC. Each source
    sends once: the switch keeps forwarding a flow that it has forwarded before."""
    probe = b"\0\0\1\0esp probe"
    with pc.socket(socket.SOCK_RAW, ESP) as inside, board.internet.socket(socket.SOCK_RAW, ESP) as outside:
        inside.settimeout(SILENCE)
        outside.bind((source, 0))
        outside.sendto(probe, (address, 0))
        with contextlib.suppress(socket.timeout):
            while True:
                if inside.recv(200).endswith(probe):
                    return True
    return False


ESP = 50


@pytest.mark.board(arguments=("--modem", f"Zelmora-LQA-410 {EARLIER_WAN_ADDRESS}"))
def test_a_link_up_takes_out_a_protocol_that_the_record_has_switched_off_since(board):
    wait_for_link_with(board, EARLIER_WAN_ADDRESS)
    assert board.pc1.lease() == PC1
    board.router.patch_record(PROTOCOL_NAT, struct.pack(">BB2x4s", ESP, 1, inet_aton(PC1)))
    redial(board)
    assert forwarded_tables(board) == [f"protocol-nat: {ESP}, {EARLIER_WAN_ADDRESS}, {PC1}"]
    assert esp_reaches(board, board.pc1, EARLIER_WAN_ADDRESS)
    # As the form-based interface switches it off on a 3G link: in the record, not in the switch.
    board.router.patch_record(PROTOCOL_NAT + 1, b"\0")

    kill_pppd(board)
    wait_for_link_with(board, PPP_ADDRESS)
    assert forwarded_tables(board) == []
    assert not esp_reaches(board, board.pc1, EARLIER_WAN_ADDRESS, OTHER_INTERNET_ADDRESS)
    assert not esp_reaches(board, board.pc1, PPP_ADDRESS, OTHER_INTERNET_ADDRESS)


GATEWAYS = 13424  # The gateways' list of session 0, and their servers.


def set_gateways(board, switched_on):
    """The gateways' list as the form-based interface leaves it, with pass-through on, in flash."""
    board.router.patch_record(GATEWAYS, struct.pack(">I", switched_on))
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0, "ddns_user": "me"}).text


REFUSED_SERVERS = {"pass-through": web_server_on(PC1, 8000),
                   "gateway server": web_server_on(PC1, 1720) | {"priPort1": 1720}}


@pytest.mark.parametrize("fault", [["--erase-timeout"], ["--stuck-word", 0x7FFF00]], ids=["erase", "write"])
@pytest.mark.parametrize("post", REFUSED_SERVERS)
def test_a_refused_virtual_server_save_writes_nothing_into_the_gateways(board, post, fault):
    """The servers put back after a refused save leave the record as flash holds it: no pass-through
    turns a gateway on and no server of the refused post stays in the list, also after the next save."""
    wait_for_call(board)
    set_gateways(board, 0x08)
    stored = board.router.record(GATEWAYS, 40)
    board.sim("flash-fault", *fault)
    assert SAVED not in board.post("/adv_virtual.cgi", REFUSED_SERVERS[post]).text
    assert board.router.record(GATEWAYS, 40) == stored
    assert re.search(r"^alg: 0, 0x8,", board.switch_tables(), re.MULTILINE), board.switch_tables()

    board.sim("flash-fault")
    assert SAVED in board.post("/tools_ddns.cgi", {"ddnsEnable": 0, "ddns_user": "you"}).text
    assert board.router.record(GATEWAYS, 40) == stored
