"""The Tools menu on a running router: what its forms change, and what survives the power."""

import random
import socket
import subprocess
from pathlib import Path

import pytest
from reference_web import LAN
from test_web_server import head, read_all
from traffic import wait_for_call
from virtual_router import wait_for

WRAP_FIRMWARE = Path(__file__).parents[2] / "scripts/wrap-firmware"
RUN_IMAGE_OFFSET = 0x20000
TRAILER_SIZE = 24
SIG_DIAL_SECOND_SESSION = 41
INCOMPATIBLE = "The version of setting file is not compatible."
MULTIPART = "multipart/form-data; boundary=----cut"

# A link that came up would restart the daemons that these tests watch.
pytestmark = pytest.mark.board(arguments=("--modem", "none"))


def multipart(content):
    part = b'------cut\r\nContent-Disposition: form-data; name="file"; filename="f"\r\n\r\n'
    return part + content + b"\r\n------cut--\r\n"


def upload(board, form, content):
    return board.request("POST", form, multipart(content), {"Content-Type": MULTIPART}).text


@pytest.fixture
def firmware(tmp_path):
    (tmp_path / "body").write_bytes(random.Random(7).randbytes(950_001) + b"\r\n--\r\n")
    subprocess.run([WRAP_FIRMWARE, tmp_path / "body", tmp_path / "image"], check=True)
    return (tmp_path / "image").read_bytes()


@pytest.fixture
def short_firmware(firmware):
    """Firmware of the right kind and hardware, too short for the live page."""
    return firmware[:24] + random.Random(5).randbytes(100_000) + firmware[-TRAILER_SIZE:]


def test_password_time_and_language_survive_a_power_cycle(board):
    owner = ("admin", "s3cret: &")
    assert "Settings Saved" in board.post("/tools_admin.cgi", {"admPass1": owner[1]}).text
    date = {"year": 2031, "mon": 5, "day": 6, "hour": 7, "min": 8}
    board.post("/tools_time.cgi", {"time_zone": "030+05:30", "time_type": 1, **date}, auth=owner)
    assert "setTimeZone(19800)" in board.switch_log()
    board.post("/tools_time.cgi", {"chl": 1, "language": 2}, auth=owner)
    board.wait_for_boot(2)

    board.power_cycle()
    assert board.get("/tools_time.html").status == 401
    page = board.get("/tools_time.html", auth=owner).text
    assert "Tue May  6 07:" in page and "2031\n (GMT + 05:30)" in page
    assert "tools_lang_por.js" in page
    assert board.router.read("/var/TZ") == "std-05:30\n"
    assert "Configurações salvas" in board.post("/tools_admin.cgi", {}, auth=owner).text


def test_downloaded_settings_undo_a_factory_reset(board):
    board.post("/tools_ddns.cgi", {"ddns_host": "home.example.test"})
    settings = board.get("/CONFIG.BIN").body
    assert len(settings) == 16816

    board.post("/restore.cgi", {})
    board.wait_for_boot(2)
    assert "home.example.test" not in board.get("/tools_ddns.html").text

    upload(board, "/load.cgi", settings)
    board.wait_for_boot(3)
    assert "Upload Firmsize 16816, end:16820 \n" in board.console()
    assert 'value="home.example.test"' in board.get("/tools_ddns.html").text


