"""A virtual router and the hosts around it, driven through qm7sim."""

import base64
import contextlib
import fcntl
import http.client
import os
import re
import shlex
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse
from dataclasses import dataclass
from pathlib import Path

BUILD = Path(os.environ.get("QM7_BUILD") or Path(__file__).resolve().parents[2] / "build").resolve()

# Real seconds. Only a failing test waits this long, so it is generous enough for a loaded machine.
PATIENCE = 60

ADMIN = ("admin", "")
LAN_ADDRESS = "192.168.0.1"
INTERNET_ADDRESS = "198.51.100.1"
RECORD_KEY = 4096
ROUTER_POST = 1  # The router's byte in the board's lock file.

SANITIZER_REPORT = re.compile(r"ERROR: \w+Sanitizer|: runtime error: ")


def wait_for(condition, what=None, timeout=PATIENCE):
    """Returns the first true result of `condition()`. An OSError counts as "not yet"."""
    deadline, pause = time.monotonic() + timeout, 0.02
    while True:
        try:
            if last := condition():
                return last
        except (OSError, http.client.HTTPException) as error:
            last = error
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what or condition}; last: {last!r}")
        # Most conditions start a process: asking without rest would slow what they wait for.
        time.sleep(pause)
        pause = min(pause * 1.5, 0.2)


@dataclass
class Result:
    status: int
    stdout: bytes
    stderr: bytes

    @property
    def text(self):
        return self.stdout.decode(errors="replace")


@dataclass
class Response:
    status: int
    headers: http.client.HTTPMessage
    body: bytes

    @property
    def text(self):
        return self.body.decode(errors="replace")


def run_program(command, input=b"", check=True, timeout=PATIENCE):
    # Files, not pipes: a daemon that the command leaves behind would hold a pipe open.
    with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
        status = subprocess.run(
            command, input=input, stdout=stdout, stderr=stderr, timeout=timeout
        ).returncode
        stdout.seek(0)
        stderr.seek(0)
        result = Result(status, stdout.read(), stderr.read())
    errors = result.stderr.decode(errors="replace")
    assert not SANITIZER_REPORT.search(errors), errors
    assert status == 0 or not check, f"{command} ended with {status}:\n{result.text}{errors}"
    return result


class WebClient:
    """HTTP over the connections of a subclass's `connect`, by default to the router's pages."""

    def connect(self, address=LAN_ADDRESS, port=80, timeout=PATIENCE):
        raise NotImplementedError

    def resolve(self, name):
        return name

    def request(self, method, url, body=None, headers=None, auth=ADMIN, timeout=PATIENCE):
        """`url` is a path on the router or a whole URL. Redirects are not followed."""
        parts = urllib.parse.urlsplit(url)
        headers = dict(headers or {})
        if auth:
            headers["Authorization"] = "Basic " + base64.b64encode(":".join(auth).encode()).decode()
        name, port = parts.hostname or LAN_ADDRESS, parts.port or 80
        connection = http.client.HTTPConnection(name, port)
        connection.sock = self.connect(self.resolve(name), port, timeout)
        with contextlib.closing(connection):
            target = urllib.parse.urlunsplit(("", "", parts.path or "/", parts.query, ""))
            connection.request(method, target, body, headers)
            with connection.getresponse() as response:
                return Response(response.status, response.headers, response.read())

    def get(self, url, **options):
        return self.request("GET", url, **options)

    def post(self, url, form, **options):
        """Posts a form, given as a dict or as pairs."""
        headers = {"Content-Type": "application/x-www-form-urlencoded", **options.pop("headers", {})}
        return self.request("POST", url, urllib.parse.urlencode(form), headers, **options)

    def exchange(self, data, address=LAN_ADDRESS, port=80, timeout=PATIENCE):
        """Sends raw bytes and returns all that comes back until the peer closes."""
        with self.connect(address, port, timeout) as connection:
            connection.sendall(data)
            return b"".join(iter(lambda: connection.recv(65536), b""))


