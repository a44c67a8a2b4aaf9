"""Taps shorter than a frame: the press and the release reach the program
back to back, before the frame that should act on them. Each must act once."""

import time
import unittest

from harness import CubewellRun, HarnessError

DEADLINE = 30
# Height, width, depth, level, block set, sound, drop guide: a wide pit at the
# slowest level, so the first piece takes seconds to land, and the drop guide
# on, whose cubes rest on the floor wherever the piece has fallen. The first
# piece starts against the left wall.
WIDE_PIT = "7\n7\n8\n0\n0\n0\n1\n"


def tap(run, key):
    """Press and release with no delay between them: both events are queued
    before the program's next frame."""
    run.xdotool("keydown", "--delay", "0", key, "keyup", "--delay", "0", key)


def wait_for(run, what, look):
    """Screenshots until look(shot) gives something other than None; returns it."""
    deadline = time.monotonic() + DEADLINE
    seen = None
    while time.monotonic() < deadline and run.running():
        seen = look(run.screenshot())
        if seen is not None:
            return seen
        time.sleep(0.1)
    raise HarnessError("%s did not appear" % what)


def green_pixels(shot, line):
    """How much green text menu line `line` holds (its glyphs fill window rows
    128 + 32 * line to 144 + 32 * line, between x 215 and 439)."""
    count = 0
    for y in range(130 + 32 * line, 142 + 32 * line):
        for x in range(215, 440):
            r, g, b = shot.pixel(x, y)
            count += g > 150 and r < 80 and b < 80
    return count


def menu_cursor(shot):
    """The one menu line written in green, or None while no menu shows."""
    lines = [line for line in range(11) if green_pixels(shot, line) > 100]
    return lines[0] if len(lines) == 1 else None


def guide_centre(shot):
    """The mean x of the drop guide's light blue, in window pixels, or None.
    The guide lies on the floor, where the piece's wire, falling above it,
    hides a little of it at times: the mean moves by far less than a column
    for that."""
    xs = []
    for y in range(150, 330, 2):
        for x in range(200, 440, 2):
            r, g, b = shot.pixel(x, y)
            if b > 90 and b > r + 40 and b > g + 40 and r > 30:
                xs.append(x)
    return sum(xs) / len(xs) if len(xs) > 20 else None


def moved_from(centre, least):
    def look(shot):
        now = guide_centre(shot)
        return now if now is not None and abs(now - centre) >= least else None
    return look


class Taps(unittest.TestCase):
    def test_each_tap_in_the_menu_moves_the_cursor_one_line(self):
        with CubewellRun(data={"settings.dat": WIDE_PIT}) as run:
            run.wait_for_window()
            self.assertEqual(wait_for(run, "the menu", menu_cursor), 0)
            for line in (1, 2, 3):
                tap(run, "Down")
                wait_for(run, "the cursor on line %d" % line,
                         lambda shot: True if menu_cursor(shot) == line else None)
            # Frames go on being drawn: a tap never counts twice.
            tap(run, "Up")
            wait_for(run, "the cursor back on line 2",
                     lambda shot: True if menu_cursor(shot) == 2 else None)
            for _ in range(3):
                self.assertEqual(wait_for(run, "the menu", menu_cursor), 2)

    def test_a_tap_in_play_moves_the_piece_one_column(self):
        with CubewellRun(data={"settings.dat": WIDE_PIT}) as run:
            run.wait_for_window()
            wait_for(run, "the menu", menu_cursor)
            tap(run, "Return")
            start = wait_for(run, "the drop guide", guide_centre)
            # A column on the floor of this pit is about 14 pixels wide.
            tap(run, "Right")
            moved = wait_for(run, "the guide moved by a tap", moved_from(start, 7))
            tap(run, "Right")
            moved_again = wait_for(run, "the guide moved by a second tap",
                                   moved_from(moved, 7))
            # Two taps, two equal steps to the right: neither was lost and
            # neither counted twice.
            self.assertAlmostEqual(moved - start, 14, delta=5)
            self.assertAlmostEqual(moved_again - moved, 14, delta=5)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
