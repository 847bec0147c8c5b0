"""The time zones on offer: every offset from UTC in civil use."""

from .markup import hidden, tag
from .widgets import field, select

# The router stores a zone's position in this list, from 1: never reorder it. The places of each
# are the texts zone.<position>.
OFFSETS = """
    -12:00 -11:00 -10:00 -09:00 -08:00 -07:00 -07:00 -06:00 -06:00 -05:00
    -04:00 -03:30 -03:00 -02:00 -01:00 +00:00 +01:00 +01:00 +02:00 +02:00
    +03:00 +03:30 +04:00 +04:30 +05:00 +05:30 +05:45 +06:00 +06:30 +07:00
    -09:30 +08:45 +10:30 +12:45 +13:00 +14:00 +08:00 +09:00 +09:30 +10:00
    +11:00 +12:00
""".split()


def zone_field():
    west_to_east = sorted(enumerate(OFFSETS, 1), key=lambda zone: int(zone[1].replace(":", "")))
    options = (
        tag("option", value=f"{index:03}{offset}", t=f"zone.{index}")
        for index, offset in west_to_east
    )
    return hidden("zone_index") + field("time.zone", select("time_zone", *options))
