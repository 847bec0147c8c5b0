"""The management server as its clients see it: replies, access, and peers that misbehave."""

import base64
import contextlib
import re
import select
import socket
import time

import pytest

from virtual_router import ADMIN, LAN_ADDRESS, wait_for

USER = ("user", "")
SERVER = b"Server: Embedded HTTP Server PZ4008\r\n"
CLOSE = b"Connection: close\r\n\r\n"
DATE = b"Tue, 21 Nov 2006 07:11:00 GMT"
PEER_PATIENCE = 10


def head(line, *headers, auth=ADMIN):
    if auth:
        headers += ("Authorization: Basic " + base64.b64encode(":".join(auth).encode()).decode(),)
    return "\r\n".join([line, *headers, "", ""]).encode()


def error_reply(protocol, status, extra=b""):
    page = b'<HTML><HEAD><TITLE>%s</TITLE></HEAD>\n<BODY BGCOLOR="#ffffff"><H4>%s</H4></BODY></HTML>\n'
    return b"%s %s\r\n" % (protocol, status) + SERVER + extra + CLOSE + page % (status, status)


def read_all(connection):
    return b"".join(iter(lambda: connection.recv(65536), b""))


def test_files_are_sent_with_exactly_these_headers(board):
    modified = b"Last-Modified: " + DATE + b"\r\n"
    for name, content_type, date in [
        ("bullet.gif", b"image/gif", modified),
        ("style.css", b"application/octet-stream Content-transfer-encoding: binary", modified),
        ("public.js?v=1", b"application/x-javascript", modified),
        ("tools_admin.html", b"text/html", b""),
        ("layer3forwarding.xml", b"text/xml", b""),
        ("config.bin", b"application/octet-stream", b""),
    ]:
        reply = board.exchange(head(f"GET /{name} HTTP/1.1"))
        body = reply.partition(b"\r\n\r\n")[2]
        described = b"Content-Type: %s\r\nContent-Length: %d\r\n" % (content_type, len(body))
        headers = b"HTTP/1.1 200 OK\r\n" + SERVER + described + date + CLOSE
        assert body and reply == headers + body
        assert board.exchange(head(f"head /{name} HTTP/1.1")) == headers

    cached = head("GET /bullet.gif HTTP/1.0", f"If-Modified-Since: {DATE.decode()}", auth=None)
    assert board.exchange(cached) == (
        b"HTTP/1.0 304 Not Modified\r\n" + SERVER + b"Content-Type: image/gif\r\n" + modified + CLOSE
    )
    assert board.get("/").body == board.get("/H_WIZARD.HTML").body
    assert "meter_current" in board.get("/a/b_signalstatus_c", auth=None).text


def test_errors_are_answered_with_exactly_these_bytes(board):
    for request, protocol, status in [
        (b"GET /\r\n\r\n", b"HTTP/1.0", b"400 Bad Request"),
        (head("GET /../x HTTP/1.1"), b"HTTP/1.1", b"400 Bad Request"),
        (head("POST /ping.cgi HTTP/1.1", "Content-Length: -5"), b"HTTP/1.1", b"400 Bad Request"),
        (head("GET / HTTP/1.1", "Cookie: " + "x" * 200_000), b"HTTP/1.1", b"400 Bad Request"),
        (head("GET /nothing.html HTTP/1.0"), b"HTTP/1.0", b"404 Not Found"),
        (head("GET /ping.CGI HTTP/1.0"), b"HTTP/1.0", b"404 Not Found"),
        (head("PUT / HTTP/1.1"), b"HTTP/1.1", b"501 Not Implemented"),
        (head("HEAD /restart.cgi HTTP/1.1"), b"HTTP/1.1", b"501 Not Implemented"),
    ]:
        assert board.exchange(request) == error_reply(protocol, status), request[:60]

    host_name = re.search(r'"QM7 (.*)"', board.get("/", auth=None).headers["WWW-Authenticate"])[1]
    challenge = b'WWW-Authenticate: Basic realm="QM7 %s"\r\n' % host_name.encode()
    refusal = error_reply(b"HTTP/1.1", b"401 Unauthorized", challenge)
    assert board.exchange(head("GET / HTTP/1.1", auth=("admin", "wrong"))) == refusal
    # The refusal also reaches a client that goes on to send a long body.
    upload = head("POST /load.cgi HTTP/1.1", "Content-Length: 3000000", auth=None)
    assert board.exchange(upload + bytes(3_000_000)) == refusal
    assert board.exchange(b"\r\n\r\n") == b""


SPELLINGS = (
    "/{} /{}?x=bullet.gif /{}%00.gif /{}/ /{}+ //{} /./{} /../{} /%2e%2e/{} /%2f{} /a/../{} "
    "/a/b/../../{} /{}/x/.. /bullet.gif/../{} /signalstatus/../{} /brisvane/bv/../{} "
    "/brisvane/bv/../../{} /{}?brisvane/bv http://192.168.0.1/{}"
).split()


def test_no_spelling_of_a_path_gets_past_the_login(board):
    for name, auth in [
        ("tools_admin.html", None),
        ("restore.cgi", None),
        ("CONFIG.BIN", None),
        ("CONFIG.BIN", USER),
    ]:
        encoded = "".join(f"%{byte:02x}" for byte in name.encode())
        for written in (name, name.swapcase(), encoded):
            for spelling in SPELLINGS:
                path = spelling.format(written)
                reply = board.exchange(head(f"GET {path} HTTP/1.0", auth=auth))
                assert reply[9:12] in (b"", b"400", b"401", b"404") or b"meter_current" in reply, path
    assert "gpio 0" not in board.commands()


