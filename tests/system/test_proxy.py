"""The filtering proxy between the PCs and the internet, on real packets."""

import concurrent.futures
import contextlib
import hashlib
import http.client
import random
import re
import select
import socket
import struct
import time

import pytest
from parental import ADULT, GAMES, INSTALLED, RATING, SAMPLE, SITE, verdict
from selenium.webdriver.common.by import By
from virtual_router import INTERNET_ADDRESS, LAN_ADDRESS, wait_for

PROXY_PORT, REGISTER, QUERY = 10080, 2734, 2736
CLIENT_TABLE, STATISTICS, SETTINGS, CACHE = 1809, 1922, 1924, 1926
PC_ENABLE = 10293  # In the configuration record.


def log_on(pc, name, form="useroverride"):
    """For good, unless it is by the login page's form. An account's name is its password too."""
    digest = hashlib.md5(name.encode()).hexdigest()
    fields = {"from": form, "username": name, "passwd": digest, "valid_time": 0}
    assert "Logon successful" in pc.post("/brisvane/bvLogon.cgi", fields, auth=None).text


def ratings_of(parental, site):
    return [question for question in parental.requests_to(RATING) if f"/{site}/" in question]


def is_redirecting(board):
    return "redirect:" in board.switch_tables()


def is_closed(connection):
    with contextlib.suppress(ConnectionResetError):
        return connection.recv(1) == b""
    return True


def test_curl_gets_a_clean_site_unchanged_and_a_page_for_a_blocked_one(parental):
    board, url = parental.board, f"http://{SITE}/a?b"
    request = f"GET /a?b HTTP/1.1\r\nHost: {SITE}\r\nConnection: close\r\n\r\n"
    direct = board.router.exchange(request.encode(), INTERNET_ADDRESS)
    assert parental.curl(url, "-i", "-H", "Connection: close") == direct.decode()

    page = parental.curl(f"http://{ADULT}/films", "-i")
    assert page.startswith("HTTP/1.1 200 OKAY\r\n")
    assert f"<b>http://{ADULT}/films</b>" in page and "<b>Pornography</b>" in page
    assert verdict(parental.curl(f"http://{ADULT}/", "-d", "a=b")) == "blocked"
    assert parental.requests_to(ADULT) == []
    assert board.pc1.get("/").status == 200, "the router's own pages are not intercepted"


def test_a_site_is_judged_by_the_host_its_server_reads(parental):
    """However a client spells the host, and wherever it names it."""
    parental.reload(url_cache_expire_time=86400)

    def answer(target, *hosts):
        lines = [f"GET {target} HTTP/1.1", *(f"Host:{host}" for host in hosts), "Connection: close"]
        page = parental.board.pc1.exchange(("\r\n".join(lines) + "\r\n\r\n").encode(),
                                           INTERNET_ADDRESS).decode()
        return "refused" if page.startswith("HTTP/1.1 400 Bad Request\r\n") else verdict(page)

    assert parental.visit(f"{ADULT}.", "/films") == "blocked"
    cases = [
        ("/films", [" ADULT.Example.Test"], "blocked"),
        ("/films", [f" {ADULT}:80"], "blocked"),
        ("/films", [f"\t{ADULT.upper()}.:80 "], "blocked"),
        (f"http://{ADULT}/films", [f" {ADULT}"], "blocked"),
        (f"HTTP://{ADULT}.:80/films", [f" {ADULT.upper()}"], "blocked"),
        # A URL's host and a Host header that differ are read two ways: nginx takes the URL's,
        # lighttpd refuses, and a server that picks its site by Host takes the header's.
        (f"http://{ADULT}/films", [f" {SITE}"], "refused"),
        (f"http://{SITE}/", [f" {ADULT}"], "refused"),
        (f"http://{SITE}:8080/", [f" {SITE}"], "refused"),
        (f"http://{SITE}/", [], "refused"),
        ("/films", [f" {ADULT}", f" {SITE}"], "refused"),
        ("/films", [f" {SITE}", f" {ADULT}"], "refused"),
        ("/films", ["", f" {ADULT}"], "refused"),
        ("/", [" WWW.Example.Test.:80"], "site"),
        (f"http://{SITE}:80/", [f" {SITE.upper()}."], "site"),
    ]
    assert [answer(target, *hosts) for target, hosts, _ in cases] == [case[2] for case in cases]
    assert parental.requests_to(ADULT) == []
    assert parental.requests_to(SITE)[-2:] == ["/", f"http://{SITE}:80/"]
    # The first rating served every spelling, and the question names the site as it always has.
    assert [question.split(ADULT)[1] for question in ratings_of(parental, ADULT)] == ["/80/films"]


