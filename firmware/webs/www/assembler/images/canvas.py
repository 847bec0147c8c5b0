"""A bitmap to draw on, with smooth edges."""

import math

SHADES = 4  # Steps of coverage along an edge: few, so that a GIF's palette stays small.


class Canvas:
    """Rows of (red, green, blue). With `transparent`, a GIF leaves the background out."""

    def __init__(self, width, height, background, transparent=False):
        self.width, self.height = width, height
        self.transparent = background if transparent else None
        self.rows = [[background] * width for _ in range(height)]

    def rectangle(self, x, y, width, height, colour, radius=0):
        def distance(px, py):
            dx = abs(px - x - width / 2) - width / 2 + radius
            dy = abs(py - y - height / 2) - height / 2 + radius
            return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - radius

        return self._fill(distance, (x, y, x + width, y + height), colour)

    def disc(self, x, y, radius, colour):
        return self.rectangle(x - radius, y - radius, 2 * radius, 2 * radius, colour, radius)

    def stroke(self, points, width, colour):
        """A line with round ends through the points."""
        segments = list(zip(points, points[1:]))
        xs, ys = zip(*points)

        def distance(px, py):
            return min(_to_segment(px, py, *start, *end) for start, end in segments) - width / 2

        bounds = (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width)
        return self._fill(distance, bounds, colour)

    def _fill(self, distance, bounds, colour):
        """Paints where `distance` to the shape's edge is negative."""
        left, top, right, bottom = bounds
        for y in range(max(math.floor(top), 0), min(math.ceil(bottom), self.height)):
            row = self.rows[y]
            for x in range(max(math.floor(left), 0), min(math.ceil(right), self.width)):
                cover = round(min(max(0.5 - distance(x + 0.5, y + 0.5), 0), 1) * SHADES)
                row[x] = tuple(
                    old + (new - old) * cover // SHADES for old, new in zip(row[x], colour)
                )
        return self


def _to_segment(px, py, x1, y1, x2, y2):
    dx, dy = x2 - x1, y2 - y1
    along = min(max(((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy), 0), 1)
    return math.hypot(px - x1 - along * dx, py - y1 - along * dy)
