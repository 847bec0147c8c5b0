"""The long waits of the pages, in Chromium on pc1: an upload, and the restart that it sets off."""

import time

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from test_web_tools import RUN_IMAGE_OFFSET, TRAILER_SIZE, firmware  # noqa: F401 (a fixture)

from owner import Owner
from virtual_router import LAN_ADDRESS, PATIENCE, wait_for

ROUTER = f"http://{LAN_ADDRESS}"
LIMIT_SECONDS = 60
SENDING = "Sending the file to the router…"

# Whether the upload notice is open, whether the form takes a file or a press, and whether leaving
# the page would be questioned.
UPLOAD_STATE = """
    const form = document.querySelector("form[enctype]");
    const leaving = new Event("beforeunload", {cancelable: true});
    dispatchEvent(leaving);
    return [[...document.querySelectorAll("dialog")].map(d => [d.className, d.open]),
            form.inert, leaving.defaultPrevented];
"""

# Keeps each state of the upload notice in the tab's storage, where it outlasts the page.
RECORD_NOTICE = """
    sessionStorage.notices = "[]";
    new MutationObserver(() => {
        const notice = document.querySelector("dialog.busy");
        if (!notice) return;
        const bar = notice.querySelector("progress");
        const value = bar.hasAttribute("value") ? bar.value : null;
        const state = [notice.querySelector("p").textContent, value, bar.max,
                       notice.querySelector("small").textContent];
        const states = JSON.parse(sessionStorage.notices);
        if (JSON.stringify(states.at(-1)) !== JSON.stringify(state)) {
            sessionStorage.notices = JSON.stringify([...states, state]);
        }
    }).observe(document.body, {subtree: true, childList: true, attributes: true});
"""


@pytest.fixture
def pc1_owner(board, pc1_browser):
    return Owner(pc1_browser, board, ROUTER)


def throttle_uploads(owner, bytes_per_second):
    conditions = {"offline": False, "latency": 0, "downloadThroughput": -1}
    owner.browser.execute_cdp_cmd("Network.enable", {})
    owner.browser.execute_cdp_cmd(
        "Network.emulateNetworkConditions", conditions | {"uploadThroughput": bytes_per_second}
    )


def upload_and_record(owner, page, path, button):
    """Sends the file as its owner would, and returns what the notice showed until the answer."""
    owner.open(page).fill(file=path).browser.execute_script(RECORD_NOTICE)
    owner.on_next_page(lambda: owner.press(button).answer(True))
    return owner.browser.execute_script("return JSON.parse(sessionStorage.notices)")


def assert_progress(notices, sending, amount, writing, steps=3):
    """The bar rises with the bytes sent up to `amount`, then runs without a value while the router
    writes; `steps` values lie between its ends."""
    sent = notices[:-1]
    values = [value for _, value, _, _ in sent]
    assert {state[0] for state in sent} == {sending}, notices
    assert len([value for value in values if 0 < value < sent[-1][2]]) >= steps, notices
    assert values == sorted(values) and values[-1] == sent[-1][2], notices
    assert sent[-1][3] == amount, notices
    assert notices[-1] == [writing, None, sent[-1][2], ""], notices


def seconds_until(condition, what, timeout=PATIENCE):
    start = time.monotonic()
    wait_for(condition, what, timeout)
    return time.monotonic() - start


def test_a_firmware_upload_shows_the_bytes_sent_the_writing_and_the_restart(
    board, pc1_owner, firmware, tmp_path
):
    (tmp_path / "image.bin").write_bytes(firmware)
    throttle_uploads(pc1_owner, 300_000)
    boots = board.boots()

    notices = upload_and_record(pc1_owner, "tools_firmw.html", tmp_path / "image.bin", "Upgrade")
    writing = "Writing the firmware into the router. Do not switch it off…"
    assert_progress(notices, SENDING, "950.3 kB of 950.3 kB sent", writing)
    assert pc1_owner.texts("h1") == ["The router is restarting"]
    assert pc1_owner.browser.current_url == f"{ROUTER}/tools_firmw.html"

    back = seconds_until(lambda: pc1_owner.texts("h1") == ["Firmware"], "the firmware page")
    print(f"back on the firmware page {back:.1f} s after the restart page")
    assert board.boots() == boots + 1
    assert board.flash.read_bytes()[RUN_IMAGE_OFFSET:].startswith(firmware[:-TRAILER_SIZE])