BAD_REQUEST = b"HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"
LIGHTTPD_ADDRESS, LIGHTTPD_PORT = "198.51.100.80", 8080
NGINX_ADDRESS, NGINX_PORT = "198.51.100.81", 8081
REAL_SERVERS = {"lighttpd": LIGHTTPD_ADDRESS, "nginx": NGINX_ADDRESS}
CHUNKED_POST = f"POST /echo HTTP/1.1\r\nHost: {SITE}\r\nTransfer-Encoding: chunked\r\n\r\n"
# Spellings that a server may read otherwise than the proxy, each with the blocked site where some
# server would take it. After a chunk that ends in a bare line feed, a server that skips two bytes
# there takes the last chunk's trailer for a request.
TWO_WAYS = [
    (f"GET\thttp://{ADULT}/\tHTTP/1.1\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET\vhttp://{ADULT}/\vHTTP/1.1\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET  http://{ADULT}/ HTTP/1.1\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET http://{ADULT}/\r\nHost: {SITE}\r\n\r\n", "refused"),  # HTTP/0.9 to some.
    (f"GET http://{ADULT}/ HTTP/1.1\nHost: {SITE}\n\n", "refused"),
    (f"GET http://{SITE}#@{ADULT}/ HTTP/1.1\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET http://{SITE}?@{ADULT}/ HTTP/1.1\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET http://{SITE}@{ADULT}/ HTTP/1.1\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET ftp://{SITE}/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "refused"),
    (f"GET http://{ADULT}.:1:2/ HTTP/1.1\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {ADULT}.:80:80\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {ADULT}\0.{SITE}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {ADULT}\r.{SITE}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {ADULT.replace('.', '%2E', 1)}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {ADULT}..\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {SITE}\r\n {ADULT}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\n Host: {ADULT}\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost : {ADULT}\r\nHost: {SITE}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {SITE}\nHost: {ADULT}\r\n\r\n", "refused"),
    (f"GET / HTTP/1.1\r\nHost: {SITE}\r\nHost: {ADULT}\r\n\r\n", "refused"),
    # A web server refuses to open a tunnel and reads on: so does the proxy. The PC gets the refusal,
    # and the block page unless the server closes first.
    (f"CONNECT {SITE}:80 HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", None),
    # The proxy stops in the body, and the PC gets what the origin makes of the part it got.
    (CHUNKED_POST + f"3\r\nabc\n0\r\nabGET /xx HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", None),
    # Blocked as before.
    (f"GET /films HTTP/1.1\r\nHost:\t{ADULT.upper()}.:80 \r\n\r\n", "blocked"),
    (f"GET HTTP://{ADULT}./films HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "blocked"),
    (f"GET / HTTP/1.1\r\nHost: {SITE}\r\n\r\nGET / HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "blocked"),
]


def last_answer(answer):
    """What a PC was shown last: "refused", "closed", a verdict, or the status line."""
    answer = answer[max(answer.rfind(b"HTTP/1."), 0) :]
    if answer == BAD_REQUEST or not answer:
        return "refused" if answer else "closed"
    shown = verdict(answer.decode(errors="replace"))
    return shown if shown in ("site", "blocked", "login") else shown.split("\r\n")[0]


def judge_two_ways(parental, address):
    """The PC's outcome of each spelling, sent to an origin at `address`, and of a kept-alive
    connection whose second request is for the blocked site."""
    pc1 = parental.board.pc1
    outcomes = [last_answer(pc1.exchange(request.encode(), address)) for request, _ in TWO_WAYS]
    with pc1.connect(address) as connection:
        connection.sendall(f"GET / HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode())
        with http.client.HTTPResponse(connection) as response:
            response.begin()
            first = verdict(response.read().decode())
        connection.sendall(f"GET / HTTP/1.1\r\nHost: {ADULT}\r\n\r\n".encode())
        kept_alive = last_answer(b"".join(iter(lambda: connection.recv(65536), b"")))
    assert (first, kept_alive) == ("site", "blocked")
    request = f"GET /?last HTTP/1.1\r\nHost: {SITE}\r\nConnection: close\r\n\r\n"
    assert last_answer(pc1.exchange(request.encode(), address)) == "site"
    return [shown if expected else None for shown, (_, expected) in zip(outcomes, TWO_WAYS)]


def serve_from(internet, address, port):
    """Gives the internet host another address, whose port 80 it forwards to `port` there: the
    simulated server holds port 80 on every address."""
    internet.run(["ip", "address", "add", f"{address}/32", "dev", "lo"])
    table = "origin" + address.replace(".", "_")
    rules = (
        f"table ip {table} {{\n chain prerouting {{\n  type nat hook prerouting priority dstnat\n"
        f"  ip daddr {address} tcp dport 80 dnat to {address}:{port}\n"
        " }\n}\n"
    )
    internet.run(["nft", "-f", "-"], input=rules.encode())


def log_reader(log):
    # Servers write their logs in batches.
    return lambda: log.read_text(errors="replace").splitlines() if log.exists() else []


@pytest.fixture
def lighttpd(parental, tmp_path):
    """lighttpd as the web server of another address of the internet host. Returns a reader of its
    access log, whose lines are 'HOST "REQUEST LINE" STATUS'. As in Debian's own configuration, it
    speaks HTTP/2 and switches to it when a request offers h2c."""
    internet, folder = parental.board.internet, tmp_path / "lighttpd"
    (folder / "www").mkdir(parents=True)
    (folder / "www/index.html").write_text("<h1>Welcome to lighttpd</h1>\n")
    log = folder / "access.log"
    (folder / "lighttpd.conf").write_text(
        f'server.document-root = "{folder}/www"\n'
        f'server.bind = "{LIGHTTPD_ADDRESS}"\nserver.port = {LIGHTTPD_PORT}\n'
        f'server.errorlog = "{folder}/error.log"\nindex-file.names = ("index.html")\n'
        f'server.modules += ("mod_accesslog")\naccesslog.filename = "{log}"\n'
        'accesslog.format = "%V \\"%r\\" %>s"\n'
    )
    serve_from(internet, LIGHTTPD_ADDRESS, LIGHTTPD_PORT)
    internet.start(["/usr/sbin/lighttpd", "-D", "-f", folder / "lighttpd.conf"])
    listening = f"{LIGHTTPD_ADDRESS}:{LIGHTTPD_PORT} "
    wait_for(lambda: listening in internet.run(["ss", "-ltn"]).text, "lighttpd")
    return log_reader(log)


@pytest.fixture
def nginx(parental, tmp_path):
    """nginx, as lighttpd above, on an address of its own."""
    internet, folder = parental.board.internet, tmp_path / "nginx"
    (folder / "www").mkdir(parents=True)
    (folder / "www/index.html").write_text("<h1>Welcome to nginx</h1>\n")
    log = folder / "access.log"
    temporary = " ".join(
        f"{kind}_temp_path {folder}/{kind};"
        for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi")
    )
    (folder / "nginx.conf").write_text(
        f"daemon off; master_process off; user root; pid {folder}/nginx.pid;\n"
        f"error_log {folder}/error.log;\n"
        "events {}\n"
        f"http {{ log_format hosts '$host \"$request\" $status'; access_log {log} hosts;\n"
        f"  {temporary}\n"
        f"  server {{ listen {NGINX_ADDRESS}:{NGINX_PORT}; root {folder}/www; }}\n}}\n"
    )
    serve_from(internet, NGINX_ADDRESS, NGINX_PORT)
    internet.start(["/usr/sbin/nginx", "-c", folder / "nginx.conf", "-p", folder])
    listening = f"{NGINX_ADDRESS}:{NGINX_PORT} "
    wait_for(lambda: listening in internet.run(["ss", "-ltn"]).text, "nginx")
    return log_reader(log)


STRICT_ADDRESS, STRICT_PORT = "198.51.100.84", 8084
# A reader of request bodies as narrow as some servers are: chunks only from a first
# Transfer-Encoding line that says "chunked" in small letters, with no tab round it; a length with
# a leading zero in octal, as C reads it; every length and chunk size in 32 bits. Its log has a
# line 'HOST "REQUEST LINE"' for each request, "framing LINE" for each line that frames a body and
# "size LINE" for each chunk size, as they came, and "cut" where a body ends before it is whole.
# Behind a request that asks it to close, it reads on as it closes, and logs what it would serve.
STRICT_READER = r"""
import socket, sys, threading

log = open(sys.argv[3], "a", buffering=1)
lock = threading.Lock()


def note(line):
    with lock:
        log.write(line + "\n")


def number(text, base=0):
    text = text.strip()
    if base == 0 and text.startswith("0") and text[1:].isdigit():
        base = 8
    return int(text, base or 10) % 2**32


def skip(received, count):
    while count > 0:
        piece = received.read(min(count, 65536))
        if not piece:
            return False
        count -= len(piece)
    return True


def body(received, headers):
    if headers.get("transfer-encoding", "").strip(" ") != "chunked":
        return skip(received, number(headers.get("content-length", "0")))
    while size := received.readline():
        note("size " + size.decode("latin-1").rstrip("\r\n"))
        count = number(size.split(b";")[0].decode("latin-1"), 16)
        if count == 0:
            return received.readline() == b"\r\n"
        if not skip(received, count + 2):
            return False
    return False


def serve(connection):
    received, answering = connection.makefile("rb"), True
    while line := received.readline():
        if line == b"\r\n":
            continue
        headers = {}
        while (field := received.readline()) not in (b"\r\n", b""):
            name, _, value = field.decode("latin-1").rstrip("\r\n").partition(":")
            headers.setdefault(name.lower(), value.lstrip(" "))
            if name.lower() in ("content-length", "transfer-encoding"):
                note("framing " + field.decode("latin-1").rstrip("\r\n"))
        note(f'{headers.get("host", "")} "{line.decode("latin-1").rstrip()}"')
        if not body(received, headers):
            note("cut")
            break
        if answering:
            text = b"<h1>Welcome to the strict reader</h1>\n"
            head = b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(text)
            connection.sendall(head + text)
        if headers.get("connection") == "close" and answering:
            connection.shutdown(socket.SHUT_WR)
            answering = False
    connection.close()


listener = socket.create_server((sys.argv[1], int(sys.argv[2])))
while True:
    threading.Thread(target=serve, args=(listener.accept()[0],), daemon=True).start()
"""


@pytest.fixture
def strict_reader(parental, tmp_path):
    """The reader above on an address of its own, and a reader of its log."""
    internet, script, log = parental.board.internet, tmp_path / "strict.py", tmp_path / "strict.log"
    script.write_text(STRICT_READER)
    serve_from(internet, STRICT_ADDRESS, STRICT_PORT)
    internet.start(["/usr/bin/python3", script, STRICT_ADDRESS, STRICT_PORT, log])
    listening = f"{STRICT_ADDRESS}:{STRICT_PORT} "
    wait_for(lambda: listening in internet.run(["ss", "-ltn"]).text, "the strict reader")
    return STRICT_ADDRESS, log_reader(log)


ORIGINS = ["simulated", "lighttpd", "nginx"]


def origin_named(request, parental, name):
    """The address of a web server in the internet, and a reader of its log, a line for each
    request that names the site."""
    if name == "simulated":
        log = parental.board.internet_log
        return INTERNET_ADDRESS, lambda: [line for line in log() if RATING not in line]
    if name == "strict":
        return request.getfixturevalue("strict_reader")
    return REAL_SERVERS[name], request.getfixturevalue(name)


@pytest.fixture(params=ORIGINS)
def origin(request, parental):
    """The simulated server, lighttpd or nginx, as origin_named gives it."""
    return origin_named(request, parental, request.param)


def test_a_request_that_servers_may_read_two_ways_never_reaches_the_simulated_origin(parental):
    assert judge_two_ways(parental, INTERNET_ADDRESS) == [outcome for _, outcome in TWO_WAYS]
    sites = [line for line in parental.board.internet_log() if RATING not in line]
    assert sites[-1].split()[2:] == [SITE, "/?last"]
    assert not [line for line in sites if ADULT in line.lower() or "/xx" in line]


@pytest.mark.parametrize("server", REAL_SERVERS)
def test_a_request_that_servers_may_read_two_ways_never_reaches_a_real_server(
    parental, request, server
):
    log = request.getfixturevalue(server)
    assert judge_two_ways(parental, REAL_SERVERS[server]) == [outcome for _, outcome in TWO_WAYS]
    wait_for(lambda: f'{SITE} "GET /?last HTTP/1.1" 200' in log(), f"{server}'s log")
    assert not [line for line in log() if ADULT in line.lower() or "/xx" in line]
    assert parental.requests_to(SITE) == [] and parental.requests_to(ADULT) == []


NOT_IMPLEMENTED = b"HTTP/1.1 501 Not Implemented\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"
POST_TO_SITE = f"POST /echo HTTP/1.1\r\nHost: {SITE}\r\nConnection: close\r\n"
# A chunk that a server which takes the body for none reads as a request for the blocked site.
SMUGGLED = f"1a;GET /films/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n0\r\n\r\n"
ADULT_REQUEST = f"GET /films/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n"  # 50 bytes.
# Framings of a request body, each with the PC's outcome: a bare 400 or 501 from the proxy, or
# passed on as no server can read two ways (the head alone, where the body breaks the rules).
BODY_FRAMINGS = [
    (f"Transfer-Encoding: chunked,\r\n\r\n{SMUGGLED}", "refused"),
    (f"Transfer-Encoding: , chunked\r\n\r\n{SMUGGLED}", "refused"),
    (f"Transfer-Encoding: chunked;q=1\r\n\r\n{SMUGGLED}", "refused"),
    (f"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n{SMUGGLED}", "refused"),
    (f"Transfer-Encoding: gzip, chunked\r\n\r\n{SMUGGLED}", "not implemented"),
    (f"Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n{SMUGGLED}",
     "not implemented"),
    (f"Transfer-Encoding: identity\r\n\r\n{SMUGGLED}", "not implemented"),
    (f"Content-Length: 0\r\nContent-Length: 0\r\n\r\nGET /films/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n",
     "refused"),
    (f"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n{SMUGGLED}", "refused"),
    # A server that reads no trailers takes these for a request; they go on without them.
    (f"Transfer-Encoding: chunked\r\n\r\n0\r\nAB: /films/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n",
     "passed on"),
    (f"Transfer-Encoding: CHUNKED \r\n\r\n{SMUGGLED}", "passed on"),
    (f"Content-Length: 3\r\n\r\nabc", "passed on"),
    # A reader that takes chunks only from "chunked" in small letters, or with no tab round it,
    # reads these chunks as the next request; they go on as "Transfer-Encoding: chunked".
    (f"Transfer-Encoding: Chunked\r\n\r\n{SMUGGLED}", "passed on"),
    (f"TRANSFER-ENCODING:\tchunked\t\r\n\r\n{SMUGGLED}", "passed on"),
    (f"Transfer-Encoding: chunked\r\n\r\n0001A\r\n{'x' * 26}\r\n00\r\n\r\n", "passed on"),
    # 170 bytes, or 120 to a reader that takes a leading zero for octal: the last 50 would be a
    # request for the blocked site. It goes on as "Content-Length: 170".
    (f"content-length:\t0170\r\n\r\n{'x' * 120}{ADULT_REQUEST}", "passed on"),
    # A reader that holds a length in 32 bits wraps these round.
    (f"Content-Length: 4294967296\r\n\r\n{ADULT_REQUEST}", "refused"),
    (f"Content-Length: 18446744073709551615\r\n\r\n{ADULT_REQUEST}", "refused"),
    # The same for a chunk size, which comes once the head has gone on: the proxy stops there, and
    # the server sees the body end in its middle.
    (f"Transfer-Encoding: chunked\r\n\r\n10000002c\r\n{'x' * 44}\r\n0\r\n\r\n{ADULT_REQUEST}",
     "passed on"),
    (f"Transfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n{'x' * 26}\r\n0\r\n\r\n", "passed on"),
]
# How the lines that frame a body reach a server: in the one form that every reader takes alike.
PLAIN_FRAMING = re.compile(
    r"framing (Content-Length: (0|[1-9][0-9]{0,9})|Transfer-Encoding: chunked)"
    r'|size (0|[1-9a-fA-F][0-9a-fA-F]{0,7})|cut|.* "[^"]*"'
)


@pytest.mark.parametrize("server", [*ORIGINS, "strict"])
def test_a_request_body_goes_on_only_in_a_framing_that_every_server_reads_alike(
    parental, request, server
):
    address, log = origin_named(request, parental, server)
    pc1 = parental.board.pc1

    def outcome(received):
        answer = received[max(received.rfind(b"HTTP/1."), 0) :]
        return {BAD_REQUEST: "refused", NOT_IMPLEMENTED: "not implemented"}.get(answer, "passed on")

    sent = [(POST_TO_SITE + framing).encode() for framing, _ in BODY_FRAMINGS]
    assert [outcome(pc1.exchange(request, address)) for request in sent] == [
        expected for _, expected in BODY_FRAMINGS
    ]
    request = f"GET /?last HTTP/1.1\r\nHost: {SITE}\r\nConnection: close\r\n\r\n"
    assert last_answer(pc1.exchange(request.encode(), address)) == "site"
    wait_for(lambda: [line for line in log() if "/?last" in line], "the server's log")
    assert not [line for line in log() if ADULT in line.lower() or "/films" in line]
    if server == "strict":
        lines = log()
        assert [line for line in lines if not PLAIN_FRAMING.fullmatch(line)] == [], lines
        lengths = re.findall(r"Content-Length: (\d+)", "\n".join(lines))
        assert lines.count("cut") == 2 and all(int(length) < 2**32 for length in lengths)
    if address == INTERNET_ADDRESS:
        # The simulated origin echoes a chunked body with its framing: no extension, no trailer.
        trailers = next(request for request in sent if b"AB: /films/" in request)
        upper_case = next(request for request in sent if b"CHUNKED " in request)
        received = pc1.exchange(trailers, address).decode()
        assert received.endswith("\r\n\r\n0\r\n\r\n") and "AB: " not in received, received
        received = pc1.exchange(upper_case, address).decode()
        assert received.endswith(f"\r\n\r\n1a\r\nHost: {ADULT}\r\n\r\n0\r\n\r\n"), received


BIG_FILE = 5_000_000


@pytest.mark.parametrize("behind", ["blocked", "refused", "after many files"])
def test_a_page_behind_a_download_from_nginx_leaves_the_download_whole(
    parental, nginx, tmp_path, behind
):
    """nginx stops sending an answer when it sees its client leave: the server sees no end while
    it owes an answer, and the page follows once every answer is whole."""
    www = tmp_path / "nginx/www"
    content = random.Random(5).randbytes(BIG_FILE)
    (www / "big.bin").write_bytes(content)
    (www / "small.bin").write_bytes(content[:5000])
    get = f"GET /{{}} HTTP/1.1\r\nHost: {SITE}\r\n\r\n"
    last = {"blocked": f"GET /films/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "refused": REFUSED}
    if behind == "after many files":
        requests, expected = get.format("small.bin") * 100, [content[:5000]] * 100
    else:
        requests, expected = get.format("big.bin"), [content]
    requests += last.get(behind, last["blocked"])
    with parental.board.pc1.connect(NGINX_ADDRESS) as connection:
        connection.settimeout(60)
        connection.sendall(requests.encode())
        received, end = read_to_end(connection)
    bodies, rest = [], received
    for body in expected:
        head, _, rest = rest.partition(b"\r\n\r\n")
        assert head.startswith(b"HTTP/1.1 200 OK\r\n"), (len(bodies), head[:200], end)
        bodies.append(rest[: len(body)])
        rest = rest[len(body) :]
    is_whole = bodies == expected  # Too long to be shown.
    assert is_whole and end == "closed"
    assert last_answer(rest) == {"refused": "refused"}.get(behind, "blocked")
    assert "prematurely closed" not in (tmp_path / "nginx/error.log").read_text()


# Requests whose bodies end before they are whole, each with what the server has of it when the
# proxy stops: chunks that break the rules, and a body that the PC stops sending in its middle.
CUT_BODIES = {
    "no chunk size": "Transfer-Encoding: chunked\r\n\r\nzz\r\n",
    "a bare line feed after a chunk": "Transfer-Encoding: chunked\r\n\r\n2\r\nab\n",
    "a chunk size of 2^64": "Transfer-Encoding: chunked\r\n\r\n10000000000000000\r\n",
    "a trailer that is no header": "Transfer-Encoding: chunked\r\n\r\n0\r\n: x\r\n\r\n",
    "an end of sending in a length": "Content-Length: 10\r\n\r\nabc",
}


def test_a_request_cut_short_behind_a_download_from_nginx_leaves_the_download_whole(
    parental, nginx, tmp_path
):
    """The server sees the cut request end only once the answers before it are whole, and never
    sees that request whole: the PC gets the download, and what nginx makes of the part it got."""
    content = random.Random(5).randbytes(BIG_FILE)
    (tmp_path / "nginx/www/big.bin").write_bytes(content)
    download = f"GET /big.bin HTTP/1.1\r\nHost: {SITE}\r\n\r\n"
    outcomes = {}
    for name, framing in CUT_BODIES.items():
        with parental.board.pc1.connect(NGINX_ADDRESS) as connection:
            connection.settimeout(60)
            connection.sendall(f"{download}POST / HTTP/1.1\r\nHost: {SITE}\r\n{framing}".encode())
            if "end of sending" in name:
                connection.shutdown(socket.SHUT_WR)
            received, end = read_to_end(connection)
        head, _, rest = received.partition(b"\r\n\r\n")
        is_whole = head.startswith(b"HTTP/1.1 200 OK\r\n") and rest[:BIG_FILE] == content
        behind = rest[BIG_FILE:].split(b"\r\n")[0].decode()
        outcomes[name] = (is_whole, end, behind if behind.startswith("HTTP/1.1 2") else "no 2xx")
    assert outcomes == {name: (True, "closed", "no 2xx") for name in CUT_BODIES}
    wait_for(lambda: len([line for line in nginx() if "POST" in line]) == len(CUT_BODIES), "nginx")
    assert not [line for line in nginx() if "POST" in line and line.endswith(" 200")]


def test_a_body_cut_short_never_reaches_the_server_in_bytes_that_complete_it(
    parental, strict_reader
):
    """A server that takes the end of the stream for the end of the trailers must not find a last
    chunk in what came: the strict reader notes each chunk size that it got."""
    address, log = strict_reader
    chunked = [framing for framing in CUT_BODIES.values() if "chunked" in framing]
    for framing in chunked:
        request = f"POST / HTTP/1.1\r\nHost: {SITE}\r\n{framing}"
        assert parental.board.pc1.exchange(request.encode(), address) == b""
    wait_for(lambda: log().count("cut") == len(chunked), "the strict reader")
    assert "size 0" not in log(), log()


def h2_request(authority, path):
    """HTTP/2's preface and a GET on stream 3, as a client sends them once a server has switched to
    h2c for its stream 1. The header block is in plain literals."""

    def frame(kind, flags, stream, payload=b""):
        size, stream = len(payload).to_bytes(3, "big"), stream.to_bytes(4, "big")
        return size + bytes([kind, flags]) + stream + payload

    def literal(name_index, value):
        return bytes([name_index, len(value)]) + value.encode()

    headers = b"\x82\x86" + literal(4, path) + literal(1, authority)  # GET, http, :path, :authority
    settings, headers_frame, end_stream_and_headers = 4, 1, 5
    return (
        b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"
        + frame(settings, 0, 0)
        + frame(headers_frame, end_stream_and_headers, 3, headers)
    )


H2C_OFFER = (
    f"GET / HTTP/1.1\r\nHost: {SITE}\r\nConnection: Upgrade, HTTP2-Settings\r\nUpgrade: h2c\r\n"
    "HTTP2-Settings: AAMAAABkAAQCAAAAAAIAAAAA\r\n\r\n"
)
FAKE_SWITCH = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n"
# Each with what a server reads in it, and the PC's outcome. However long or however spelt, the
# filter rates what the server reads, or refuses what servers would read two ways.
ON_WHAT_GOES_ON = [
    # The end of the path that the server reads, not of a copy cut at the rating question's size.
    (f"GET /{'a' * 2042}.css/../films/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "blocked"),
    (f"GET /{'a' * 5000} HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "blocked"),
    (f"GET /films;.css HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "blocked"),
    # Two hosts, or one only in the URL.
    (f"GET http://{SITE}/ HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "refused"),
    (f"GET http://{SITE}/films HTTP/1.0\r\n\r\n", "refused"),
    # Methods by case: a server that folds it would open a tunnel, or answer without a body.
    (f"connect {SITE}:80 HTTP/1.1\r\n\r\nGET /films HTTP/1.1\r\nHost: {ADULT}\r\n\r\n", "refused"),
    (
        f"head /echo HTTP/1.1\r\nHost: {SITE}\r\nContent-Length: {len(FAKE_SWITCH)}\r\n\r\n"
        f"{FAKE_SWITCH}GET /films HTTP/1.1\r\nHost: {ADULT}\r\n\r\n",
        "refused",
    ),
    # Names that no DNS has: 323 characters, or a label of 64.
    (f"GET /films HTTP/1.1\r\nHost: {('a' * 60 + '.') * 5}{ADULT}\r\n\r\n", "refused"),
    (f"GET /films HTTP/1.1\r\nHost: {'a' * 64}.{ADULT}\r\n\r\n", "refused"),
    # An offer of h2c goes on without the offer: lighttpd would switch, and serve the adult site
    # over HTTP/2. The server answers over HTTP/1.1, and the preface is no request.
    (H2C_OFFER.encode() + h2_request(ADULT, "/films"), "refused"),
]


def test_the_filter_decides_on_what_the_server_reads(parental, origin):
    address, log = origin
    pc1 = parental.board.pc1
    sent = [r if isinstance(r, bytes) else r.encode() for r, _ in ON_WHAT_GOES_ON]
    assert [last_answer(pc1.exchange(request, address)) for request in sent] == [
        outcome for _, outcome in ON_WHAT_GOES_ON
    ]
    # A client that offers h2c still gets the page, over HTTP/1.1.
    curl = ["curl", "-sv", "--http2", "--resolve", f"{SITE}:80:{address}"]
    shown = pc1.run([*curl, f"http://{SITE}/?last"])
    assert "Welcome to " in shown.text and "< HTTP/1.1 200" in shown.stderr.decode()
    wait_for(lambda: [line for line in log() if "/?last" in line], "the server's log")
    assert not [line for line in log() if ADULT in line.lower()]


def test_lighttpd_would_switch_to_h2c_but_is_not_asked_to(parental, lighttpd):
    direct = f"http://{LIGHTTPD_ADDRESS}:{LIGHTTPD_PORT}/"
    offered = parental.board.internet.run(["curl", "-sv", "--http2", direct]).stderr.decode()
    assert "< HTTP/1.1 101 Switching Protocols" in offered
    through = parental.board.pc1.run(["curl", "-sv", "--http2", f"http://{LIGHTTPD_ADDRESS}/"])
    assert "Welcome to lighttpd" in through.text
    assert "101" not in through.stderr.decode() and "< HTTP/1.1 200" in through.stderr.decode()


def test_a_tunnel_opens_only_for_the_websocket_that_the_request_offered(parental):
    """The simulated origin switches to whatever /switch/ names, asked or not, and then echoes."""
    pc1 = parental.board.pc1
    offer = f"Host: {SITE}\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
    message = b"\x81\x05hello"
    with pc1.connect(INTERNET_ADDRESS) as connection:
        connection.sendall(f"GET /switch/websocket HTTP/1.1\r\n{offer}\r\n".encode())
        head = b""
        while not head.endswith(b"\r\n\r\n"):
            head += connection.recv(1)
        assert head.startswith(b"HTTP/1.1 101 Switching Protocols\r\n")
        connection.sendall(message)
        echoed = b""
        while len(echoed) < len(message):
            echoed += connection.recv(64)
        assert echoed == message

    # A 101 to a request that offered nothing, or to another protocol than the one offered: the
    # PC sees no end of that head, nor a page behind it, but a reset, and nothing it sends gets
    # through.
    behind = f"GET /films HTTP/1.1\r\nHost: {ADULT}\r\n\r\n"
    for request in (
        f"GET /switch/websocket HTTP/1.1\r\nHost: {SITE}\r\n\r\n{behind}",
        f"GET /switch/h2c HTTP/1.1\r\n{offer}\r\n{behind}",
        H2C_OFFER.replace("GET /", "GET /switch/h2c") + behind,
    ):
        with pc1.connect(INTERNET_ADDRESS) as connection:
            connection.sendall(request.encode())
            shown, end = read_to_end(connection)
        assert b"\r\n\r\n" not in shown and b"GET /films" not in shown, shown
        assert end == "reset"
    assert parental.requests_to(ADULT) == []


def test_chromium_shows_the_site_the_block_page_and_the_dashboard(parental, new_browser):
    board = parental.board
    browser = new_browser(board.pc1)
    browser.get(f"http://{SITE}/")
    assert browser.find_element(By.TAG_NAME, "h1").text == f"Welcome to {SITE}"

    browser.get(f"http://{ADULT}/?a=1&lt;")
    assert browser.find_element(By.TAG_NAME, "h1").text == "Web page blocked."
    assert f"http://{ADULT}/?a=1&lt;" in browser.find_element(By.CLASS_NAME, "reason").text
    browser.get(f"http://{ADULT.upper()}./")
    assert browser.find_element(By.TAG_NAME, "h1").text == "Web page blocked."
    assert parental.requests_to(ADULT) == []

    # The form is held back once the page's own handler has run, to see what it would post.
    browser.execute_script("addEventListener('submit', event => event.preventDefault())")
    browser.find_element(By.NAME, "passwd").send_keys("parent\n")
    form = browser.find_element(By.NAME, "myForm")
    assert form.get_property("action") == f"http://{LAN_ADDRESS}/brisvane/bvLogon.cgi"
    posted = browser.find_element(By.NAME, "passwd").get_property("value")
    assert posted == hashlib.md5(b"parent").hexdigest()

    # Without an agent the PC would pass for a Unix machine, which needs no dashboard.
    board.pc1.start([SAMPLE.with_name("hosts") / "security-agent"])
    wait_for(lambda: ":40116" in board.pc1.run(["ss", "-uln"]).text, "the agent")
    parental.reload(host_exception="dashboard.")
    board.set_clock("2030-01-01 12:00")

    def browse_on():
        browser.get(f"http://{SITE}/news/")
        return parental.requests_to("dashboard.example.test")

    popup = wait_for(browse_on, "the popup")[0]
    assert re.fullmatch(r"/status\?BOXID=[0-9A-F]{16}&VID=QVN2203718", popup)
    wait_for(lambda: verdict(browser.page_source) == "site", "the page to come back")


def test_each_account_has_its_own_policy_and_schedule(parental):
    board = parental.board
    board.pc2.lease()
    parental.reload(per_user_setting=1, url_cache_expire_time=259200)
    assert [parental.visit(SITE, pc=pc) for pc in (board.pc1, board.pc2)] == ["login", "login"]

    def seen_by(pc):
        return [parental.visit(site, pc=pc) for site in (SITE, GAMES, ADULT)]

    # The child's free hour is on Saturday from 10:00, and the router's zone is UTC-8.
    board.set_clock("2030-01-05 12:00")
    log_on(board.pc1, "parent")
    log_on(board.pc2, "child")
    assert seen_by(board.pc1) == ["site", "site", "site"]
    assert seen_by(board.pc2) == ["site", "blocked", "blocked"]
    board.set_clock("2030-01-05 18:00")
    assert seen_by(board.pc2) == ["site", "site", "site"]
    board.set_clock("2030-01-05 19:00")
    assert seen_by(board.pc2) == ["site", "blocked", "blocked"]
    refusal = "The user you have selected does not have sufficient privilege"
    assert refusal in parental.curl(f"http://{GAMES}/", pc=board.pc2)

    log_on(board.pc2, "child", form="user")
    assert refusal not in parental.curl(f"http://{GAMES}/", pc=board.pc2)
    board.set_clock("2030-01-05 20:00")
    assert parental.visit(SITE, pc=board.pc2) == "login"


def test_a_rating_is_remembered_until_it_expires(parental):
    parental.reload(url_cache_expire_time=86400)
    for now, ratings in [("01 00:00", 1), ("01 20:00", 1), ("02 04:00", 2), ("02 05:00", 2)]:
        parental.board.set_clock(f"2030-01-{now}")
        assert parental.visit(ADULT) == "blocked"
        assert len(ratings_of(parental, ADULT)) == ratings


def test_deny_on_error_decides_while_the_rating_service_is_silent(parental):
    internet = parental.board.internet
    internet.get(f"http://{RATING}/silence")
    for deny_on_error, site, expected in [(0, ADULT, "site"), (1, SITE, "blocked")]:
        parental.reload(deny_on_error=deny_on_error, url_rating_timeout=1)
        asked = time.monotonic()
        page = parental.curl(f"http://{site}/")
        assert time.monotonic() - asked >= 1
        assert verdict(page) == expected and ratings_of(parental, site)
    assert "<b>No Rating</b>" in page

    internet.get(f"http://{RATING}/speak")
    wait_for(lambda: parental.visit(SITE) == "site", "a fresh rating")


def test_a_reload_ends_connections_and_brings_new_settings(parental):
    board = parental.board
    parent = board.router.pid("wardproxy")
    assert [parental.visit(site) for site in (GAMES, ADULT)] == ["site", "blocked"]
    board.router.write("/var/bvss_config/avedst.dat", "10.0.0.2\nnonsense\n10.0.0.1\n")

    with parental.connect() as connection, parental.connect() as under_way:
        assert parental.ask(connection, "/echo", b"open") == b"open"
        under_way.sendall(f"GET /pause/30/close HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode())
        assert under_way.recv(1 << 16)
        parental.reload(default_category_preset=4)
        assert is_closed(connection)
        # The answer under way is cut: the PC sees it so.
        received, end = read_to_end(under_way)
        assert end == "reset", received
    assert parental.visit(ADULT) == "site"
    assert board.router.read("/var/bvss_config/avedst.dat") == "10.0.0.1\n10.0.0.2\n"

    parental.reload()
    assert parental.visit(ADULT) == "blocked"
    assert len(ratings_of(parental, ADULT)) == 2, "the cache starts empty"
    assert board.router.pid("wardproxy") == parent


def test_an_orderly_stop_leaves_nothing_behind(parental):
    board, router = parental.board, parental.board.router
    # bvdpd too: a query that ended late would enter the PC into the table again.
    router.run("killall wardproxy bvdpd; while pidof wardproxy bvdpd; do usleep 20000; done")
    proxy = router.start(["/bin/bvss/wardproxy", INSTALLED])
    wait_for(lambda: router.pid("wardproxy"))
    pc1 = bytes.fromhex(board.pc1.mac.replace(":", ""))

    with parental.connect() as connection:
        assert parental.ask(connection, "/echo", b"open") == b"open"
        assert pc1 in router.segment(CLIENT_TABLE)
        router.run("killall wardproxy")
        assert is_closed(connection)
        assert proxy.wait(60) == 0

    assert not is_redirecting(board) and not router.exists("/var/run/wardproxy.pid")
    keys = {int(line.split()[0]) for line in router.read("/proc/sysvipc/shm").splitlines()[1:]}
    assert CLIENT_TABLE in keys and not keys & {STATISTICS, SETTINGS, CACHE}
    assert pc1 not in router.segment(CLIENT_TABLE)
    assert '"clientinfo"' in router.read(INSTALLED)
    assert parental.visit(ADULT) == "site"


def test_the_daemons_stop_with_the_link_and_come_back_with_it(parental):
    router, daemons = parental.board.router, ("wardproxy", "bvdp", "bvUPChecker")
    assert all(map(router.pid, daemons))
    router.patch_record(PC_ENABLE, b"\1")

    router.run("autotool.sh disconnect")
    wait_for(lambda: not any(map(router.pid, daemons)), "the daemons to stop")
    router.run("autotool.sh connect")
    parental.wait_for_link()
    assert all(map(router.pid, daemons))
    assert parental.visit(ADULT) == "blocked"


def page_time(parental, pc):
    """What the PC was shown, and in how many seconds, as curl there measured it."""
    shown = parental.curl(f"http://{SITE}/", "-m", "10", "-w", "\n%{time_total}", pc=pc)
    page, seconds = shown.rsplit("\n", 1)
    return verdict(page), float(seconds)


def closing_times(connections, since, limit):
    """Seconds from `since` until the proxy closed each connection, for those it closed by then."""
    waiting, times = list(connections), []
    while waiting and time.monotonic() < since + limit:
        for connection in select.select(waiting, [], [], 0.1)[0]:
            with contextlib.suppress(ConnectionResetError):
                if connection.recv(1 << 16):
                    continue
            times.append(time.monotonic() - since)
            waiting.remove(connection)
    return times


def status_line(connection):
    with contextlib.suppress(ConnectionResetError):
        return connection.recv(15, socket.MSG_WAITALL)
    return b""


def download_slowly(connection, mebibytes, seconds):
    """The body of /bulk/N, read at a pace that makes it last about `seconds`."""
    connection.sendall(f"GET /bulk/{mebibytes} HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode())
    body, size, start = bytearray(), mebibytes << 20, time.monotonic()
    with http.client.HTTPResponse(connection) as response:
        response.begin()
        while chunk := response.read(min(1 << 16, size - len(body))):
            body += chunk
            time.sleep(max(0, start + seconds * len(body) / size - time.monotonic()))
    return bytes(body)


def test_silent_connections_from_one_pc_hold_up_no_other_and_are_dropped(parental):
    board = parental.board
    board.pc2.lease()
    with concurrent.futures.ThreadPoolExecutor() as threads, contextlib.ExitStack() as stack:
        download = threads.submit(download_slowly, stack.enter_context(parental.connect()), 48, 35)
        wait_for(lambda: len(parental.children()) == 1, "the download")
        opened = time.monotonic()
        silent = [stack.enter_context(parental.connect()) for _ in range(55)]

        assert page_time(parental, board.pc2) == ("site", pytest.approx(0, abs=2))
        closed = closing_times(silent, opened, 30)
        elapsed = time.monotonic() - opened
        # Those beyond what a PC may hold and have waiting are closed at once, the rest in time: the
        # held ones have their whole head time once they get a child.
        assert len(closed) == len(silent) and sum(seconds < 9 for seconds in closed) <= 10
        assert not download.done(), f"the silent ones took {elapsed:.1f} s"
        assert download.result() == bytes(range(256)) * 4096 * 48


def test_idle_kept_alive_connections_hold_up_no_other_pc_and_are_closed(parental):
    board = parental.board
    board.pc2.lease()
    request = f"GET / HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode()
    with contextlib.ExitStack() as stack:
        connections = [stack.enter_context(parental.connect()) for _ in range(55)]
        for connection in connections:
            connection.sendall(request)

        def answered():
            ready = select.select(connections, [], [], 0)[0]
            return len(ready) == 45 and ready  # The share; the other 10 are held.

        answers = {c: status_line(c) for c in wait_for(answered, "pc1's share of answers")}
        answered_at = time.monotonic()
        assert list(answers.values()).count(b"HTTP/1.1 200 OK") == 45
        assert len(parental.children()) == 45
        assert page_time(parental, board.pc2) == ("site", pytest.approx(0, abs=2))

        # A held connection waits for one of its own PC's children.
        [first_held, *_] = [c for c in connections if c not in answers]
        assert not select.select([first_held], [], [], 0.5)[0]
        next(c for c, answer in answers.items() if answer).close()
        assert first_held.recv(15, socket.MSG_WAITALL) == b"HTTP/1.1 200 OK"

        idle = [c for c, answer in answers.items() if answer and c.fileno() >= 0]
        closed = closing_times(idle, answered_at, 30)
        assert len(closed) == len(idle) and 12 < min(closed) and max(closed) < 25


PAUSE = 60  # Real seconds, four times the short limit that used to cut such answers.


@pytest.mark.parametrize("framing", ["length", "chunked", "close", "continue"])
def test_an_answer_that_pauses_a_minute_arrives_whole_and_only_then_may_idle(parental, framing):
    body = b"0123456789" * 100
    with parental.connect() as connection:
        connection.settimeout(2 * PAUSE)
        if framing == "continue":
            head = (f"POST /late/{PAUSE} HTTP/1.1\r\nHost: {SITE}\r\nExpect: 100-continue\r\n"
                    f"Content-Length: {len(body)}\r\n\r\n")
            connection.sendall(head.encode())
            assert connection.recv(25, socket.MSG_WAITALL) == b"HTTP/1.1 100 Continue\r\n\r\n"
            connection.sendall(body)
        else:
            request = f"GET /pause/{PAUSE}/{framing} HTTP/1.1\r\nHost: {SITE}\r\n\r\n"
            connection.sendall(request.encode())
        asked = time.monotonic()
        with http.client.HTTPResponse(connection) as response:
            response.begin()
            assert response.read() == body
        whole = time.monotonic()
        assert whole - asked > PAUSE - 1

        # A kept-alive connection idle after a whole answer has the short limit.
        [closed] = closing_times([connection], whole, 40)
        assert closed < 1 if framing == "close" else 12 < closed < 25


def answer_and_end(connection, request):
    """The body of the answer to `request`, read whole as its length says, and how the connection
    ended after it: "closed" in order or "reset", with the seconds that each took."""
    connection.settimeout(60)
    connection.sendall(request.encode())
    asked = time.monotonic()
    with contextlib.suppress(ConnectionResetError), http.client.HTTPResponse(connection) as answer:
        answer.begin()
        body = answer.read()
        whole = time.monotonic()
        _, end = read_to_end(connection)
        return body, whole - asked, end, time.monotonic() - whole
    return b"", time.monotonic() - asked, "reset", 0


def test_what_a_client_sends_while_an_answer_is_owed_starts_no_clock_of_its_own(parental):
    """An empty line after a request, or after its body, which servers ignore, and a head or a body
    begun behind a request: the answer, with its pause of 15 s, arrives whole, and only then has
    the client its 10 s for the head or the body."""
    closing = f"Host: {SITE}\r\nConnection: close\r\n"
    cases = {
        "empty line": (f"GET /pause/15/length HTTP/1.1\r\n{closing}\r\n\r\n", 0),
        "after a body": (
            f"POST /pause/15/length HTTP/1.1\r\n{closing}Content-Length: 3\r\n\r\nabc\r\n", 0),
        "head begun": (
            f"GET /pause/15/length HTTP/1.1\r\nHost: {SITE}\r\n\r\nGET /next HTTP/1.1\r\n", 10),
        "body begun": (
            f"GET /pause/15/length HTTP/1.1\r\nHost: {SITE}\r\n\r\n"
            f"POST /echo HTTP/1.1\r\nHost: {SITE}\r\nContent-Length: 9\r\n\r\nabc", 10),
    }
    with concurrent.futures.ThreadPoolExecutor() as threads, contextlib.ExitStack() as stack:
        answers = {name: threads.submit(answer_and_end, stack.enter_context(parental.connect()),
                                        request) for name, (request, _) in cases.items()}
        outcomes = {}
        for name, (_, client_time) in cases.items():
            body, seconds, end, then = answers[name].result()
            outcomes[name] = (len(body), end, seconds > 14, abs(then - client_time) < 2)
        assert outcomes == {name: (1000, "closed", True, True) for name in cases}
    assert "/next" not in parental.requests_to(SITE)


SCRIPTED_ADDRESS, SCRIPTED_PORT = "198.51.100.82", 8082
# Answers as no server in Debian does: the answer to an upload at once, without reading its body,
# and with a pause of some seconds inside; an HTTP/1.0 answer framed by chunks; and the answer
# that /framed/ names in hexadecimal, as it stands.
SCRIPTED_ORIGIN = r"""
import socket, sys, threading, time

def serve(connection):
    with connection:
        head = b""
        while b"\r\n\r\n" not in head:
            head += connection.recv(65536) or b"\r\n\r\n"
        path = head.split(b" ")[1]
        if path.startswith(b"/early/"):
            connection.sendall(b"HTTP/1.1 413 Payload Too Large\r\nContent-Length: 1000\r\n"
                               b"Connection: close\r\n\r\n" + b"0123456789" * 50)
            time.sleep(int(path.split(b"/")[2]))
            connection.sendall(b"0123456789" * 50)
        elif path == b"/old-chunked":
            connection.sendall(b"HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                               b"3\r\nabc\r\n0\r\n\r\n")
            time.sleep(1)
        elif path.startswith(b"/framed/"):
            connection.sendall(bytes.fromhex(path.split(b"/")[2].decode()))
            time.sleep(1)
        # As servers close: the rest of what comes is read, so that no reset overtakes the answer.
        connection.shutdown(socket.SHUT_WR)
        connection.settimeout(30)
        while connection.recv(65536):
            pass

listener = socket.create_server((sys.argv[1], int(sys.argv[2])))
while True:
    threading.Thread(target=serve, args=(listener.accept()[0],), daemon=True).start()
"""


@pytest.fixture
def scripted(parental, tmp_path):
    """The address of the scripted origin above."""
    internet, script = parental.board.internet, tmp_path / "origin.py"
    script.write_text(SCRIPTED_ORIGIN)
    serve_from(internet, SCRIPTED_ADDRESS, SCRIPTED_PORT)
    internet.start(["/usr/bin/python3", script, SCRIPTED_ADDRESS, SCRIPTED_PORT])
    listening = f"{SCRIPTED_ADDRESS}:{SCRIPTED_PORT} "
    wait_for(lambda: listening in internet.run(["ss", "-ltn"]).text, "the scripted origin")
    return SCRIPTED_ADDRESS


def test_an_answer_that_comes_before_the_body_arrives_whole(parental, scripted, tmp_path):
    """As curl sends a large upload: it waits for 100 Continue, and holds back its body once the
    server has answered."""
    upload, back = tmp_path / "upload", tmp_path / "back"
    upload.write_bytes(random.Random(3).randbytes(3_000_000))
    curl = ["curl", "-sS", "-H", "Expect: 100-continue", "--data-binary", f"@{upload}", "-o", back,
            "-w", "%{http_code}", "-m", "40", f"http://{scripted}/early/15"]
    held = (f"POST /early/15 HTTP/1.1\r\nHost: {scripted}\r\nExpect: 100-continue\r\n"
            f"Content-Length: 3000000\r\n\r\n" + "b" * 1000)
    with concurrent.futures.ThreadPoolExecutor() as threads:
        asked = time.monotonic()
        sent = threads.submit(parental.board.pc1.run, curl, check=False, timeout=60)
        with parental.board.pc1.connect(scripted) as connection:
            # The rest of the body is held back, and dropped once the answer is whole.
            body, seconds, end, _ = answer_and_end(connection, held)
        assert (len(body), end) == (1000, "closed") and seconds > 14
        result = sent.result()
        shown = (result.status, result.text, len(back.read_bytes()))
        assert shown == (0, "413", 1000), result.stderr
        assert time.monotonic() - asked > 14


def test_a_blocked_upload_that_waits_for_continue_gets_its_page_at_once(parental):
    curl = ["curl", "-sS", "--expect100-timeout", "20", "-H", "Expect: 100-continue", "-d",
            "hello", "-w", "\n%{time_total}", f"http://{ADULT}/f1"]
    result = parental.board.pc1.run(curl, check=False, timeout=40)
    page, seconds = result.text.rsplit("\n", 1)
    assert (result.status, verdict(page)) == (0, "blocked"), result.stderr
    assert float(seconds) < 2
    assert parental.requests_to(ADULT) == []


def test_no_page_follows_an_old_answer_framed_by_chunks(parental, scripted):
    """Chunks are HTTP/1.1's: an HTTP/1.0 answer framed by them runs until the server closes."""
    requests = (f"GET /old-chunked HTTP/1.1\r\nHost: {scripted}\r\n\r\n"
                f"GET / HTTP/1.1\r\nHost: {ADULT}\r\n\r\n")
    with parental.board.pc1.connect(scripted) as connection:
        connection.sendall(requests.encode())
        received, end = read_to_end(connection)
    assert received.endswith(b"\r\n\r\n3\r\nabc\r\n0\r\n\r\n") and end == "closed", received
    assert parental.requests_to(ADULT) == []


# The length of an answer, and what the PC gets behind it: a page only where every client reads
# the same end. A client may take a leading zero for octal, or refuse a second length.
ANSWER_LENGTHS = [
    ("Content-Length: 10\r\n\r\n0123456789", "blocked"),
    ("Content-Length: 010\r\n\r\n0123456789", "closed"),
    ("Content-Length: 08\r\n\r\n01234567", "closed"),
    ("Content-Length: 4\r\nContent-Length: 4\r\n\r\nabcd", "closed"),
    ("Content-Length: 4\r\ncontent-length:4 \r\n\r\nabcd", "closed"),
]


def test_a_page_follows_only_an_answer_whose_length_every_client_reads_alike(parental, scripted):
    outcomes = []
    for framing, _ in ANSWER_LENGTHS:
        answer = f"HTTP/1.1 200 OK\r\n{framing}".encode()
        requests = (f"GET /framed/{answer.hex()} HTTP/1.1\r\nHost: {scripted}\r\n\r\n"
                    f"GET / HTTP/1.1\r\nHost: {ADULT}\r\n\r\n")
        with parental.board.pc1.connect(scripted) as connection:
            connection.sendall(requests.encode())
            received, end = read_to_end(connection)
        behind = received.removeprefix(answer)
        outcomes.append((received.startswith(answer), last_answer(behind) if behind else end))
    assert outcomes == [(True, outcome) for _, outcome in ANSWER_LENGTHS]
    assert parental.requests_to(ADULT) == []


def test_requests_behind_empty_lines_are_answered_and_judged_by_every_server(parental, origin):
    """An empty line between requests, which older clients send after a body, is skipped as servers
    skip it, and a page follows as after any whole answer."""
    address, log = origin
    one, two, adult = (
        f"GET {target} HTTP/1.1\r\nHost: {host}\r\n\r\n"
        for target, host in [("/?one", SITE), ("/?two", SITE), ("/", ADULT)]
    )
    received = parental.board.pc1.exchange(f"{one}\r\n{two}\r\n\r\n{adult}".encode(), address)
    answers = received.split(b"HTTP/1.1 ")[1:]
    assert [verdict(answer.decode()) for answer in answers[:2]] == ["site", "site"], received[:300]
    assert len(answers) == 3 and last_answer(received) == "blocked"
    wait_for(lambda: [line for line in log() if "/?two" in line], "the server's log")
    assert len([line for line in log() if "/?" in line]) == 2


def test_a_pc_that_takes_more_addresses_gets_no_more_children(parental):
    board = parental.board
    board.pc2.lease()
    aliases = ["192.168.0.150", "192.168.0.151"]
    for address in aliases:
        board.pc1.run(["ip", "address", "add", f"{address}/24", "dev", "eth0"])
    # Each body would go on with a byte every 50 s.
    post = f"POST /echo HTTP/1.1\r\nHost: {SITE}\r\nContent-Length: 100000000\r\n\r\nb"
    with contextlib.ExitStack() as stack:
        posts = []
        for address, count in [(board.pc1.lease(), 40), (aliases[0], 10), (aliases[1], 10)]:
            for _ in range(count):
                connection = stack.enter_context(board.pc1.socket())
                connection.bind((address, 0))
                connection.connect((INTERNET_ADDRESS, 80))
                connection.sendall(post.encode())
                posts.append(connection)
        opened = time.monotonic()
        assert page_time(parental, board.pc2) == ("site", pytest.approx(0, abs=2))

        # A stalled body holds a child no longer than a head may, and the held ones follow.
        closed = closing_times(posts, opened, 40)
        assert len(closed) == len(posts) and max(closed) < 30
        assert page_time(parental, board.pc2) == ("site", pytest.approx(0, abs=2))


@pytest.mark.parametrize("wan", ["fast", "throttled"])
def test_a_large_upload_arrives_whole(parental, tmp_path, wan):
    upload, back = tmp_path / "upload", tmp_path / "back"
    upload.write_bytes(random.Random(1).randbytes(20_000_000))
    if wan == "throttled":
        parental.board.throttle_wan("16mbit")  # 2 MB/s each way.
    request = ["--data-binary", f"@{upload}", "-o", back, "-m", "55", f"http://{SITE}/echo"]
    parental.board.pc1.run(["curl", "-sS", *request])
    is_whole = back.read_bytes() == upload.read_bytes()  # Too long to be shown.
    assert is_whole


@pytest.mark.parametrize("largest_write", [3, 100_000])
def test_pipelined_requests_and_their_answers_arrive_byte_for_byte(parental, largest_write):
    dice = random.Random(largest_write)
    body = dice.randbytes(largest_write * 100)
    chunks = b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body)
    post = b"POST /echo HTTP/1.1\r\nHost: %s\r\n" % SITE.encode()
    exchanges = [
        (post + b"Content-Length: %d\r\n\r\n" % len(body) + body, body),
        (b"GET /bulk/8 HTTP/1.1\r\nHost: %s\r\n\r\n" % SITE.encode(), bytes(range(256)) * 32768),
        (post + b"Transfer-Encoding: chunked\r\n\r\n" + chunks, chunks),
        (post + b"Content-Length: 4\r\n\r\nlast", b"last"),
    ]
    requests = b"".join(request for request, _ in exchanges)
    requests += b"GET / HTTP/1.1\r\nHost: %s\r\n\r\n" % ADULT.encode()

    def send_in_pieces(connection, rest):
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        while rest:
            rest = rest[connection.send(rest[: dice.randint(1, largest_write)]) :]

    with concurrent.futures.ThreadPoolExecutor() as threads, parental.connect() as connection:
        sending = threads.submit(send_in_pieces, connection, memoryview(requests))
        with connection.makefile("rb") as answers:
            for _, expected in exchanges:
                head = b"".join(iter(answers.readline, b"\r\n"))
                assert b"Content-Length: %d\r\n" % len(expected) in head
                is_intact = answers.read(len(expected)) == expected  # Too long to be shown.
                assert is_intact
            assert verdict(answers.read().decode()) == "blocked"
        sending.result()


def test_a_child_killed_while_it_holds_a_lock_blocks_nobody(parental):
    router = parental.board.router
    for segment in (SETTINGS, CLIENT_TABLE, CACHE, STATISTICS):
        wait_for(lambda: not parental.children(), "earlier children to end")
        with parental.connect() as connection:
            parental.ask(connection)
            [child] = parental.children()
            killer = router.start(["kill-in-lock", child, segment + 1])
            wait_for(lambda: "TracerPid:\t0" not in router.read(f"/proc/{child}/status"))
            with pytest.raises(ConnectionError):
                parental.ask(connection)
            assert killer.wait(60) == 0
        assert [parental.visit(site) for site in (SITE, ADULT)] == ["site", "blocked"]


def test_a_connection_without_a_known_destination_is_closed(parental):
    board = parental.board
    with board.pc1.connect(LAN_ADDRESS, PROXY_PORT) as direct:
        assert is_closed(direct)
    board.sim("switch", "refuse", QUERY)
    with parental.connect() as connection:
        assert is_closed(connection)


def test_a_start_that_fails_says_so_and_harms_nothing(parental):
    board, router = parental.board, parental.board.router
    usage = router.run(["/bin/bvss/wardproxy"], check=False)
    assert (usage.status, usage.stderr) == (1, b"Usage: /bin/bvss/wardproxy [config file]\n")

    start = ["/bin/bvss/wardproxy", INSTALLED]
    second = router.run(start, check=False)
    assert second.status == 1 and b"Address already in use" in second.stderr
    assert parental.visit(ADULT) == "blocked"

    # The first is still starting: it has the port, and no pid file yet.
    router.run("mv /var/run/wardproxy.pid /var/run/aside")
    assert router.run(start, check=False).status == 1 and is_redirecting(board)
    router.run("mv /var/run/aside /var/run/wardproxy.pid")

    # A killed proxy leaves its redirect behind, and another program has taken the port.
    router.run("killall -9 wardproxy; while pidof wardproxy; do usleep 20000; done")
    assert is_redirecting(board)
    with router.listen(PROXY_PORT):
        assert router.run(start, check=False).status == 1
    assert not is_redirecting(board)

    board.sim("switch", "refuse", REGISTER)
    router.run("/etc/rc.parental >/dev/console")
    board.wait_for_console("register8651 driver fail: ")
    assert router.pid("wardproxy")


def read_to_end(connection):
    """All that comes, and how it ended: "closed" in order, or "reset"."""
    received = bytearray()
    with contextlib.suppress(ConnectionResetError):
        while chunk := connection.recv(1 << 16):
            received += chunk
        return bytes(received), "closed"
    return bytes(received), "reset"


def reset(connection):
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    connection.close()


REFUSED = f"GET / HTTP/1.1\r\nHost: {SITE}\r\nHost: {ADULT}\r\n\r\n"


def test_the_pc_sees_the_end_that_the_answer_had(parental):
    """A page or a 400 follows only an answer that ended by its length or chunks; an answer cut
    short, by an orderly close or a reset, reaches the PC as a reset."""
    blocked = f"GET / HTTP/1.1\r\nHost: {ADULT}\r\n\r\n"
    cases = [
        ("length", blocked, 1000, "blocked"),
        ("chunked", REFUSED, 1000, "refused"),
        ("close", blocked, 1000, "closed"),
        ("close", REFUSED, 1000, "closed"),
        ("cut", blocked, 500, "reset"),
        ("reset", blocked, 500, "reset"),
        ("reset", "", 500, "reset"),
    ]
    outcomes = []
    for framing, behind, _, _ in cases:
        with parental.connect() as connection:
            request = f"GET /pause/1/{framing} HTTP/1.1\r\nHost: {SITE}\r\n\r\n" + behind
            connection.sendall(request.encode())
            received, end = read_to_end(connection)
        second = received.find(b"HTTP/1.", 1)
        answer, behind = (received[:second], received[second:]) if second > 0 else (received, b"")
        outcomes.append((answer.count(b"0123456789") * 10, last_answer(behind) if behind else end))
    assert outcomes == [(length, outcome) for _, _, length, outcome in cases]
    assert parental.requests_to(ADULT) == []

    # As curl reports it.
    def curl(framing):
        command = ["curl", "-sS", "-o", "/dev/null", f"http://{SITE}/pause/1/{framing}"]
        return parental.board.pc1.run(command, check=False).status

    assert [curl(framing) for framing in ("close", "reset", "cut")] == [0, 56, 56]


def test_an_answer_that_the_proxy_gives_up_on_reaches_the_pc_as_a_reset(parental):
    asked = time.monotonic()
    curl = ["curl", "-sS", "-m", "150", f"http://{SITE}/pause/110/close"]
    result = parental.board.pc1.run(curl, check=False, timeout=160)
    assert (result.status, len(result.stdout)) == (56, 500), result.stderr
    assert time.monotonic() - asked == pytest.approx(100, abs=5)


def reset_at(connection, started, limit, line_every):
    """Seconds from `started` until the proxy resets `connection`, which sends an empty line every
    `line_every` seconds meanwhile and reads nothing; None when it is still open at `limit`."""
    poller = select.poll()
    poller.register(connection, 0)  # A reset alone: an error and a hang-up.
    next_line = started
    while (now := time.monotonic()) < started + limit:
        try:
            if now >= next_line:
                connection.sendall(b"\r\n")
                next_line += line_every
            if poller.poll(1000 * (min(next_line, started + limit) - now)):
                return time.monotonic() - started
        except OSError:
            return time.monotonic() - started
    return None


def test_empty_lines_keep_no_connection_open_while_the_proxy_waits_on_a_peer(parental):
    """A server that owes an answer and says nothing, and a PC that takes none of its answer, each
    have their 100 s, however many empty lines the PC sends meanwhile: the proxy keeps those to
    itself."""
    requests = {
        "silent server": f"GET /late/200 HTTP/1.1\r\nHost: {SITE}\r\n\r\n",
        "reader that takes nothing": f"GET /bulk/48 HTTP/1.1\r\nHost: {SITE}\r\n\r\n",
    }
    with concurrent.futures.ThreadPoolExecutor() as threads, contextlib.ExitStack() as stack:
        started, ends = time.monotonic(), {}
        for name, request in requests.items():
            connection = stack.enter_context(parental.connect())
            connection.sendall(request.encode())
            ends[name] = threads.submit(reset_at, connection, started, 140, 30)
        assert {name: end.result() for name, end in ends.items()} == {
            name: pytest.approx(100, abs=8) for name in requests
        }


def test_a_slow_reader_gets_the_last_bytes_of_its_answer(parental):
    """With a small socket buffer, a PC that has finished sending and reads 1 KB every 250 ms."""
    body = random.Random(2).randbytes(112 << 10)
    # The proxy's own sockets get small buffers too, so that the answer's tail waits in the proxy.
    parental.board.router.run(["sysctl", "-qw", "net.ipv4.tcp_wmem=4096 4096 4096"])
    with contextlib.closing(parental.board.pc1.socket()) as connection:
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        connection.connect((INTERNET_ADDRESS, 80))
        head = f"POST /echo HTTP/1.1\r\nHost: {SITE}\r\nContent-Length: {len(body)}\r\n\r\n"
        connection.sendall(head.encode() + body)
        connection.shutdown(socket.SHUT_WR)
        received = bytearray()
        with contextlib.suppress(ConnectionResetError):
            while chunk := connection.recv(1024):
                received += chunk
                time.sleep(0.25)
    answer, _, echoed = bytes(received).partition(b"\r\n\r\n")
    assert b"Content-Length: %d\r\n" % len(body) in answer
    assert len(echoed) == len(body) and echoed == body


def test_a_held_connection_gets_its_whole_head_time_once_its_child_starts(parental):
    with contextlib.ExitStack() as stack:
        for _ in range(45):  # A lone PC's share.
            connection = stack.enter_context(parental.connect())
            connection.sendall(f"GET /pause/15/length HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode())
        wait_for(lambda: len(parental.children()) == 45, "pc1's share of children")
        held = stack.enter_context(parental.connect())
        held.settimeout(40)
        held.sendall(f"GET / HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode())
        asked = time.monotonic()
        assert status_line(held) == b"HTTP/1.1 200 OK"
        assert time.monotonic() - asked > 14


def test_a_held_connection_starts_as_soon_as_more_than_the_reserve_is_free(parental):
    """pc1 holds 45 children and pc2 the last 5, and each has one more waiting: as pc1's end, the
    waiting ones start, the first once 6 are free and the other with the 7th."""
    board = parental.board
    board.pc2.lease()
    assert parental.visit(SITE, pc=board.pc2) == "site"  # The router learns its MAC.
    slow = f"GET /pause/60/length HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode()
    with contextlib.ExitStack() as stack:
        busy = {}
        for pc, count in [(board.pc1, 45), (board.pc2, 5)]:
            for _ in range(count):
                connection = stack.enter_context(pc.connect(INTERNET_ADDRESS))
                connection.sendall(slow)
                busy.setdefault(pc.name, []).append(connection)
            for connection in busy[pc.name]:
                assert status_line(connection) == b"HTTP/1.1 200 OK"
        wait_for(lambda: len(parental.children()) == 50, "every child at work")
        pcs = (board.pc1, board.pc2)
        waiting = [stack.enter_context(pc.connect(INTERNET_ADDRESS)) for pc in pcs]
        for connection in waiting:
            connection.sendall(f"GET / HTTP/1.1\r\nHost: {SITE}\r\n\r\n".encode())
        assert not select.select(waiting, [], [], 1)[0]

        answered_after = {}
        for ended, connection in enumerate(busy["pc1"][:12], start=1):
            reset(connection)
            still = [c for c in waiting if c not in answered_after]
            for ready in select.select(still, [], [], 1.5)[0]:
                answered_after[ready] = (ended, status_line(ready))
            if len(answered_after) == 2:
                break
        assert sorted(answered_after.values()) == [(6, b"HTTP/1.1 200 OK"), (7, b"HTTP/1.1 200 OK")]


def test_a_steady_body_arrives_whole_however_long_and_a_drip_is_dropped(parental, tmp_path):
    pc1 = parental.board.pc1

    def upload(size, rate):
        sent, back = tmp_path / f"sent{rate}", tmp_path / f"back{rate}"
        sent.write_bytes(random.Random(size).randbytes(size))
        curl = ["curl", "-sS", "--limit-rate", rate, "--data-binary", f"@{sent}", "-o", back,
                f"http://{SITE}/echo"]
        status = pc1.run(curl, check=False, timeout=120).status
        return status, back.exists() and back.read_bytes() == sent.read_bytes()

    def drip():
        with parental.connect() as connection:
            connection.settimeout(60)
            head = f"POST /echo HTTP/1.1\r\nHost: {SITE}\r\nContent-Length: 100\r\n\r\n"
            connection.sendall(head.encode())
            started = time.monotonic()
            with contextlib.suppress(OSError):
                while not select.select([connection], [], [], 9)[0]:
                    connection.sendall(b"d")
            return time.monotonic() - started

    with concurrent.futures.ThreadPoolExecutor() as threads:
        steady = threads.submit(upload, 200_000, "4K")  # About 50 s.
        slowest = threads.submit(upload, 45_000, "1K")
        dripped = threads.submit(drip)
        assert dripped.result() < 25
        assert steady.result() == (0, True)
        assert slowest.result() == (0, True)
