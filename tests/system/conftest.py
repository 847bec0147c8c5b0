"""Fixtures of the system tests: boards of the test's own, and browsers to use on them."""

import itertools
import os
import shlex
import shutil

import pytest

pytest.register_assert_rewrite("virtual_router")

from parental import Parental
from virtual_router import PATIENCE, SANITIZER_REPORT, Board

CONSOLE_LINES_SHOWN = 200
BOARDS = pytest.StashKey[list]()

CHROMIUM_FLAGS = (
    "--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
    "--disable-component-update --disable-sync --no-proxy-server --window-size=1280,900 "
    "--remote-debugging-pipe --disable-renderer-backgrounding "
    # The browser's own pages and spare processes cost several times what the router's pages do.
    "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,WebUIOmniboxFullPopup,InitialWebUI,"
    "WebUIReloadButton,PreloadTopChromeWebUI,RenderDocument,BackForwardCache,"
    "SpareRendererForSitePerProcess"
).split()
BLANK_START_PAGE = {"session.restore_on_startup": 4, "session.startup_urls": ["about:blank"]}


@pytest.fixture
def new_board(request, tmp_path):
    """Makes boards that are still off. A sanitizer report on any of them fails the test."""
    boards = request.node.stash.setdefault(BOARDS, [])

    def make(state=None, **options):
        boards.append(Board(state or tmp_path / f"board{len(boards)}", **options))
        return boards[-1]

    yield make
    for board in boards:
        board.power_off()
        board.flash.unlink(missing_ok=True)
    for board in boards:
        console = board.earlier_consoles + board.console()
        if report := SANITIZER_REPORT.search(console):
            pytest.fail(console[console.rfind("\n", 0, report.start()) + 1 :][:8000], pytrace=False)


@pytest.fixture
def board(request, new_board):
    """A booted board with blank flash. `@pytest.mark.board(...)` takes Board.power_on's options."""
    options = {}
    for marker in reversed(list(request.node.iter_markers("board"))):
        options.update(marker.kwargs)
    return new_board().power_on(**options)


@pytest.fixture
def parental(new_board):
    """A board with the sample bv.conf, on which the PCs can browse."""
    return Parental(new_board()).power_on()


@pytest.fixture
def new_browser(new_board, tmp_path):
    """Starts Chromium under Selenium: on this machine, or on the PC that is given."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    drivers = []
    numbers = itertools.count()

    def start(pc=None):
        folder = tmp_path / f"browser{next(numbers)}"
        folder.mkdir()
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for flag in [*CHROMIUM_FLAGS, f"--user-data-dir={folder}/profile"]:
            options.add_argument(flag)
        # Chromium's sandbox refuses to run as root, which on a PC everyone is.
        if pc or os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        if pc:
            launcher = folder / "chromium"
            command = shlex.join(pc.command_line([options.binary_location]))
            launcher.write_text(f'#!/bin/sh\nexec {command} "$@"\n')
            launcher.chmod(0o755)
            options.binary_location = str(launcher)
        options.add_experimental_option("prefs", BLANK_START_PAGE)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        drivers.append(webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options))
        drivers[-1].set_page_load_timeout(PATIENCE)
        return drivers[-1]

    yield start
    for driver in drivers:
        driver.quit()


@pytest.fixture
def browser(new_browser):
    """A browser outside the board, for `board.url`."""
    return new_browser()


@pytest.fixture
def pc1_browser(board, new_browser):
    """A browser on pc1, which has its lease."""
    board.pc1.lease()
    return new_browser(board.pc1)


@pytest.fixture
def owner(board, browser):
    """Someone who is logged in to the board's pages as the administrator."""
    from owner import Owner

    return Owner(browser, board)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item):
    report = (yield).get_result()
    if report.failed:
        for board in item.stash.get(BOARDS, []):
            lines = board.console().splitlines()[-CONSOLE_LINES_SHOWN:]
            report.sections.append((f"console of {board.state}", "\n".join(lines)))