def test_a_refused_file_shows_the_routers_message_after_its_progress(pc1_owner, tmp_path):
    (tmp_path / "notes.txt").write_bytes(b"not firmware\n" * 20_000)
    throttle_uploads(pc1_owner, 50_000)

    notices = upload_and_record(pc1_owner, "tools_firmw.html", tmp_path / "notes.txt", "Upgrade")
    writing = "Writing the firmware into the router. Do not switch it off…"
    assert_progress(notices, SENDING, "260.2 kB of 260.2 kB sent", writing)
    assert pc1_owner.texts(".messages") == ["The chosen file is not a firmware file."]
    pc1_owner.follow("Continue")
    assert pc1_owner.browser.current_url == f"{ROUTER}/tools_firmw.html"


def test_settings_load_with_progress_in_the_routers_language(board, pc1_owner, tmp_path):
    board.post("/tools_system_lang.cgi", {"chl": 1, "language": 1})
    board.wait_for_boot(2)
    board.post("/tools_ddns.cgi", {"ddns_host": "home.example.test"})
    (tmp_path / "CONFIG.BIN").write_bytes(board.get("/CONFIG.BIN").body)
    board.post("/tools_ddns.cgi", {"ddns_host": "away.example.test"})
    pc1_owner.wait_for_server()
    throttle_uploads(pc1_owner, 4_000)

    notices = upload_and_record(pc1_owner, "tools_system.html", tmp_path / "CONFIG.BIN", "Charger")
    writing = "Enregistrement des réglages dans le routeur. Ne l’éteignez pas…"
    # A settings file is about one step of the browser's upload.
    amount = "17\u202fko envoyés sur 17\u202fko"
    assert_progress(notices, "Envoi du fichier au routeur…", amount, writing, steps=1)
    assert pc1_owner.texts("h1") == ["Le routeur redémarre"]

    wait_for(lambda: pc1_owner.texts("h1") == ["Sauvegarde"], "the page")
    assert board.boots() == 3
    assert 'value="home.example.test"' in board.get("/tools_ddns.html").text


def test_an_upload_that_breaks_off_says_so_and_keeps_the_form(board, pc1_owner, firmware, tmp_path):
    (tmp_path / "image.bin").write_bytes(firmware)
    throttle_uploads(pc1_owner, 150_000)
    pc1_owner.open("tools_firmw.html").fill(file=tmp_path / "image.bin")
    pc1_owner.press("Upgrade").answer(True)
    wait_for(lambda: pc1_owner.find("dialog progress").get_property("value") > 0, "bytes sent")

    board.router.run(["kill", "-9", board.router.pid("webs")])
    notice = "The connection to the router broke off. Check it and try again."
    wait_for(lambda: pc1_owner.texts("dialog") == [f"{notice}\n\nBack"], "the notice")
    pc1_owner.press("Back", within="//dialog")
    assert pc1_owner.texts("dialog") == []
    assert pc1_owner.button("Upgrade").is_displayed()
    assert board.flash.read_bytes()[RUN_IMAGE_OFFSET:].startswith(b"\xff" * 1024)


def escape_from_the_notice(owner):
    for _ in range(3):  # Twice in a row, Chromium closes a dialog whatever its script says.
        ActionChains(owner.browser).send_keys(Keys.ESCAPE).perform()
        time.sleep(0.2)
    return owner.browser.execute_script(UPLOAD_STATE)


def test_esc_leaves_the_upload_notice_and_takes_no_second_file(
    board, pc1_owner, firmware, tmp_path
):
    (tmp_path / "image.bin").write_bytes(firmware)
    throttle_uploads(pc1_owner, 150_000)
    boots = board.boots()
    pc1_owner.open("tools_firmw.html").fill(file=tmp_path / "image.bin")
    pc1_owner.press("Upgrade").answer(True)
    wait_for(lambda: pc1_owner.find("dialog progress").get_property("value") > 0, "bytes sent")

    assert escape_from_the_notice(pc1_owner) == [[["busy", True]], True, True]
    # A second press of Upgrade, as a script could still make it, neither asks nor sends.
    pc1_owner.browser.execute_script("document.querySelector('form[enctype]').requestSubmit()")
    assert pc1_owner.browser.execute_script(UPLOAD_STATE)[0] == [["busy", True]]
    assert pc1_owner.texts("dialog p") == [SENDING]

    wait_for(lambda: pc1_owner.texts("h1") == ["The router is restarting"], "the restart page")
    board.wait_for_boot(boots + 1)
    assert board.flash.read_bytes()[RUN_IMAGE_OFFSET:].startswith(firmware[:-TRAILER_SIZE])
    assert board.console().count("Upload Firmsize") == 1


