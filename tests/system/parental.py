"""A board that runs the parental controls, and the ways of looking at them."""

import http.client
import re
from pathlib import Path

from virtual_router import INTERNET_ADDRESS, wait_for

SAMPLE = Path(__file__).resolve().parents[2] / "sim/bv.conf"
AGENT = SAMPLE.with_name("hosts") / "security-agent"
PARENTAL_SETTINGS = 10288  # Their place in the configuration record.
INSTALLED = "/var/bvss_config/bv.conf"
SITE, ADULT, GAMES = "www.example.test", "adult.example.test", "games.example.test"
RATING = "rating.example.test"


def settings(**changes):
    """The sample bv.conf with other values for some of its keys."""
    text = SAMPLE.read_text()
    for key, value in changes.items():
        text, count = re.subn(f'(name="{key}" value=")[^"]*', rf"\g<1>{value}", text)
        assert count == 1, key
    return text


def verdict(page):
    """What a browser was shown: "site", "blocked", "login", or else the page itself."""
    marks = {"Welcome to ": "site", "Web page blocked.": "blocked", "Controls Activated.": "login"}
    return next((name for mark, name in marks.items() if mark in page), page)


class Parental:
    def __init__(self, board):
        self.board = board

    def power_on(self, speed=30, **changes):
        """Returns once the PCs can browse. `changes` are to the sample bv.conf."""
        self.board.state.mkdir(exist_ok=True)
        file = self.board.state / "bv.conf"
        file.write_text(settings(**changes))
        self.board.power_on(speed=speed, arguments=("--parental", file))
        self.board.pc1.lease()
        self.wait_for_link()
        return self

    def wait_for_link(self):
        wait_for(lambda: self.board.router.exists("/var/run/ppp0.ready"), "the link")
        wait_for(lambda: self.board.pc1.resolve(RATING), "the DNS proxy")

    def reload(self, **changes):
        """A connection that is made after this sees the sample with these changes."""
        self.board.router.write(INSTALLED, settings(**changes))
        self.board.router.run("killall -HUP wardproxy")

    def curl(self, url, *options, pc=None):
        return (pc or self.board.pc1).run(["curl", "-sS", *options, url]).text

    def visit(self, site, path="/", pc=None):
        return verdict(self.curl(f"http://{site}{path}", pc=pc))

    def connect(self):
        return self.board.pc1.connect(INTERNET_ADDRESS)

    def ask(self, connection, path="/", body=b""):
        """The body of SITE's answer to one request on a connection that stays open."""
        head = f"POST {path} HTTP/1.1\r\nHost: {SITE}\r\nContent-Length: {len(body)}\r\n\r\n"
        connection.sendall(head.encode() + body)
        with http.client.HTTPResponse(connection) as response:
            response.begin()
            return response.read()

    def requests_to(self, site):
        """The targets that the site has been asked for."""
        lines = map(str.split, self.board.internet_log())
        return [words[3] for words in lines if words[2] == site]

    def children(self):
        router = self.board.router
        pids = set(map(int, router.run("pidof wardproxy").text.split()))
        return list(pids - {router.pid("wardproxy")})