class Machine(WebClient):
    """The router, a PC or the internet host. A command is a list of words or a shell line."""

    def __init__(self, board, name):
        self.board, self.name = board, name

    def command_line(self, command):
        words = ["sh", "-c", command] if isinstance(command, str) else map(str, command)
        return [*self.board.qm7sim, "exec", self.name, "--", *words]

    def run(self, command, **options):
        """Waits for the command, which must succeed unless `check=False`."""
        return run_program(self.command_line(command), **options)

    def start(self, command):
        """Starts the command with its output on the console. It ends with the board at the latest."""
        with open(self.board.state / "console.log", "ab") as console:
            process = subprocess.Popen(
                self.command_line(command), stdin=subprocess.DEVNULL, stdout=console, stderr=console
            )
        self.board.started.append(process)
        return process

    def socket(self, kind=socket.SOCK_STREAM, protocol=0):
        """An IPv4 socket in this machine's network, for the test's own use."""
        ours, theirs = socket.socketpair()
        with ours, theirs:
            command = [self.tool("lend-socket"), int(kind), protocol]
            subprocess.run(self.command_line(command), stdin=theirs, check=True)
            lent = socket.socket(fileno=socket.recv_fds(ours, 1, 1)[1][0])
        lent.settimeout(PATIENCE)
        return lent

    def tool(self, name):
        return self.board.build / "image/sbin" / name

    def connect(self, address=LAN_ADDRESS, port=80, timeout=PATIENCE):
        connection = self.socket()
        connection.settimeout(timeout)
        try:
            connection.connect((address, port))
        except OSError:
            connection.close()
            raise
        return connection

    def listen(self, port):
        listener = self.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("", port))
        listener.listen()
        return listener

    def resolve(self, name):
        """Looks the name up with this machine's resolver; OSError when that fails."""
        if re.fullmatch(r"[\d.]+", name):
            return name
        lookup = ["env", "RES_OPTIONS=timeout:2 attempts:1", "getent", "hosts", name]
        if not (words := self.run(lookup, check=False).text.split()):
            raise OSError(f"{self.name} cannot resolve {name}")
        return words[0]


class Pc(Machine):
    def __init__(self, board, name, mac):
        super().__init__(board, name)
        self.mac = mac

    def lease(self):
        """Waits until the router has given this PC an address, and returns it."""
        file = self.board.live / f"{self.name}.lease"
        return wait_for(file.read_text, f"{self.name}'s lease").strip()


class Router(Machine):
    def tool(self, name):
        return name

    def read(self, path):
        """The text of a file; FileNotFoundError when there is none."""
        result = self.run(["cat", path], check=False)
        if result.status != 0:
            raise FileNotFoundError(path)
        return result.text

    def write(self, path, content):
        content = content.encode() if isinstance(content, str) else content
        self.run(f"cat >{shlex.quote(path)}", input=content)

    def exists(self, path):
        return self.run(["test", "-e", path], check=False).status == 0

    def pid(self, name):
        """The process that /var/run/NAME.pid names, or None when it does not run."""
        result = self.run(f"read p </var/run/{name}.pid; kill -0 $p && echo $p", check=False)
        return int(result.text) if result.status == 0 else None

    def seconds_for(self, script):
        """For benchmarks. Timed inside the router, so that entering it does not count."""
        stamp = "cut -d' ' -f1 /proc/uptime"
        start, end = self.run(f"{stamp}; {script}\n{stamp}").text.split()
        return float(end) - float(start)

    def segment(self, key):
        return self.run(["segment", key]).stdout

    def record(self, offset=0, size=None):
        """Bytes of the live configuration record."""
        return self.segment(RECORD_KEY)[offset:][:size]

    def patch_record(self, offset, data):
        self.run(["segment", RECORD_KEY, offset], input=data)


