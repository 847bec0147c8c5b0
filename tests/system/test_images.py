"""The pictures of the pages, as the router serves them to anyone on the LAN."""

import io
import sys
from pathlib import Path

from PIL import Image

from virtual_router import run_program

WWW = Path(__file__).parents[2] / "firmware/webs/www"
LANGUAGES = ["", "_eng", "_fr", "_por", "_spa"]
BUTTONS = "apply connect back cancel exit help next refresh restart plus"
CONTENT_TYPES = {"GIF": "image/gif", "JPEG": "image/jpeg"}

# The pages are laid out for these sizes: (format, width, height) and the names of that size.
SIZES = {
    ("JPEG", 32, 16): [f"{name}_p{ending}.jpg" for name in BUTTONS.split() for ending in LANGUAGES],
    ("GIF", 32, 16): [f"continue_p{ending}.gif" for ending in LANGUAGES],
    ("JPEG", 180, 15): [f"signal_{level}.jpg" for level in range(11)],
    ("JPEG", 8, 8): """advhtml_07.jpg down_03.jpg down_10.jpg down_43.jpg help_07.jpg home_01.jpg
        home_02.jpg home_03.jpg help_over_12.jpg status_07.jpg tools_07.jpg tools_over_03.jpg
        tools_over_07.jpg""",
    ("GIF", 8, 8): """bg.gif bg2.gif corner.gif corner2.gif down_01.gif down_09.gif down_11.gif
        down_14.gif down_18.gif down_19.gif down_37.gif down_39.gif down_40.gif down_43.gif
        down_44.gif tbg_b.gif tbg_l.gif tbg_lb.gif tbg_lt.gif tbg_r.gif tbg_rb.gif tbg_rt.gif
        tbg_t.gif tred_b.gif tred_l.gif tred_lb.gif tred_lt2.gif tred_r.gif tred_rb.gif
        tred_rt2.gif ui_layout_2_r1_c1.gif ui_layout_2_r1_c1b.gif ui_layout_2_r2_c1.gif
        ui_layout_2_r4_c1.gif ui_layout_2_r4_c2.gif""",
    ("JPEG", 16, 16): "reserved_p.jpg uplink.jpg ww.jpg wwvct.jpg",
    ("GIF", 16, 16): """down.gif help_adv_p1.gif littlei.gif player.gif release.gif reserved.gif
        up.gif""",
    ("GIF", 15, 17): "edit.gif",
    ("GIF", 15, 18): "delet.gif",
    ("GIF", 6, 6): "bullet.gif bullet2.gif",
    ("GIF", 1, 4): "dotline_h.gif",
    ("GIF", 1, 1): "space.gif spacer.gif",
    ("GIF", 32, 32): "error.gif",
    ("GIF", 48, 48): "icon_router.gif",
    ("GIF", 94, 42): "install_bvss.gif",
    ("GIF", 223, 35): "g_link.gif g_nolink.gif w_link.gif w_nolink.gif",
    ("JPEG", 8, 32): "gradient.jpg",
    ("GIF", 757, 119): "banner.gif",
}
EXPECTED = {
    name: shape
    for shape, names in SIZES.items()
    for name in (names.split() if isinstance(names, str) else names)
}

# Where these lie on a coloured cell or a coloured page, the colour shows round the shape.
SEE_THROUGH = set(
    """bullet.gif bullet2.gif corner.gif corner2.gif delet.gif dotline_h.gif down.gif edit.gif
    error.gif g_link.gif g_nolink.gif help_adv_p1.gif icon_router.gif install_bvss.gif littlei.gif
    player.gif release.gif reserved.gif space.gif spacer.gif tbg_lb.gif tbg_lt.gif tbg_rb.gif
    tbg_rt.gif tred_lb.gif tred_lt2.gif tred_rb.gif tred_rt2.gif up.gif w_link.gif
    w_nolink.gif""".split()
)


def test_every_image_decodes_at_the_size_the_pages_expect(board, tmp_path):
    run_program([sys.executable, "-B", WWW / "assemble.py", tmp_path])
    images = {path.name for path in tmp_path.iterdir() if path.suffix in (".gif", ".jpg")}
    assert images == set(EXPECTED)

    found = {}
    for name in EXPECTED:
        reply = board.get(f"/{name}", auth=None)
        picture = Image.open(io.BytesIO(reply.body))
        picture.load()
        assert (reply.status, reply.headers["Content-Type"]) == (200, CONTENT_TYPES[picture.format])
        see_through = picture.convert("RGBA").getextrema()[3][0] == 0
        found[name] = (picture.format, *picture.size), see_through
    assert found == {name: (shape, name in SEE_THROUGH) for name, shape in EXPECTED.items()}

