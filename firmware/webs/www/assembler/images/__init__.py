"""Every image of the interface, drawn here and encoded by the ending of its name."""

from . import gif, jpeg
from .drawings import drawings

ENCODERS = {"gif": gif.encode, "jpg": jpeg.encode}


def files():
    encoded = {}  # Many names share one drawing.

    def encode(canvas, kind):
        if (canvas, kind) not in encoded:
            encoded[canvas, kind] = ENCODERS[kind](canvas)
        return encoded[canvas, kind]

    return {name: encode(canvas, name.rpartition(".")[2]) for name, canvas in drawings().items()}