def test_firmware_lands_in_flash_although_signals_interrupt_its_upload(board, firmware):
    before = board.flash.read_bytes()
    body = multipart(firmware)
    webs = board.router.pid("webs")
    with board.connect() as connection:
        line = "POST /tools_firmw.cgi HTTP/1.1"
        connection.sendall(head(line, f"Content-Type: {MULTIPART}", f"Content-Length: {len(body)}"))
        # The last cut falls inside the closing boundary.
        for piece in (body[:5000], body[5000:-8], body[-8:-1]):
            connection.sendall(piece)
            wait_for(lambda: board.router.exists("/var/firm.bin"), "the spool file")
            board.router.run(["kill", f"-{SIG_DIAL_SECOND_SESSION}", webs])
        connection.sendall(body[-1:])
        assert read_all(connection).startswith(b"HTTP/1.1 200 OK")
    board.wait_for_boot(2)

    image, after = firmware[:-TRAILER_SIZE], board.flash.read_bytes()
    assert after[RUN_IMAGE_OFFSET:].startswith(image + b"\xff" * TRAILER_SIZE)
    assert f"Upload Firmsize {len(image)}, end:{len(firmware) + 4} \n" in board.console()
    assert after[:RUN_IMAGE_OFFSET] == before[:RUN_IMAGE_OFFSET]
    assert after[0x200000:] == before[0x200000:]


def test_a_settings_file_cannot_take_the_lan_away(board):
    """The LAN page's own refusals, with nothing stopped, written or restarted."""
    settings, flash, record = board.get("/CONFIG.BIN").body, board.flash.read_bytes(), board.router.record()
    dhcp_server = wait_for(lambda: board.router.pid("udhcpd"))
    for address, mask, message in [
        ("0.0.0.0", "0.0.0.0", "Invalid LAN IP Address"),
        ("192.168.0.1", "0.0.0.0", "Invalid LAN Subnet Mask"),
        ("192.168.0.1", "255.255.255.255", "Invalid LAN Subnet Mask"),
        ("192.168.0.1", "255.0.255.0", "Invalid LAN Subnet Mask"),
        ("192.168.0.0", "255.255.255.0", "Invalid LAN IP Address"),
        ("192.168.0.255", "255.255.255.0", "Invalid LAN IP Address"),
        ("127.0.0.1", "255.0.0.0", "Invalid LAN IP Address"),
        ("224.0.0.1", "255.255.255.0", "Invalid LAN IP Address"),
    ]:
        row = socket.inet_aton(address) + socket.inet_aton(mask)
        patched = settings[: LAN + 4] + row + settings[LAN + 12 :]
        assert message in upload(board, "/load.cgi", patched), (address, mask)
    assert board.flash.read_bytes() == flash and board.router.record() == record
    assert board.router.pid("udhcpd") == dhcp_server
    assert "gpio 0" not in board.commands()


def test_a_bad_upload_leaves_flash_and_daemons_alone(board, firmware, short_firmware):
    flash, dhcp_server = board.flash.read_bytes(), wait_for(lambda: board.router.pid("udhcpd"))
    too_long = firmware[:-TRAILER_SIZE].ljust(0x7E0000, b"x") + firmware[-TRAILER_SIZE:]
    for form, content, message in [
        ("/tools_firmw.cgi", b"", "No file has been chosen."),
        ("/tools_firmw.cgi", b"small", "The chosen file is not a firmware file."),
        ("/tools_firmw.cgi", short_firmware, "The chosen file is not a firmware file."),
        ("/tools_firmw.cgi", firmware[:-1] + b"?", INCOMPATIBLE),
        ("/tools_firmw.cgi", too_long, INCOMPATIBLE),
        ("/tools_firmw.cgi", bytes(8_400_000), "400 Bad Request"),
        ("/load.cgi", firmware, INCOMPATIBLE),
        ("/load.cgi", b"short settings", INCOMPATIBLE),
    ]:
        assert message in upload(board, form, content)
        wait_for(lambda: not board.router.exists("/var/firm.bin"), "the spool file to go")
    # A settings file is announced before it is checked; a firmware file only once it has passed.
    assert "Upload Firmsize 14, end:18 \n" in board.console()
    assert "Upload Firmsize 5, end:9" not in board.console()
    assert board.flash.read_bytes() == flash
    assert board.router.pid("udhcpd") == dhcp_server
    assert "gpio 0" not in board.commands()


def test_a_failing_flash_is_reported_and_the_router_stays_up(board, firmware):
    board.sim("flash-fault", "--erase-timeout")
    assert "writing to flash memory failed" in board.post("/tools_misc.cgi", {"upnp": 0}).text
    assert "The firmware could not be written" in upload(board, "/tools_firmw.cgi", firmware)
    assert board.get("/").status == 200
    assert "gpio 0" not in board.commands()


