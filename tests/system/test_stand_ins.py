"""The hosts and the outside programs, set up by hand so that no firmware is involved."""

import socket
import struct

import pytest

from virtual_router import INTERNET_ADDRESS, wait_for

pytestmark = pytest.mark.board(daemons=False)

SYSTEM_LOG_KEY = 0x414E4547


def serve_leases(board, prefix, extra=""):
    settings = f"start {prefix}.20\nend {prefix}.29\noption router {prefix}.1\n"
    settings += f"opt dns {prefix}.1\noption subnet 255.255.255.0\n{extra}\n"
    board.router.write("/var/udhcpd.conf", settings)
    board.router.run(f"ifconfig eth1 {prefix}.1 netmask 255.255.255.0")
    board.router.start(["udhcpd"])


def forwarded_peer(board):
    """Whom the router sees when the user's browser connects."""
    with board.router.listen(80) as listener, board.connect() as browser:
        served, (peer, _) = listener.accept()
        with served:
            browser.sendall(b"question")
            browser.shutdown(socket.SHUT_WR)
            served.sendall(served.makefile("rb").read().upper())
        assert browser.makefile("rb").read() == b"QUESTION"
    assert board.pc1.mac in board.router.run(["ip", "neighbour", "show", peer]).text
    return peer


def test_pcs_and_the_forwarded_port_follow_the_lan_address(board):
    assert board.exchange(b"") == b""
    board.router.run("ifconfig eth1 192.168.0.1")
    assert forwarded_peer(board) == "192.168.0.254"

    serve_leases(board, "192.168.0", f"manual {board.pc2.mac}  192.168.0.77")
    lease = board.pc1.lease()
    assert lease.startswith("192.168.0.2") and board.pc2.lease() == "192.168.0.77"
    assert forwarded_peer(board) == lease
    board.router.run(f"kill -USR2 {board.router.pid('udhcpd')}")
    listed = [f"{board.pc1.mac} {lease} pc1", f"{board.pc2.mac} 192.168.0.77 pc2", "@@"]
    wait_for(lambda: sorted(board.router.read("/var/dhcps_client").split("\n")) == listed)
    assert board.router.pid("udhcpd")

    board.restart()
    board.router.run("ifconfig eth1 10.1.2.254 netmask 255.255.255.0")
    assert forwarded_peer(board) == "10.1.2.253"
    serve_leases(board, "10.9.8")
    assert board.pc1.lease() == forwarded_peer(board)
    assert "default via 10.9.8.1" in board.pc1.run("ip route").text
    assert board.pc1.run("cat /etc/resolv.conf").text == "nameserver 10.9.8.1\n"


def test_a_ppp_call_carries_the_default_route_and_the_dns_proxy(board):
    router = board.router
    serve_leases(board, "192.168.0")
    board.pc1.lease()
    router.run("ppp-link up 0 203.0.113.10 203.0.113.1")
    router.run("ifconfig eth0 203.0.113.10 netmask 255.255.255.248; route add default gw 203.0.113.9")
    assert router.get(f"http://{INTERNET_ADDRESS}/a?b", auth=None).status == 200
    assert board.internet_log() == [f"203.0.113.10 GET {INTERNET_ADDRESS} /a?b"]

    for server in ("198.51.100.53", "9.9.9.9"):
        router.run(f"kill $(cat /var/run/dnrd.pid); dnrd -b -s {server} -s 0.0.0.0 &")
        assert wait_for(lambda: board.pc1.resolve("www.example.test")) == INTERNET_ADDRESS
    with pytest.raises(OSError):
        board.pc1.resolve("nowhere.invalid")

    router.run("ifconfig ppp0")
    sent, received = (line.split() for line in router.read("/var/tmp/if.ppp0").splitlines())
    assert 0 < int(sent[0]) < int(sent[1]) and 0 < int(received[0]) < int(received[1])

    router.run("ppp-link down 0")
    assert "ppp0" not in router.read("/proc/net/dev")
    with pytest.raises(OSError):
        router.connect(INTERNET_ADDRESS, timeout=0.5)


def test_the_wan_port_has_a_dhcp_server(board):
    board.router.write("/var/show", '#!/bin/sh\necho "$1 $ip $router $dns"\n')
    lease = board.router.run("chmod +x /var/show; ifconfig eth0 up; udhcpc -q -s /var/show").text
    event, address, *servers = lease.splitlines()[-1].split()
    assert event == "bound" and address.startswith("198.51.100.1")
    assert servers == [INTERNET_ADDRESS, "198.51.100.53", "198.51.100.54"]


def test_the_system_log_ring_keeps_the_newest_whole_lines(board):
    def lines():
        ring = board.router.segment(SYSTEM_LOG_KEY)
        size, start, end = struct.unpack_from(">III", ring)
        text = ring[12:][:size] * 2
        return text[start : end if end >= start else end + size].decode().splitlines()

    board.router.start(["syslogd"])
    board.wait_for_console("syslogd started")
    board.router.run("seq -w 1000 | sed 's/^/event /' | logger -t test")
    board.wait_for_console("event 1000")
    kept = lines()
    assert [int(line.split()[-1]) for line in kept] == list(range(1001 - len(kept), 1001))
    assert len(kept) > 300 and len({len(line) for line in kept}) == 1

    board.router.run(f"kill -9 {board.router.pid('syslogd')}")
    wait_for(lambda: "logring" not in board.router.run(["ps"]).text)


def test_a_browser_on_a_pc_uses_the_pcs_network(board, new_browser):
    board.pc1.run("ip address add 10.0.0.2/24 dev eth0")
    board.router.run("ifconfig eth1 10.0.0.1; echo '<title>LAN</title>' >/var/index.html; httpd -h /var")
    for browser, url in ((new_browser(board.pc1), "http://10.0.0.1/"), (new_browser(), board.url)):
        browser.get(url)
        assert browser.title == "LAN"
