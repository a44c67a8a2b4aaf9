"""The pictures of the docs, made by scripts/screenshots.py from the real
program: two runs give the same bytes, each picture shows the screen it is
named after, and docs/screenshots/ holds the same set of pictures.

The bytes in docs/ are not compared: Mesa on another machine or release may
round a few pixels otherwise. After a change to what these screens show,
python3 scripts/screenshots.py writes docs/screenshots/ anew."""

import os
import subprocess
import sys
import tempfile
import unittest

from harness import scaled
from test_screens import high_scores_shown, menu_shown, playing

SOURCE = os.environ.get("CUBEWELL_SOURCE") or os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(SOURCE, "scripts", "screenshots.py")
sys.path.insert(0, os.path.dirname(SCRIPT))

import screenshots  # noqa: E402

GRID, WIRE, GUIDE, BLACK = (255, 0, 0), (0, 255, 0), (64, 64, 128), (0, 0, 0)


class Picture:
    """A decoded PNG with the pixel access of the harness's screenshots."""

    def __init__(self, data):
        self.width, self.height, self.rgb = screenshots.read_png(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def region_colours(self, x, y, width, height):
        return {self.pixel(x + dx, y + dy) for dy in range(height) for dx in range(width)}

    def count(self, wanted):
        return sum(1 for i in range(0, len(self.rgb), 3) if wanted(tuple(self.rgb[i:i + 3])))


def is_green(rgb):
    return rgb[1] > 150 and rgb[0] < 80 and rgb[2] < 80


def in_play_with_settled_cubes_and_the_guide(picture):
    # The guide darkens what lies under it; over the black floor it is
    # (64, 64, 128). Settled cubes are neither the grid's red, the wire's
    # green, the guide nor black.
    cubes = picture.count(lambda rgb: rgb not in (GRID, WIRE, GUIDE, BLACK))
    return (playing(picture) and picture.count(lambda rgb: rgb == GUIDE) > 1000
            and cubes > picture.width * picture.height // 100)


def table_with_names(picture):
    # Ten rows of green text, row 1 at y 30 and row 10 at y 318.
    return high_scores_shown(picture) and all(
        any(is_green(rgb) for rgb in picture.region_colours(10, 30 + 32 * row, 120, 16))
        for row in range(10))


EXPECTED = {  # file: what it must show
    "play.png": in_play_with_settled_cubes_and_the_guide,
    "menu.png": menu_shown,
    "high-scores.png": table_with_names,
    "help.png": screenshots.help_shown,
}


def difference(first, second):
    """Where two pictures of the same size differ: the count of pixels and
    their bounding box (x0, y0, x1, y1), or None when they are the same."""
    one, other = Picture(first), Picture(second)
    if (one.width, one.height) != (other.width, other.height):
        return "%dx%d against %dx%d" % (one.width, one.height, other.width, other.height)
    places = [(i // 3 % one.width, i // 3 // one.width) for i in range(0, len(one.rgb), 3)
              if one.rgb[i:i + 3] != other.rgb[i:i + 3]]
    if not places:
        return None
    xs, ys = [x for x, _ in places], [y for _, y in places]
    return "%d pixels, within (%d, %d) to (%d, %d)" % (len(places), min(xs), min(ys),
                                                       max(xs) + 1, max(ys) + 1)


def keep_both(name, first, second):
    """Writes two pictures that should have been the same where they outlive
    the test; returns their directory."""
    kept = tempfile.mkdtemp(prefix="cubewell-screenshots-")
    for run, data in (("first", first), ("second", second)):
        with open(os.path.join(kept, "%s-%s" % (run, name)), "wb") as f:
            f.write(data)
    return kept


def make(out):
    subprocess.run([sys.executable, SCRIPT, "--out", out], check=True,
                   stdout=subprocess.DEVNULL, timeout=scaled(600))
    pictures = {}
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), "rb") as f:
            pictures[name] = f.read()
    return pictures


class Screenshots(unittest.TestCase):
    def test_two_runs_give_the_same_pictures_of_their_screens(self):
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            one, other = make(first), make(second)
        self.assertEqual(sorted(one), sorted(EXPECTED))
        for name, shown in EXPECTED.items():
            with self.subTest(name):
                if one[name] != other[name]:
                    self.fail("%s differs between two runs: %s; both kept in %s" % (
                        name, difference(one[name], other[name]),
                        keep_both(name, one[name], other[name])))
                picture = Picture(one[name])
                self.assertEqual((picture.width, picture.height), (640, 480))
                self.assertTrue(shown(picture), "%s does not show %s" % (name, shown.__name__))

    def test_the_docs_hold_a_picture_of_each_screen(self):
        docs = os.path.join(SOURCE, "docs", "screenshots")
        # Beside the game's pictures: the world server's page, which its own
        # test makes (tests/server/test_page.py).
        self.assertEqual(sorted(set(os.listdir(docs)) - {"world-page.png"}), sorted(EXPECTED))
        for name, shown in EXPECTED.items():
            with self.subTest(name), open(os.path.join(docs, name), "rb") as f:
                self.assertTrue(shown(Picture(f.read())), name)


if __name__ == "__main__":
    unittest.main()