SERVICES = ["udhcpc", "udhcpd", "no-ip2", "dnrd", "syslogd", "klogd", "linuxigd"]


@pytest.mark.board(arguments=())
def test_a_load_that_flash_refuses_leaves_every_daemon_running(board):
    wait_for_call(board)
    board.pc1.lease()
    assert "Settings Saved" in board.post("/st_log_settings.cgi", {"type1": 1}).text
    settings = board.get("/CONFIG.BIN").body
    for always in ("udhcpd", "dnrd", "syslogd", "klogd", "linuxigd"):
        wait_for(lambda: board.router.pid(always), always)
    running = {name: board.router.pid(name) for name in SERVICES}

    board.sim("flash-fault", "--erase-timeout")
    reply = upload(board, "/load.cgi", settings)
    assert "The settings were not saved: writing to flash memory failed." in reply
    assert {name: board.router.pid(name) for name in SERVICES} == running
    assert board.pc1.resolve("www.example.test")
    assert "gpio 0" not in board.commands()


def test_switching_upnp_off_stops_its_daemon(board):
    # Without gpio, no restart stops the daemon in the handler's place.
    board.router.run("busybox mount -o bind /dev/null /bin/gpio")
    daemon = wait_for(lambda: board.router.pid("linuxigd"))
    board.post("/tools_misc.cgi", {"upnp": 0})
    wait_for(lambda: not board.router.exists(f"/proc/{daemon}"), "the UPnP daemon to end")
    assert board.boots() == 1


def test_every_restart_form_restarts_the_board(board):
    for boots, form in enumerate(("restart", "reboot", "reboot_wizard"), start=2):
        assert board.post(f"/{form}.cgi", {}).status == 200
        board.wait_for_boot(boots)


def answer_on(connection, rest):
    """What the router answers on a connection that it already holds, once the request is whole."""
    try:
        connection.sendall(rest)
        return read_all(connection)
    except (ConnectionResetError, BrokenPipeError):
        return b""


@pytest.mark.board(speed=1)
@pytest.mark.parametrize("form", ["reboot", "reboot_wizard"])
def test_from_its_restart_reply_on_the_router_answers_none_of_its_connections(board, form):
    # A browser's spare connection, or one whose request is under way, would show the router that
    # goes down as the one that came back.
    idle, begun = board.pc1.connect(), board.pc1.connect()
    begun.sendall(b"GET /spacer.gif HTTP/1.0\r\n")
    assert board.pc1.post(f"/{form}.cgi", {}).status == 200
    request = head("GET /spacer.gif HTTP/1.0")
    assert [answer_on(idle, request), answer_on(begun, b"\r\n")] == [b"", b""]
    with pytest.raises(ConnectionRefusedError):
        board.pc1.connect().close()
    board.wait_for_boot(2)


RESTART_SYSTEM = 2715


@pytest.mark.board(speed=1)
def test_a_restart_that_the_switch_refuses_leaves_the_router_serving(board):
    board.sim("switch", "refuse", RESTART_SYSTEM)
    for form in ("reboot", "reboot_wizard"):
        assert board.pc1.post(f"/{form}.cgi", {}).status == 200
        # While it waits to go down, the router takes no connection; then it serves again.
        with pytest.raises(ConnectionRefusedError):
            board.pc1.connect().close()
        wait_for(lambda: board.pc1.get("/spacer.gif").status == 200, "the router to serve again")
    assert board.boots() == 1


def test_the_ping_test_and_the_device_report_show_real_results(board):
    address = board.pc1.lease()
    assert f"bytes from {address}" in board.post("/ping.cgi", {"ip": address}).text
    report = board.get("/CHKLST.TXT", auth=None).text
    assert "LAN MAC = 02-4b-37-" in report and "AR5 Domain = 0x" in report
