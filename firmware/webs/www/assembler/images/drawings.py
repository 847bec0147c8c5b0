"""What each image shows. The colours are those of styles/base.css."""

from ..texts import LANGUAGES
from .canvas import Canvas

WHITE, PAGE, LINE, MUTED = (255, 255, 255), (242, 245, 246), (217, 225, 229), (79, 97, 107)
HEADER, ACCENT, MINT = (15, 47, 56), (10, 107, 115), (111, 214, 200)
GOOD, DANGER, ALERT, GREY = (26, 127, 75), (179, 38, 30), (224, 5, 5), (168, 181, 188)

SIGNAL_LEVELS = 10

# Pictograms as strokes in a square of 16.
PICTOGRAMS = {
    "apply": [[(3.5, 8.5), (6.5, 11.5), (12.5, 4.5)]],
    "connect": [[(9.5, 2.5), (4.5, 8.5), (11.5, 7.5), (6.5, 13.5)]],
    "back": [[(10, 3.5), (5.5, 8), (10, 12.5)]],
    "cancel": [[(4, 4), (12, 12)], [(12, 4), (4, 12)]],
    "continue": [[(3, 8), (13, 8)], [(9, 4), (13, 8), (9, 12)]],
    "exit": [[(7, 3), (3, 3), (3, 13), (7, 13)], [(7, 8), (13, 8), (10.5, 5.5)]],
    "help": [[(5.5, 5), (8, 3), (10.5, 5), (8, 8), (8, 9.5)], [(8, 12.5), (8, 13)]],
    "next": [[(6, 3.5), (10.5, 8), (6, 12.5)]],
    "refresh": [
        [(12, 11), (8, 13), (3.5, 10), (3.5, 6), (8, 3), (12, 6)],
        [(12.5, 3), (12.5, 6.5), (9, 6.5)],
    ],
    "restart": [
        [(8, 2.5), (8, 8)],
        [(5, 4.5), (3, 8), (5, 12), (8, 13), (11, 12), (13, 8), (11, 4.5)],
    ],
    "plus": [[(8, 3), (8, 13)], [(3, 8), (13, 8)]],
    "up": [[(3.5, 10), (8, 5.5), (12.5, 10)]],
    "down": [[(3.5, 6), (8, 10.5), (12.5, 6)]],
    "edit": [[(2, 14), (3, 10.5), (10.5, 3), (13, 5.5), (5.5, 13), (2, 14)]],
    "delete": [
        [(2, 4.5), (13, 4.5)],
        [(6, 2.5), (9, 2.5)],
        [(3.5, 5), (4.5, 15), (10.5, 15), (11.5, 5)],
    ],
    "notice": [[(8, 4), (8, 9)], [(8, 11.8), (8, 12)]],
    "info": [[(8, 7), (8, 12)], [(8, 4), (8, 4.2)]],
    "shield": [
        [(8, 2), (13, 4), (12.5, 10), (8, 14), (3.5, 10), (3, 4), (8, 2)],
        [(6, 8), (7.5, 9.5), (10, 6.5)],
    ],
}
BUTTONS = "apply connect back cancel continue exit help next refresh restart plus".split()

# Tiles of one colour, for table backgrounds and the frames of the parental pages.
TILES = {
    HEADER: """advhtml_07.jpg help_07.jpg status_07.jpg tools_07.jpg home_01.jpg home_02.jpg
        home_03.jpg ui_layout_2_r1_c1.gif ui_layout_2_r1_c1b.gif""",
    ACCENT: "help_over_12.jpg tools_over_03.jpg tools_over_07.jpg",
    PAGE: """down_01.gif down_03.jpg down_09.gif down_10.jpg down_11.gif down_14.gif down_18.gif
        down_19.gif down_37.gif down_39.gif down_40.gif down_43.jpg down_43.gif down_44.gif bg.gif
        bg2.gif ui_layout_2_r2_c1.gif ui_layout_2_r4_c1.gif ui_layout_2_r4_c2.gif tbg_l.gif
        tbg_t.gif tbg_r.gif tbg_b.gif""",
    ALERT: "tred_l.gif tred_r.gif tred_b.gif",
}

# Rounded corners: the colour, and the centre of the arc within the tile.
CORNERS = {
    "tbg_lt.gif": (PAGE, 8, 8),
    "tbg_rt.gif": (PAGE, 0, 8),
    "tbg_lb.gif": (PAGE, 8, 0),
    "tbg_rb.gif": (PAGE, 0, 0),
    "tred_lt2.gif": (ALERT, 8, 8),
    "tred_rt2.gif": (ALERT, 0, 8),
    "tred_lb.gif": (ALERT, 8, 0),
    "tred_rb.gif": (ALERT, 0, 0),
    "corner.gif": (HEADER, 8, 8),
    "corner2.gif": (HEADER, 0, 8),
}


def sheet(width, height):
    return Canvas(width, height, WHITE, transparent=True)