def test_esc_leaves_the_notice_while_the_router_takes_up_the_settings(board, pc1_owner, tmp_path):
    (tmp_path / "CONFIG.BIN").write_bytes(board.get("/CONFIG.BIN").body)
    boots = board.boots()
    pc1_owner.open("tools_system.html").fill(file=tmp_path / "CONFIG.BIN")
    webs = board.router.pid("webs")
    # Held, the router takes in the whole file but does not answer.
    board.router.run(["kill", "-STOP", webs])
    pc1_owner.press("Load").answer(True)
    writing = "Saving the settings in the router. Do not switch it off…"
    wait_for(lambda: pc1_owner.texts("dialog p") == [writing], "the whole file sent")

    assert escape_from_the_notice(pc1_owner) == [[["busy", True]], True, True]
    board.router.run(["kill", "-CONT", webs])
    wait_for(lambda: pc1_owner.texts("h1") == ["The router is restarting"], "the restart page")
    board.wait_for_boot(boots + 1)


def test_without_script_the_firmware_form_still_posts(board, pc1_owner, firmware, tmp_path):
    (tmp_path / "image.bin").write_bytes(firmware)
    pc1_owner.browser.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    pc1_owner.open("tools_firmw.html").fill(file=tmp_path / "image.bin")
    pc1_owner.find("form[action='tools_firmw.cgi'] button").click()

    wait_for(lambda: pc1_owner.browser.current_url == f"{ROUTER}/tools_firmw.cgi", "the answer")
    assert pc1_owner.find("h1").get_attribute("data-t") == "reply.restart"
    board.wait_for_boot(2)
    assert board.flash.read_bytes()[RUN_IMAGE_OFFSET:].startswith(firmware[:-TRAILER_SIZE])


def restart_from_misc_page(owner):
    owner.open("tools_misc.html").on_next_page(
        lambda: owner.press("Restart the router").answer(True)
    )
    assert owner.texts("h1") == ["The router is restarting"]


def test_the_restart_page_returns_as_soon_as_the_router_answers_again(board, pc1_owner):
    restart_from_misc_page(pc1_owner)
    back = seconds_until(
        lambda: pc1_owner.texts("h1") == ["Miscellaneous"] and board.boots() == 2, "the return"
    )
    print(f"back on the page {back:.1f} s after the restart page")
    assert back < 15
    assert pc1_owner.browser.current_url == f"{ROUTER}/tools_misc.html"


@pytest.mark.board(speed=1)
def test_a_restart_posted_to_reboot_cgi_lands_on_the_restarted_router(board, pc1_owner):
    # The router waits five seconds before it goes down, and must not pass for the one that came back.
    pc1_owner.open("tools_misc.html").on_next_page(
        lambda: pc1_owner.browser.execute_script(
            "const form = Object.assign(document.createElement('form'),"
            " {method: 'post', action: 'reboot.cgi'});"
            "document.body.append(form);"
            "form.submit();"
        )
    )
    assert pc1_owner.texts("h1") == ["The router is restarting"]
    wait_for(pc1_owner.has_left_restart_page, "the restart page to come back")
    assert pc1_owner.texts("h1") == ["Setup Wizard"] and board.boots() == 2


def test_the_restart_page_waits_out_its_minute_for_a_router_that_stays_away(board, pc1_owner):
    # Without gpio the router stays up, and its answers must not bring the page back early.
    board.router.run("busybox mount -o bind /dev/null /bin/gpio")
    restart_from_misc_page(pc1_owner)
    started = time.monotonic()
    time.sleep(5)
    assert pc1_owner.texts("h1") == ["The router is restarting"]
    # Then it cannot be reached at all.
    board.pc1.run(["ip", "route", "add", "blackhole", f"{LAN_ADDRESS}/32"])
    wait_for(pc1_owner.has_left_restart_page, "the page to give up", LIMIT_SECONDS + 15)
    waited = time.monotonic() - started
    print(f"the restart page gave up after {waited:.1f} s")
    assert LIMIT_SECONDS - 3 < waited < LIMIT_SECONDS + 5
    assert pc1_owner.browser.current_url == f"{ROUTER}/tools_misc.html"
    assert board.boots() == 1
