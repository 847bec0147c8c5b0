"""What gets through the router, for the tests of its links and rules."""

import pytest
from virtual_router import INTERNET_ADDRESS, wait_for

PPP_ADDRESS = "203.0.113.10"
# Real seconds after which a connection counts as dropped. An answer takes about a millisecond.
SILENCE = 0.4



def wait_for_call(board, unit=0):
    """Returns once pppd's ip-up hook has finished."""
    wait_for(lambda: board.router.exists(f"/var/run/ppp{unit}.ready"), f"ppp{unit}")


def browse(board, pc):
    """Looks the example site up and fetches it. Returns the address that the site saw."""
    pc.lease()
    wait_for(lambda: pc.get("http://www.example.test/", auth=None).status == 200, "the web")
    return [line for line in board.internet_log() if "www.example.test" in line][-1].split()[0]


def assert_cannot_connect(machine, address=INTERNET_ADDRESS, port=80):
    with pytest.raises(OSError):
        machine.connect(address, port, timeout=SILENCE).close()
