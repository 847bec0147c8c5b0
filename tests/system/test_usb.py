"""USB disks, and the stick that carries wireless settings."""

import itertools
import xml.etree.ElementTree as ElementTree

import pytest

pytestmark = pytest.mark.board(arguments=("--modem", "none"))

WIRELESS_CARD = 13696, 772

SETTINGS = """<?xml version="1.0"?>
<wirelessProfile xmlns="http://www.microsoft.com/provisioning/WirelessProfile/2004">
  <config>
    <configId>0A1B2C3D-0000-4000-8000-123456789ABC</configId>
    <configAuthorId>0A1B2C3D-0000-4000-8000-CBA987654321</configAuthorId>
    <configAuthor>Wireless set-up</configAuthor>
  </config>
  <ssid xml:space="preserve">Tom &amp; Ada</ssid>
  <connectionType>ESS</connectionType>
  <primaryProfile>
    <authentication>WPAPSK</authentication>
    <encryption>TKIP</encryption>
    <networkKey xml:space="preserve">a long pass phrase</networkKey>
    <keyProvidedAutomatically>0</keyProvidedAutomatically>
    <ieee802Dot1xEnabled>0</ieee802Dot1xEnabled>
  </primaryProfile>
</wirelessProfile>
"""


def disk(folder, name, content):
    (folder / name).parent.mkdir(parents=True)
    (folder / name).write_text(content)
    return folder


def mounted(board):
    files = board.router.run("cat /mnt/usb1/label /mnt/usb2/label", check=False).text
    slots = [line.split()[0] != "none" for line in board.router.read("/var/.sys-usb").splitlines()]
    assert slots == ["1" in files, "2" in files]
    return {int(label) for label in files}


def test_two_disks_come_and_go_in_any_order(board, tmp_path):
    disks = {port: disk(tmp_path / f"disk{port}", "label", str(port)) for port in (1, 2)}
    for plugged, unplugged in itertools.product([(1, 2), (2, 1)], repeat=2):
        present = set()
        for port in plugged:
            board.sim("usb", "plug", disks[port], "--port", port)
            present.add(port)
            assert mounted(board) == present
        for port in unplugged:
            board.sim("usb", "unplug", "--port", port)
            present.remove(port)
            assert mounted(board) == present


def test_a_settings_stick_sets_up_the_wireless_network_once(board, tmp_path):
    stick = disk(tmp_path / "stick", "SMRTNTKY/Wsetting.wfc", SETTINGS)
    board.sim("usb", "plug", stick, check=False)  # The restart may overtake it.
    board.wait_for_boot(2)
    configuration = board.router.read("/var/hostapd.conf")
    assert "ssid=Tom & Ada\n" in configuration
    assert "wpa_passphrase=a long pass phrase\n" in configuration
    profile = stick / "smrtntky/DEVICE/37000011.wfc"
    assert "<configId>0A1B2C3D-0000-4000-8000-123456789ABC</configId>" in profile.read_text()

    profile.unlink()
    board.sim("usb", "plug", stick)
    assert "configError" not in profile.read_text()
    assert board.console().count("wcn: pid") == 1


def test_the_device_profile_gives_back_the_sticks_configid_well_formed(board, tmp_path):
    """The first stick changes the settings and so restarts the router; the second, with the same
    settings, only has its profile written."""
    namespace = "{http://www.microsoft.com/provisioning/DeviceProfile/2004}"
    cases = [
        ("AT&amp;T-0000", "AT&T-0000", "AT&amp;T-0000"),
        ('<a & "b">\x01&#1;&#x41;', '<a & "b">A', "&lt;a &amp; &quot;b&quot;&gt;A"),
    ]
    for number, (written, meant, encoded) in enumerate(cases):
        settings = SETTINGS.replace("0A1B2C3D-0000-4000-8000-123456789ABC", written)
        stick = disk(tmp_path / f"stick{number}", "SMRTNTKY/Wsetting.wfc", settings)
        board.sim("usb", "plug", stick, check=False)  # The restart may overtake it.
        board.wait_for_boot(2)
        profile = (stick / "smrtntky/DEVICE/37000011.wfc").read_text()
        assert f"<configId>{encoded}</configId>" in profile
        assert ElementTree.fromstring(profile).findtext(f"{namespace}configId") == meant
    assert board.console().count("wcn: pid") == 1


def test_a_hostile_stick_changes_nothing(board, tmp_path):
    stick = disk(tmp_path / "stick", "SMRTNTKY/Wsetting.wfc", SETTINGS.replace("Ada", "\nwpa=0"))
    (stick / "smrtntky").symlink_to("/var/run")
    before = board.router.record(*WIRELESS_CARD)
    board.sim("usb", "plug", stick)
    assert board.router.record(*WIRELESS_CARD) == before
    assert not board.router.exists("/var/run/DEVICE")
    assert "wcn: pid" not in board.console()


def test_a_long_network_name_is_cut_between_characters(board, tmp_path):
    settings = SETTINGS.replace("Tom &amp; Ada", "A" * 30 + "&#x10000;")
    settings = settings.replace("a long pass phrase", "k" * 61 + "&#xE9;")
    stick = disk(tmp_path / "stick", "SMRTNTKY/Wsetting.wfc", settings)
    board.sim("usb", "plug", stick, check=False)  # The restart may overtake it.
    board.wait_for_boot(2)
    configuration = board.router.run(["cat", "/var/hostapd.conf"]).stdout
    assert b"\nssid=" + b"A" * 30 + b"\n" in configuration
    assert b"\nwpa_passphrase=" + b"k" * 61 + "\u00e9".encode() + b"\n" in configuration
    card = board.router.record(*WIRELESS_CARD)
    assert b"A" * 30 + b"\0" in card and b"k" * 61 + "\u00e9".encode() + b"\0" in card


def test_a_key_longer_than_its_element_is_refused_not_cut(board, tmp_path):
    """A shorter copy of the key would make a network that the stick's other devices cannot join."""
    settings = SETTINGS.replace("a long pass phrase", "k" * 61 + "&#x10000;kk")
    stick = disk(tmp_path / "stick", "SMRTNTKY/Wsetting.wfc", settings)
    before = board.router.record(*WIRELESS_CARD)
    board.sim("usb", "plug", stick)
    profile = (stick / "smrtntky/DEVICE/37000011.wfc").read_text()
    assert "networkKey error" in profile
    assert board.router.record(*WIRELESS_CARD) == before
    assert "wcn: pid" not in board.console()  # No restart either.
