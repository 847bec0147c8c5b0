"""What stands on more than one page."""

from ..markup import hidden, insert, repeat, tag
from ..widgets import (
    choice,
    entry,
    facts,
    field,
    option,
    password_pair,
    select,
    tick,
    unit,
    when,
)

SECURITY_MODES = ((0, "wireless.open"), (1, "wireless.wep"), (2, "wireless.wpa"))
MINUTE_STEP = 5


def dial_account():
    return (
        entry("name", "wan.user", 31)
        + password_pair("pass", "pass_v", "wan.password", 31)
        + entry("servername", "wan.apn", 15)
        + entry("dial", "wan.dial", 15, "dialNumber")
    )


def network_name_and_channel(channel_list):
    automatic = tick("checkbox", "auto_channel", 1, "common.automatic")
    channels = tag("fieldset", select("channel", repeat(channel_list)), id="channels")
    return entry("ssid", "wireless.ssid", 32, "required") + field(
        "wireless.channel", channels, automatic
    )


def wep_options():
    authentication = ((0, "wireless.open_system"), (1, "wireless.shared_key"))
    lengths = select("wep_key_len", option(1, "64 bits"), option(2, "128 bits"))
    return choice("auth_type", "wireless.auth", authentication) + field(
        "wireless.key_length", lengths
    )


def passphrase(stored_length):
    pair = password_pair("wpapsk1", "wpapsk2", "wireless.passphrase", 63, "passphrase")
    return tag("div", pair, id="passphrase", data_stored=insert(stored_length))


def time_of_day(end, key):
    """The router takes an hour of 0 to 11 and a flag for the afternoon; people see 00 to 23."""
    hours = (option(hour % 12, f"{hour:02}") for hour in range(24))
    minutes = (option(minute, f"{minute:02}") for minute in range(0, 60, MINUTE_STEP))
    check = "endsAfterStart" if end == 2 else None
    controls = select(f"hour{end}", *hours, check=check), unit(":"), select(f"min{end}", *minutes)
    return field(key, *controls, hidden(f"am{end}"), hint=end == 2)


def schedule():
    days = [tag("option", str(day), value=day, format="weekday") for day in range(7)]
    window = when(
        "schd=1",
        time_of_day(1, "schedule.start"),
        time_of_day(2, "schedule.end"),
        field("schedule.days", select("day1", *days), unit("–"), select("day2", *days)),
    )
    return choice("schd", "schedule.title", ((0, "word.always"), (1, "schedule.window"))) + window


def firmware_version():
    date = tag("span", insert("ver_date"), format="releaseDate")
    return facts(("device.version", insert("ver_cur")), ("device.date", date))


def port_line(label, port):
    state = tag("span", insert(f"link_stat_txt_{port}"))
    return tag("div", tag("b", label), insert(f"link_stat_{port}"), state, cls="port")
