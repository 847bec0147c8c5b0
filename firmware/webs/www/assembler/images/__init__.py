"""Every image of the interface, drawn here and encoded by the ending of its name."""

import io
import math

from PIL import Image

from .drawings import drawings

# A GIF keeps enough colours for smooth edges and few enough to stay small.
GIF_COLOURS = 32
# No colour subsampling: a thin coloured stroke keeps its colour.
JPEG_OPTIONS = {"quality": 90, "subsampling": "4:4:4", "optimize": True}


def gif(canvas):
    picture = canvas.picture().quantize(GIF_COLOURS, dither=Image.Dither.NONE)
    # Handed only the colours in use, Pillow writes no more; else often a table of 256, most of
    # a small file.
    palette = picture.getpalette()[: 3 * (max(index for _, index in picture.getcolors()) + 1)]
    options = {"palette": palette}
    if canvas.transparent:
        # Edge pixels that quantising merged into the background are left out with it.
        options["transparency"] = _nearest(palette, canvas.background)
    return _saved(picture, "GIF", options)


def _nearest(palette, colour):
    """The index of the colour in a flat palette that lies closest to `colour`."""
    colours = [palette[at : at + 3] for at in range(0, len(palette), 3)]
    return min(range(len(colours)), key=lambda index: math.dist(colours[index], colour))


def jpeg(canvas):
    return _saved(canvas.picture(), "JPEG", JPEG_OPTIONS)


def _saved(picture, kind, options):
    out = io.BytesIO()
    picture.save(out, kind, **options)
    return out.getvalue()


ENCODERS = {"gif": gif, "jpg": jpeg}


def files():
    encoded = {}  # Many names share one drawing.

    def encode(canvas, kind):
        if (canvas, kind) not in encoded:
            encoded[canvas, kind] = ENCODERS[kind](canvas)
        return encoded[canvas, kind]

    return {name: encode(canvas, name.rpartition(".")[2]) for name, canvas in drawings().items()}
