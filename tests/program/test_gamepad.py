"""Game controllers and the controls file on the real program: a whole game
played, named and watched with a virtual pad alone; a pad plugged in after
start; a pad pulled out while it holds a button; each screen's pad actions;
and a controls file remapping the keyboard, at work in play and on help
page 2. The pads are SDL2 virtual game controllers that
tests/program/virtual_pad.c plugs into the program (CubewellRun(pads=N))."""

import glob
import hashlib
import os
import unittest

from harness import CubewellRun, wait_until
from replay_bytes import steps as replay_steps
from test_replays import verify
from test_screens import (any_colour, high_scores_shown, is_green, menu_shown, name_entry_shown,
                          playing, press, wait_screen)

# Height, width, depth, level, block set, sound, drop guide: a shallow pit at
# level 1 (a layer each 1.8 s), so a game of drops ends soon, yet a piece
# left alone lasts while the test moves it.
SMALL_PIT = "3\n3\n6\n1\n1\n1\n1\n"
# The deepest pit at the slowest level: a game that lasts while a test looks.
SLOW_PIT = "3\n3\n18\n0\n1\n1\n1\n"
# The best place is taken and has no replay: a new game goes to place 2.
FIRST_PLACE_TAKEN = "1000000\nOld\n" + "0\n\n" * 9
DEADLINE = 180
# The replay's bit of each play key (game/replay.h).
REPLAY_BITS = {name: 1 << i for i, name in enumerate(
    ["Up", "Down", "Left", "Right", "q", "a", "w", "s", "e", "d", "space", "n"])}


def is_yellow(rgb):
    return rgb[0] > 150 and rgb[1] > 150 and rgb[2] < 80


def help_shown(shot):
    # The menu picture fills the whole window, not only the menu's column.
    r, g, b = shot.pixel(100, 20)
    return menu_shown(shot) and b > r + 15


def menu_line(shot):
    """The highlighted (green) line of the menu, 0 to 10."""
    lines = [i for i in range(11)
             if any_colour(shot, (220, 480 - (336 - 32 * i) - 16, 200, 16), is_green)]
    return lines[0] if len(lines) == 1 else lines


def table_row(place):
    """The region of a place's row on the high score screen (window pixels)."""
    return (10, 30 + 32 * place, 300, 16)


def letter_after_name(length):
    """The region of the pad's letter after a name of so many characters."""
    return (250 + 13 * length, 194, 13, 16)


def window_rows(shot, top=0, height=480):
    """The window's pixels, rows top to top + height, as a digest (so that a
    failed comparison prints two short strings)."""
    x0, y0 = shot.origin
    rows = b"".join(shot.rgb[((y0 + y) * shot.width + x0) * 3:((y0 + y) * shot.width + x0 + 640) * 3]
                    for y in range(top, top + height))
    return hashlib.sha1(rows).hexdigest()


def replay_presses(path):
    """The play keys of a replay file, as the sets that went down in turn:
    one entry per change to a non-empty set of keys held."""
    with open(path, "rb") as f:
        data = f.read()
    presses = []
    last = 0
    for _, _, kind, _, keys in replay_steps(data):
        if kind == 1:
            if keys and keys != last:
                presses.append(keys)
            last = keys
    return presses


def names_of(bits):
    return sorted(name for name, bit in REPLAY_BITS.items() if bits & bit)


def kept_replays(run):
    return sorted(glob.glob(run.path("data/replays/*.cwr")))


def drop_until(run, drop, shown):
    """Presses drop (a callable) until shown(screenshot) holds."""
    shots = []

    def ended():
        drop()
        shots[:] = [run.screenshot()]
        return shown(shots[0])

    wait_until("the game to end", ended, DEADLINE, gone=run.why_ended)
    return shots[0]


