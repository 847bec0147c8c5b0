"""A bitmap to draw on, with smooth edges."""

from PIL import Image, ImageDraw

# Shapes are drawn this many times larger and averaged down, which smooths their edges.
SCALE = 8


class Canvas:
    """With `transparent`, a GIF leaves out the pixels of the background colour."""

    def __init__(self, width, height, background, transparent=False):
        self.background, self.transparent = background, transparent
        self._large = Image.new("RGB", (width * SCALE, height * SCALE), background)
        self._pen = ImageDraw.Draw(self._large)

    def rectangle(self, x, y, width, height, colour, radius=0):
        self._pen.rounded_rectangle(_box(x, y, x + width, y + height), radius * SCALE, colour)
        return self

    def disc(self, x, y, radius, colour):
        self._pen.ellipse(_box(x - radius, y - radius, x + radius, y + radius), colour)
        return self

    def stroke(self, points, width, colour):
        """A line with round ends and corners through the points."""
        large = [(x * SCALE - 0.5, y * SCALE - 0.5) for x, y in points]
        self._pen.line(large, colour, round(width * SCALE), joint="curve")
        for x, y in (points[0], points[-1]):
            self.disc(x, y, width / 2, colour)
        return self

    def picture(self):
        """The image at its own size."""
        return self._large.reduce(SCALE)


def _box(left, top, right, bottom):
    """The large pixels whose centres lie between the edges."""
    return [left * SCALE, top * SCALE, right * SCALE - 1, bottom * SCALE - 1]