class Board(WebClient):
    """One board with its own flash. Its HTTP goes through the forwarded port, as a user's does."""

    def __init__(self, state, build=BUILD, run_as=()):
        self.state, self.live, self.build = state, state / ".board", build
        self.flash = state / "flash.bin"
        self.qm7sim = [*run_as, str(build / "qm7sim"), "--state", str(state)]
        self.router, self.internet = Router(self, "router"), Machine(self, "internet")
        self.pc1 = Pc(self, "pc1", "02:00:00:00:01:01")
        self.pc2 = Pc(self, "pc2", "02:00:00:00:01:02")
        self.options = {"speed": 10, "daemons": True, "flash": None, "arguments": ()}
        self.power, self.port = None, 0
        self.started = []
        self.earlier_consoles = ""

    def sim(self, *words, **options):
        """Runs a sub-command of qm7sim."""
        return run_program([*self.qm7sim, *map(str, words)], **options)

    def power_on(self, **options):
        """Returns once the router has booted. Options hold for later power-ons too:

        speed      how many times as fast the board's clock runs
        daemons    False leaves the firmware for the test to start
        flash      "PART" or "PART,PART", for a new board
        arguments  further words for `qm7sim up`
        """
        assert options.keys() <= self.options.keys()
        self.options.update(options)
        words = ["up", "--port", 0, "--speed", self.options["speed"], *self.options["arguments"]]
        words += [] if self.options["daemons"] else ["--no-daemons"]
        words += ["--flash", self.options["flash"]] if self.options["flash"] else []
        self.earlier_consoles += self.console()
        # A test run that is killed takes its boards with it.
        command = ["setpriv", "--pdeathsig", "TERM", *self.qm7sim, *map(str, words)]
        self.power = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        wait_for(lambda: self.boots() or not self.is_on(), "the boot")
        assert self.is_on(), "the board did not boot"
        self.port = int((self.live / "port").read_text())
        return self

    def is_on(self):
        return self.power is not None and self.power.poll() is None

    def power_off(self):
        if self.is_on():
            self.power.terminate()
            self.power.wait(PATIENCE)
        while self.started:
            self.started.pop().wait(PATIENCE)

    def power_cycle(self, **options):
        self.power_off()
        return self.power_on(**options)

    def boots(self):
        """How many boots have been completed since power-on."""
        try:
            return int((self.live / "boots").read_text())
        except FileNotFoundError:
            return 0

    def wait_for_boot(self, count):
        wait_for(lambda: self.boots() >= count, f"boot {count}")

    def restart(self):
        count = self.boots()
        self.router.run(["reboot"], check=False)
        self.wait_for_boot(count + 1)

    def forget_closed_connections(self):
        """For benchmarks, which would otherwise use up the ports and then measure the search."""
        for machine in (self.router, self.pc1, self.internet):
            machine.run("echo 0 >/proc/sys/net/ipv4/tcp_max_tw_buckets")

    def throttle_wan(self, rate):
        """Slows both ways of the 3G link to `rate` (as tc writes it, "16mbit"), as a weak signal
        would, until the link goes down."""
        shaper = ["root", "tbf", "rate", rate, "burst", "64k", "latency", "1s"]
        self.internet.run(["tc", "qdisc", "add", "dev", "line0", *shaper])
        # The router has no tc of its own: the host's enters the router's network.
        holder = str(self._holder(ROUTER_POST))
        enter = ["nsenter", "--target", holder, "--user", "--net", "--preserve-credentials"]
        run_program([*enter, "tc", "qdisc", "add", "dev", "ppp0", *shaper])

    def _holder(self, post):
        """The process that holds a machine's namespaces: the holder of its byte in the lock."""
        with open(self.state / "lock", "rb") as lock:
            asked = struct.pack("hhqqi", fcntl.F_WRLCK, os.SEEK_SET, post, 1, 0)
            *_, pid = struct.unpack("hhqqi", fcntl.fcntl(lock, fcntl.F_GETLK, asked))
        return pid

    def set_clock(self, utc):
        """`utc` is "YYYY-MM-DD HH:MM[:SS]"."""
        self.sim("clock", utc)

    def console(self):
        """Since power-on. A command that the firmware ran is a line "+ WORDS"."""
        return self._log("console.log")

    def commands(self):
        return re.findall(r"^\+ (.*)$", self.console(), re.MULTILINE)

    def wait_for_console(self, text, count=1):
        wait_for(lambda: self.console().count(text) >= count, f"{text!r} on the console")

    def switch_log(self):
        return self._log("switch.log")

    def switch_tables(self):
        return self.sim("switch", "tables").text

    def internet_log(self):
        """The requests that the web sites got, as lines "PEER METHOD HOST TARGET"."""
        return self._log(".board/internet.log").splitlines()

    def _log(self, name):
        file = self.state / name
        return file.read_text(errors="replace") if file.exists() else ""

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}"

    def connect(self, address=LAN_ADDRESS, port=80, timeout=PATIENCE):
        assert (address, port) == (LAN_ADDRESS, 80), "only a PC can reach other servers"
        return socket.create_connection(("127.0.0.1", self.port), timeout)