class PadAlone(unittest.TestCase):
    def test_a_game_played_named_and_watched_with_the_pad_alone(self):
        with CubewellRun(pads=1, data={"settings.dat": SMALL_PIT,
                                       "HiScores.dat": FIRST_PLACE_TAKEN}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            pad = run.pad(0)
            pad.press("a")                        # "New Game"
            wait_screen(run, playing)
            pad.press("leftshoulder")             # w: a turn about y
            pad.push_stick("leftx", -32768)       # Left, once however long held
            pad.center("leftx")
            pad.press("start")                    # to the menu ...
            wait_screen(run, menu_shown)
            pad.press("b")                        # ... and back
            wait_screen(run, playing)
            drop_until(run, lambda: pad.press("a"), name_entry_shown)
            # A drop pressed as the game ended may have added an "a" on the
            # name entry screen: B takes back what there is.
            for _ in range(3):
                pad.press("b")

            # Spell "c9": up twice gives c, down three times from there 9
            # (round past a), the stick's right adds it; an "a" added and
            # taken back again with B; Start enters the name.
            pad.press("dpup")
            pad.press("dpup")
            shot = run.wait_for_frames()
            self.assertTrue(any_colour(shot, letter_after_name(0), is_yellow),
                            "the letter being chosen shows after the empty name")
            pad.press("a")
            for _ in range(3):
                pad.press("dpdown")
            pad.push_stick("leftx", 32767)
            pad.center("leftx")
            pad.push_stick("lefty", -32768)       # up: from 9 round to a
            pad.center("lefty")
            pad.press("a")
            shot = run.wait_for_frames()
            self.assertTrue(any_colour(shot, letter_after_name(3), is_yellow), "c9a, then a")
            pad.press("b")
            pad.press("start")
            shot = wait_screen(run, high_scores_shown)
            with open(run.path("data/HiScores.dat")) as f:
                lines = f.read().split("\n")
            self.assertEqual(lines[1:4], ["Old", lines[2], "c9"])
            score = int(lines[2])
            self.assertIn("Well done c9, Your score of %d is number 1 on the High Score list\n"
                          % score, run.stdout)
            self.assertTrue(any_colour(shot, table_row(0), is_yellow),
                            "the pad in use: the place chosen, the first, is marked")

            # Place 1 has no replay: A there does nothing. Down to place 2.
            pad.press("a")
            self.assertTrue(high_scores_shown(run.wait_for_frames()))
            pad.press("dpdown")
            shot = run.wait_for_frames()
            self.assertTrue(any_colour(shot, table_row(1), is_yellow))
            self.assertFalse(any_colour(shot, table_row(0), is_yellow))
            pad.press("a")
            wait_screen(run, playing)
            wait_screen(run, high_scores_shown, timeout=DEADLINE)  # the replay's end
            pad.press("b")
            wait_screen(run, menu_shown)
            replays = kept_replays(run)
            for _ in range(10):
                pad.press("dpdown")
            pad.hold("a")                         # "Quit"
            self.assertEqual(run.wait_exit(), 0)
            self.assertEqual(len(replays), 1)
            status, out, err = verify(replays[0])
            self.assertEqual((status, err), (0, ""), out)
            self.assertEqual(out, "%s: score %d, recorded %d, match\n"
                             % (replays[0], score, score))
            presses = [names_of(bits) for bits in replay_presses(replays[0])]
        self.assertEqual(presses[:2], [["w"], ["Left"]], "the pad's turn and move, recorded")
        self.assertIn(["space"], presses)

    def test_any_of_several_pads_plays(self):
        with CubewellRun(pads=2, data={"settings.dat": SLOW_PIT}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            run.pad(1).press("a")
            wait_screen(run, playing)
            run.pad(0).press("start")
            wait_screen(run, menu_shown)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)

    def test_a_pad_plugged_in_after_start_is_found_in_the_menu(self):
        with CubewellRun(pads=0, data={"settings.dat": SLOW_PIT}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            pad = run.pad(0)
            pad.attach()
            # The menu looks for a pad once a second while it has none.
            wait_until("the pad plugged in to start a game",
                       lambda: pad.press("a") or playing(run.screenshot()), 60,
                       gone=run.why_ended)
            pad.press("start")
            wait_screen(run, menu_shown)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)

    def test_a_pad_pulled_out_while_holding_a_button_leaves_nothing_held(self):
        with CubewellRun(pads=1, data={"settings.dat": SLOW_PIT}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            pad = run.pad(0)
            pad.press("a")
            wait_screen(run, playing)
            pad.push_stick("lefty", 32767)        # Down, held
            pad.hold("start")                     # Escape, held: the menu
            wait_screen(run, menu_shown)
            pad.detach()
            # Had Escape stayed down, this press would not be a new one and
            # the menu would not resume the game; had Down, the key Down
            # would not move the highlight.
            press(run, "Down")
            self.assertEqual(menu_line(run.wait_for_frames()), 1)
            press(run, "Escape")
            wait_screen(run, playing)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


class PadOnEachScreen(unittest.TestCase):
    def test_menu_and_help(self):
        with CubewellRun(pads=1, data={"settings.dat": "4\n4\n11\n3\n1\n1\n1\n"}) as run:
            run.wait_for_window()
            pad = run.pad(0)
            self.assertEqual(menu_line(wait_screen(run, menu_shown)), 0)
            pad.press("dpdown")
            self.assertEqual(menu_line(run.wait_for_frames()), 1)
            pad.push_stick("leftx", 32767)        # Width 4 -> 5
            pad.center("leftx")
            pad.press("dpright")                  # 5 -> 6
            pad.press("dpleft")                   # 6 -> 5
            pad.push_stick("lefty", 32767)        # the stick down: Height
            pad.center("lefty")
            pad.press("dpup")
            self.assertEqual(menu_line(run.wait_for_frames()), 1)
            for _ in range(8):
                pad.press("dpdown")
            pad.press("a")                        # "Help"
            first = wait_screen(run, help_shown)
            pad.press("dpright")
            second = run.wait_for_frames()
            self.assertNotEqual(window_rows(second), window_rows(first), "page 2")
            pad.push_stick("leftx", -32768)
            pad.center("leftx")
            self.assertEqual(window_rows(run.wait_for_frames()), window_rows(first),
                             "page 1 again")
            pad.press("b")
            wait_screen(run, menu_shown)
            pad.press("a")
            wait_screen(run, help_shown)
            pad.press("a")
            shot = wait_screen(run, menu_shown)
            self.assertEqual(menu_line(shot), 9)
            pad.press("dpdown")
            pad.hold("a")                         # "Quit"
            self.assertEqual(run.wait_exit(), 0)
            with open(run.path("data/settings.dat")) as f:
                written = f.read()
        self.assertEqual(written, "4\n5\n11\n3\n1\n1\n1\n")

    def test_b_stops_watching_a_replay(self):
        # The longest pinned game: it plays for minutes, not a few frames.
        replay = "complex_6x6x12_level3.cwr"
        source = os.path.join(os.environ["CUBEWELL_SOURCE"], "tests", "replays", replay)
        with CubewellRun(pads=1, args=["--nofullscreen", "--replay", source]) as run:
            run.wait_for_window()
            wait_screen(run, playing)
            run.pad(0).press("b")
            self.assertTrue(menu_shown(run.wait_for_frames()))
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


class ControlsFile(unittest.TestCase):
    AZERTY = "# the turn pairs by position on an AZERTY keyboard\nq a\na q\nw z\n"
    # Only page 2's lines of the x and y turns change: the rows above them
    # (the x line's glyphs reach up to 480 - 0.9 * (294 + 16)) and below them
    # (from the y line's foot, 480 - 0.9 * 262, on) stay.
    ABOVE = 480 - int(0.9 * 310) - 2
    BELOW = 480 - int(0.9 * 262) + 2

    def test_an_azerty_file_plays_its_keys(self):
        with CubewellRun(data={"settings.dat": SMALL_PIT, "HiScores.dat": None,
                               "controls.txt": self.AZERTY}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, "Return")
            wait_screen(run, playing)
            press(run, "a", "w", "z", "q", "s")
            drop_until(run, lambda: press(run, "space"), name_entry_shown)
            press(run, "Return")
            wait_screen(run, high_scores_shown)
            replays = kept_replays(run)
            self.assertEqual(len(replays), 1)
            presses = [names_of(bits) for bits in replay_presses(replays[0])]
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        # a turns as q did, w does nothing, z turns as w, q as a, s is s.
        self.assertEqual(presses[:5], [["q"], ["w"], ["a"], ["s"], ["space"]])
        self.assertNotIn("controls.txt", run.stdout)

    def test_lines_that_cannot_be_used_are_named_and_the_rest_applies(self):
        controls = "escape p\nq a\njump x\n"
        with CubewellRun(data={"settings.dat": SLOW_PIT, "controls.txt": controls}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, "Return")
            wait_screen(run, playing)
            press(run, "Escape")
            self.assertTrue(playing(run.wait_for_frames()), "Escape is p's now")
            press(run, "p")
            wait_screen(run, menu_shown)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertIn('data/controls.txt line 2: "a" would stand for both q and a on the same '
                      'screen; the line is ignored\n'
                      'data/controls.txt line 3: "jump" is no key the controls can bind; '
                      'the line is ignored\n', run.stdout)

    def test_help_page_2_names_the_players_keys(self):
        pages = {}
        for name, data in (("default", {}), ("azerty", {"controls.txt": self.AZERTY})):
            with CubewellRun(data=data) as run:
                run.wait_for_window()
                wait_screen(run, menu_shown)
                press(run, *["Down"] * 9 + ["Return"])
                first = wait_screen(run, help_shown)
                press(run, "Right")
                second = run.wait_for_frames()
                pages[name, 1] = window_rows(first)
                pages[name, 2] = window_rows(second)
                pages[name, "above"] = window_rows(second, 0, self.ABOVE)
                pages[name, "below"] = window_rows(second, self.BELOW, 480 - self.BELOW)
                run.close_window()
                self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(pages["default", 1], pages["azerty", 1])
        self.assertNotEqual(pages["default", 2], pages["azerty", 2])
        self.assertEqual(pages["default", "above"], pages["azerty", "above"])
        self.assertEqual(pages["default", "below"], pages["azerty", "below"])


if __name__ == "__main__":
    unittest.main()