def test_the_user_account_sees_the_pages_and_changes_nothing(board):
    flash = board.flash.read_bytes()
    assert board.get("/tools_admin.html", auth=USER).status == 200
    for form in ("tools_admin", "tools_time", "tools_misc", "restore", "restart", "tools_vct"):
        reply = board.post(f"/{form}.cgi", {"admPass1": "mine", "chl": 1, "language": 2}, auth=USER)
        assert "Only <b>admin</b> account can change the settings." in reply.text
    assert board.flash.read_bytes() == flash
    assert "gpio 0" not in board.commands()


def test_stalled_clients_delay_nobody_and_are_dropped_after_ten_seconds(board):
    # A client that began a request is told why it goes unanswered; one that sent nothing is not.
    too_slow = error_reply(b"HTTP/1.0", b"408 Request Timeout")
    board.pc1.lease()
    stalls = [
        b"",
        b"GET /tools_admin.html HT",
        head("POST /ping.cgi HTTP/1.0", "Content-Length: 100") + b"ip=",
    ]
    with contextlib.ExitStack() as stack:
        # Borrowing a socket is slow, so all are borrowed before the clock starts.
        sockets = [stack.enter_context(board.pc1.socket()) for _ in range(len(stalls) + 4)]

        def client(data, receive_buffer=65536):
            connection = sockets.pop()
            connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
            connection.connect((LAN_ADDRESS, 80))
            connection.sendall(data)
            return connection

        started = time.monotonic()
        stalled = [client(data) for data in stalls]
        slow = client(b"GET /bullet.gif")
        deaf = client(head("GET /tools_time.html HTTP/1.0"), receive_buffer=1)

        assert read_all(client(head("GET / HTTP/1.0"))).startswith(b"HTTP/1.0 200 OK")
        slow.sendall(b" HTTP/1.0\r\n\r\n")
        assert read_all(slow).startswith(b"HTTP/1.0 200 OK")
        # The others were served before the server could have given up on any of these.
        assert time.monotonic() - started < PEER_PATIENCE

        # A long upload has the server to itself, but no longer than the others when it stalls.
        multipart = "Content-Type: multipart/form-data; boundary=b"
        stalled.append(client(head("POST /load.cgi HTTP/1.0", multipart, "Content-Length: 999999")))
        assert [read_all(connection) for connection in stalled] == [b""] + [too_slow] * 3
        assert PEER_PATIENCE <= time.monotonic() - started < 2 * PEER_PATIENCE
        assert not board.router.exists("/var/firm.bin")
        assert read_all(deaf).rstrip().endswith(b"</html>")


def test_an_upload_that_only_drips_cannot_keep_the_server(board):
    def upload(auth):
        multipart = "Content-Type: multipart/form-data; boundary=b"
        return head("POST /load.cgi HTTP/1.0", multipart, "Content-Length: 999999", auth=auth)

    # The user account is answered without its file.
    with board.connect() as user:
        user.sendall(upload(USER))
        assert b"Only <b>admin</b> account" in read_all(user)

    with board.connect() as admin:
        admin.sendall(upload(ADMIN))
        wait_for(lambda: board.router.exists("/var/firm.bin"), "the upload to start")
        started = time.monotonic()
        while not select.select([admin], [], [], 0.5)[0]:
            assert time.monotonic() - started < 2 * PEER_PATIENCE
            admin.sendall(b"x")
        assert read_all(admin) == error_reply(b"HTTP/1.0", b"408 Request Timeout")
        # Told, the client that drips on is cut off, however often it sends.
        answered = time.monotonic()
        with pytest.raises(OSError):
            while time.monotonic() - answered < 2 * PEER_PATIENCE:
                admin.sendall(b"x")
                time.sleep(0.5)
        assert time.monotonic() - answered < PEER_PATIENCE + 2
    assert board.get("/tools_admin.html").status == 200


def test_a_flood_of_idle_connections_is_bounded_and_does_not_lock_the_owner_out(board):
    pid = board.router.pid("webs")
    with contextlib.ExitStack() as stack:
        for _ in range(200):
            stack.enter_context(board.connect())
        assert board.get("/tools_admin.html").status == 200
        # A glob reads only the names, where ls would stat a descriptor that closes meanwhile.
        descriptors = board.router.run(f"set -- /proc/{pid}/fd/*; echo $#").text
        assert 16 < int(descriptors) < 150


@pytest.mark.board(arguments=("--modem", "none"))  # A link hook would be a second webs.
def test_the_server_outlives_a_shortage_of_descriptors(board):
    board.router.run(["kill", board.router.pid("webs")])
    wait_for(lambda: not board.router.pid("webs"), "webs to end")
    server = board.router.start("ulimit -n 16; exec /bin/webs")
    wait_for(lambda: board.get("/bullet.gif").status == 200, "the new server")

    with contextlib.ExitStack() as stack:
        for _ in range(30):
            stack.enter_context(board.connect())
        pid = board.router.run(["pidof", "webs"]).text.split()[0]
        wait_for(lambda: board.router.exists(f"/proc/{pid}/fd/15"), "the last descriptor")
    assert board.get("/bullet.gif").status == 200
    assert server.poll() is None