def stamp(canvas, name, colour, left=0, top=0, scale=1):
    for points in PICTOGRAMS[name]:
        canvas.stroke([(left + x * scale, top + y * scale) for x, y in points], 1.6 * scale, colour)
    return canvas


def icon(name, colour=ACCENT, width=16, height=16):
    return stamp(sheet(width, height), name, colour)


def badge(name, colour, size):
    return stamp(
        sheet(size, size).disc(size / 2, size / 2, size / 2, colour), name, WHITE, scale=size / 16
    )


def bars(canvas, left, bottom, width, heights, colours):
    for n, (height, colour) in enumerate(zip(heights, colours)):
        canvas.rectangle(left + n * width * 1.5, bottom - height, width, height, colour, width / 6)
    return canvas


def signal(level):
    colours = [ACCENT] * level + [LINE] * (SIGNAL_LEVELS - level)
    return bars(
        Canvas(180, 15, WHITE),
        0,
        15,
        12,
        [2 + round(n * 13 / 9) for n in range(SIGNAL_LEVELS)],
        colours,
    )


def logo(canvas, left, top, size):
    canvas.rectangle(left, top, size, size, ACCENT, size / 4)
    heights = [size / 4, size * 5 / 12, size * 7 / 12]
    return bars(canvas, left + size / 4, top + size * 19 / 24, size / 8, heights, [WHITE] * 3)


def cable(linked):
    """A socket and a computer, joined by a cable or with a gap between them."""
    colour = GOOD if linked else GREY
    canvas = sheet(223, 35).rectangle(1, 5, 30, 25, MUTED, 4)
    canvas.rectangle(8, 11, 16, 10, WHITE).rectangle(12, 21, 8, 3, WHITE)
    canvas.rectangle(189, 5, 32, 21, colour, 3).rectangle(192, 8, 26, 15, WHITE)
    canvas.rectangle(197, 28, 16, 2, colour, 1)
    for start, end in [(38, 182)] if linked else [(38, 92), (128, 182)]:
        canvas.stroke([(start, 17.5), (end, 17.5)], 3, colour)
    if linked:
        return stamp(canvas.disc(110, 17.5, 11, GOOD), "apply", WHITE, 102, 9.5)
    return stamp(canvas, "cancel", MUTED, 102, 9.5)


def banner():
    canvas = logo(Canvas(757, 119, HEADER), 32, 24, 72)
    return stamp(canvas, "shield", MINT, 645, 20, 5)


def gradient():
    canvas = Canvas(8, 32, WHITE)
    for y in range(32):
        canvas.rectangle(0, y, 8, 1, tuple(a + (b - a) * y // 31 for a, b in zip(HEADER, ACCENT)))
    return canvas


def buttons():
    """A pictogram reads the same in every language."""
    images = {}
    for name in BUTTONS:
        face = stamp(Canvas(32, 16, ACCENT), name, WHITE, left=8)
        ending = "gif" if name == "continue" else "jpg"
        for language in ["", *(f"_{code}" for code in LANGUAGES)]:
            images[f"{name}_p{language}.{ending}"] = face
    return images


def drawings():
    """Returns {served name: canvas}."""
    images = buttons() | {
        f"signal_{level}.jpg": signal(level) for level in range(SIGNAL_LEVELS + 1)
    }
    for colour, names in TILES.items():
        images |= dict.fromkeys(names.split(), Canvas(8, 8, colour))
    images |= {name: sheet(8, 8).disc(x, y, 8, colour) for name, (colour, x, y) in CORNERS.items()}
    images |= dict.fromkeys(("w_link.gif", "g_link.gif"), cable(linked=True))
    images |= dict.fromkeys(("w_nolink.gif", "g_nolink.gif"), cable(linked=False))
    images |= dict.fromkeys(("space.gif", "spacer.gif"), sheet(1, 1))
    images |= dict.fromkeys(("reserved.gif", "reserved_p.jpg"), icon("apply"))
    images |= dict.fromkeys(("ww.jpg", "wwvct.jpg", "uplink.jpg"), icon("connect"))
    return images | {
        "edit.gif": icon("edit", ACCENT, 15, 17),
        "delet.gif": icon("delete", DANGER, 15, 18),
        "up.gif": icon("up"),
        "down.gif": icon("down"),
        "release.gif": icon("cancel"),
        "player.gif": icon("next"),
        "help_adv_p1.gif": badge("help", ACCENT, 16),
        "littlei.gif": badge("info", ACCENT, 16),
        "error.gif": badge("notice", DANGER, 32),
        "bullet.gif": sheet(6, 6).disc(3, 3, 3, ACCENT),
        "bullet2.gif": sheet(6, 6).disc(3, 3, 3, MUTED),
        "dotline_h.gif": sheet(1, 4).rectangle(0, 0, 1, 2, GREY),
        "icon_router.gif": logo(sheet(48, 48), 0, 0, 48),
        "install_bvss.gif": stamp(
            sheet(94, 42).rectangle(0, 0, 94, 42, HEADER, 8), "shield", MINT, 31, 5, 2
        ),
        "banner.gif": banner(),
        "gradient.jpg": gradient(),
    }
