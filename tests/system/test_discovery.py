"""bvdpd finds out what protects each PC: by asking its agent, or else by a ping."""

import random
import socket
import struct
from collections import namedtuple

import pytest
from parental import AGENT, SITE, Parental
from virtual_router import wait_for

AGENT_PORT = 40116
CLIENT_TABLE_KEY = 1809
PENDING, WINDOWS_NO_AV, UNIX, OUTDATED_AV, CURRENT_AV = range(5)

Client = namedtuple("Client", "address name status")


def clients(board):
    """The client table, by MAC."""
    table = board.router.run(["segment", CLIENT_TABLE_KEY], check=False).stdout
    cells = struct.iter_unpack(">I4s6s32s2xH3266x", table[152:])
    return {
        mac.hex(":"): Client(socket.inet_ntoa(address), name.rstrip(b"\0"), status)
        for mark, address, mac, name, status in cells
        if mark == 0xDEADCAFE
    }


def wait_for_status(board, pc, status):
    def record():
        client = clients(board).get(pc.mac)
        return client and client.status == status and client

    return wait_for(record, f"status {status} for {pc.name}")


def refresh(board, pc):
    board.router.run(["discover", "refresh", pc.lease()])


def agent_socket(pc):
    udp = pc.socket(socket.SOCK_DGRAM)
    udp.bind(("", AGENT_PORT))
    return udp


def agent_reply(name, mac=bytes(6)):
    return struct.pack(">7xB8x32s4x6s61xB192x", 0x12, name, mac, 1)


def checksum(packet):
    total = sum(word for (word,) in struct.iter_unpack(">H", packet.ljust(10, b"\0")))
    return struct.pack(">H", -total % 0xFFFF)


@pytest.fixture
def bvdpd(board):
    board.router.start(["bvdpd"])
    return wait_for(lambda: board.router.pid("bvdp"), "bvdpd")


def test_a_new_pc_is_queried_and_its_outdated_agent_brought_up_to_date(new_board):
    board = new_board()
    parental = Parental(board).power_on()
    board.pc1.start([AGENT, "--name", "den", "--pattern", "5.122"])
    board.wait_for_console("security-agent: listening")
    wait_for(lambda: board.router.pid("bvdp") and board.router.pid("bvUPChecker"), "the daemons")
    assert clients(board) == {}

    parental.visit(SITE)
    assert wait_for_status(board, board.pc1, OUTDATED_AV)[:2] == (board.pc1.lease(), b"den")

    parental.visit(SITE)
    board.wait_for_console("security-agent: updated to pattern 5.123, program 700100")
    assert board.console().count("security-agent: answered") == 1

    board.set_clock("2035-01-01 00:00")  # What the router knows is stale now.
    parental.visit(SITE)
    wait_for_status(board, board.pc1, CURRENT_AV)


def test_a_pc_without_an_agent_is_told_by_its_echo_reply(board, bvdpd):
    # pc1's own kernel answers. pc2 is made to answer as Windows does, with code 0.
    board.pc2.run("echo 1 >/proc/sys/net/ipv4/icmp_echo_ignore_all")
    board.pc2.lease()
    with board.pc2.socket(socket.SOCK_RAW, socket.IPPROTO_ICMP) as icmp:
        refresh(board, board.pc1)
        refresh(board, board.pc2)
        packet, router = icmp.recvfrom(512)
        probe = packet[20:]
        assert (probe[:2], probe[6:], checksum(probe)) == (b"\x08\x13", b"\x01\0\0", b"\0\0")
        icmp.sendto(b"\0\0" + checksum(probe[4:]) + probe[4:], router)

    assert wait_for_status(board, board.pc1, UNIX).address == board.pc1.lease()
    wait_for_status(board, board.pc2, WINDOWS_NO_AV)


def test_hostile_datagrams_do_no_harm(board, bvdpd):
    pc1, pc2 = board.pc1, board.pc2
    pc2.lease()
    noise = random.Random(1)

    def accepted_noise(size):
        datagram = bytearray(noise.randbytes(size))
        datagram[7], datagram[119] = 0x12, 1
        return bytes(datagram)

    with agent_socket(pc1) as agent, agent_socket(pc2) as forger:

        def next_query():
            """A request is dropped as a duplicate until the one before it has been served."""
            agent.settimeout(0.2)
            return wait_for(lambda: (refresh(board, pc1), agent.recvfrom(2048))[1], "a query")[1]

        for datagram in (b"", b"BVDP", b"\xff" * 312, agent_reply(b"cut short")[:119]):
            agent.sendto(datagram, next_query())
        router = next_query()
        assert clients(board) == {}

        for size in (120, 290, 311, 312, 313, 9000):
            agent.sendto(accepted_noise(size), router)
            router = next_query()
        forger.sendto(agent_reply(b"forged"), router)
        agent.sendto(agent_reply(b"den", mac=bytes.fromhex(pc2.mac.replace(":", ""))), router)

    expected = {pc1.mac: Client(pc1.lease(), b"den", CURRENT_AV)}
    wait_for(lambda: clients(board) == expected, "pc1's own record, and no other")
    assert board.router.pid("bvdp") == bvdpd
