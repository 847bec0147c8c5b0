"""The reference interface on a virtual router, with templates that each test writes for itself."""

import struct
from html.parser import HTMLParser
from ipaddress import IPv4Address

from virtual_router import wait_for

PLACEHOLDER = "NotChanged.KeepTheStoredPassword"
SAVED = "cfgmgr_task write nvram successful"
NASTY, NASTY_ESCAPED = '"><b>&', "&quot;&gt;&lt;b&gt;&amp;"

# Where the sub-records start. Those of the second WAN session end in 1.
VLAN, WAN, LAN, NAT, PPPOE, PPPOE1, DHCPS, DHCPC = 0, 256, 304, 1112, 1124, 1444, 1764, 2096
MGMT, ACL_GLOBAL, ACL, ACL1, SERVERS, TRIGGERS, DMZ1 = 2188, 2300, 2308, 2916, 3524, 5924, 7792
LOG, UPNP, DDNS, URLS, DOS, DOS1, NAPT, TIME = 7804, 7820, 7828, 7984, 13204, 13240, 13276, 13284
ALG1, WLAN, UDP1, ROUTES, PPTP, L2TP, QOS = 13560, 13696, 15252, 15264, 15364, 15456, 15548
LIMITS, RATIOS, PBNAT = 15808, 16456, 16712
CONNECTION_TYPE = WAN + 32


def u8(*values):
    return bytes(values)


def u16(*values):
    return struct.pack(f">{len(values)}H", *values)


def u32(*values):
    return struct.pack(f">{len(values)}I", *values)


def ip(*addresses):
    return b"".join(IPv4Address(address).packed for address in addresses)


def slot(text, size=32):
    return text.encode().ljust(size, b"\0")


def octets(name, address, first=1):
    return {f"{name}{n}": octet for n, octet in enumerate(address.split("."), first)}


class FormReader(HTMLParser):
    """What a browser would post from the form with this action."""

    def __init__(self, page, action):
        super().__init__()
        self.action, self.inside, self.select, self.label_wanted = action, True, None, False
        self.values = {}
        self.feed(page)

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        name, kind = attributes.get("name"), attributes.get("type")
        if tag == "form":
            self.inside = attributes.get("action") == self.action
        elif tag == "select":
            self.select = name if self.inside and "disabled" not in attributes else None
        elif tag == "option" and self.select:
            if "selected" in attributes or self.select not in self.values:
                self.values[self.select] = attributes.get("value")
                self.label_wanted = "value" not in attributes
        elif tag == "input" and self.inside and "disabled" not in attributes:
            if kind in ("text", "password", "hidden") or "checked" in attributes:
                self.values[name] = attributes["value"]

    def handle_data(self, data):
        if self.label_wanted:
            self.values[self.select], self.label_wanted = data, False


class Reference:
    def __init__(self, board):
        self.board, self.router, self.root = board, board.router, board.live / "www"
        self.root.mkdir(exist_ok=True)
        self.router.start(["start-reference-web", "/.board/www"])
        wait_for(lambda: board.get("/", auth=None).status == 401, "the reference server")

    def patch(self, changes):
        for offset, data in changes.items():
            self.router.patch_record(offset, data)

    def show(self, *calls, query=""):
        """What each of these template calls writes."""
        (self.root / "page.asp").write_text("\f".join(f"<% asp_{call}; %>" for call in calls))
        response = self.board.get(f"/page.asp?{query}")
        assert response.status == 200, response.text
        return response.text.split("\f")

    def page(self, call, query=""):
        return self.show(call, query=query)[0]

    def expect_items(self, items, query=""):
        assert dict(zip(items, self.show(*items, query=query))) == items

    def post(self, form, fields=(), **options):
        return self.board.post(f"/goform/asp_{form}", dict(fields), **options)

    def saves(self):
        return self.board.console().count(SAVED)

    def submit(self, form, fields, changes, leads_to, switch=(), saves=True):
        """Posts a form, which must change exactly these bytes and issue these commands in order."""
        expected = bytearray(self.router.record())
        for offset, data in changes.items():
            expected[offset : offset + len(data)] = data
        saves_before, log_size = self.saves(), len(self.board.switch_log())

        response = self.post(form, fields)

        assert (response.status, response.headers["Location"]) == (302, "/" + leads_to), form
        self.expect_record(expected, form)
        assert self.saves() - saves_before == saves, form
        issued = self.board.switch_log()[log_size:]
        position = 0
        for command in switch:
            position = issued.find(" " + command, position) + 1
            assert position, f"{form} did not issue {command} in its turn:\n{issued}"
        return issued

    def expect_record(self, expected, what=""):
        pairs = enumerate(zip(self.router.record(), expected))
        wrong = {offset: (got, wanted) for offset, (got, wanted) in pairs if got != wanted}
        assert not wrong, f"{what}: offset: (stored, expected) {wrong}"

    def form_values(self, form, call, query=""):
        return FormReader(self.page(call, query), f"/goform/asp_{form}").values

    def apply_unchanged(self, form, call, query=""):
        """Sends a page's form back as it is shown, which must keep the record as it is."""
        before = self.router.record()
        assert self.post(form, self.form_values(form, call, query)).status == 302
        self.expect_record(before, f"{form} from its own page")
