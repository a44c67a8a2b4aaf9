"""The screens as a player meets them in the real program: the menu and its
settings file, a game played to its end, name entry and the high score file,
the sound of a landing, and saves that fail."""

import os
import tempfile
import unittest

from harness import CubewellRun, wait_until

EMPTY_TABLE = "0\n\n" * 10
SMALL_PIT = "3\n3\n6\n9\n1\n1\n1\n"  # height, width, depth, level, set, sound, guide


# A disk with room for 8 bytes per file: less than any table or settings file.
FULL_DISK = 8


def temporary_files(run):
    return [name for name in os.listdir(run.path("data")) if name.endswith(".tmp")]


def press(run, *keys):
    """Each key held until the program has drawn two frames, then released."""
    for key in keys:
        run.hold_key(key)


def any_colour(shot, region, wanted):
    return any(wanted(rgb) for rgb in shot.region_colours(*region))


def is_green(rgb):
    return rgb[1] > 150 and rgb[0] < 80 and rgb[2] < 80


def is_red(rgb):
    return rgb[0] > 150 and rgb[1] < 80 and rgb[2] < 80


# What tells the screens apart, in a 640 x 480 window (top-left origin).
def menu_shown(shot):
    # The background picture stands behind the menu lines from x 215 to 439.
    r, g, b = shot.pixel(225, 20)
    return b > 35 and b > r + 15


def playing(shot):
    # No picture behind, and the pit's red grid crosses the middle row.
    return not menu_shown(shot) and any_colour(shot, (0, 240, 640, 1), is_red)


def name_entry_shown(shot):
    # "Please Enter Name" at window pixels (200, 290) from the bottom left.
    return (any_colour(shot, (200, 174, 220, 16), is_green)
            and not any_colour(shot, (0, 240, 640, 1), is_red))


def high_scores_shown(shot):
    # The heading "Name    Score" at (10, 460) and nothing else but black.
    return (any_colour(shot, (10, 4, 170, 16), is_green)
            and not any_colour(shot, (0, 240, 640, 1), is_red)
            and not name_entry_shown(shot))


SCREENS = (menu_shown, playing, name_entry_shown, high_scores_shown)


def screens_in(shot):
    """Which of the screens above a screenshot shows, for messages."""
    names = [shown.__name__ for shown in SCREENS if shown(shot)]
    return ", ".join(names) or "none of " + ", ".join(s.__name__ for s in SCREENS)


def wait_screen(run, shown, timeout=30):
    """Screenshots until shown(shot) holds; returns that screenshot."""
    shots = []

    def appeared():
        shots[:] = [run.screenshot()]
        return shown(shots[0])

    wait_until(shown.__name__, appeared, timeout, seen=lambda: screens_in(shots[0]),
               gone=run.why_ended)
    return shots[0]


def play_to_the_end(run):
    """Starts a game from the menu and drops pieces until the name entry or
    the high score screen shows."""
    wait_screen(run, menu_shown)
    press(run, "Return")
    wait_screen(run, playing)
    shots = []

    def ended():
        press(run, "space")
        shots[:] = [run.screenshot()]
        return name_entry_shown(shots[0]) or high_scores_shown(shots[0])

    wait_until("the game to end", ended, 180, seen=lambda: screens_in(shots[0]),
               gone=run.why_ended)
    return shots[0]


def type_name(run):
    """Types "Jo7": Shift with j gives J, a digit ignores Shift."""
    run.key_down("Shift_L")
    run.wait_frames()
    press(run, "j")
    run.key_up("Shift_L")
    run.wait_frames()
    press(run, "o", "7")


class MenuAndPlay(unittest.TestCase):
    def test_escape_leaves_the_game_for_the_menu_and_returns(self):
        with CubewellRun(data={"settings.dat": None}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, "Escape")
            self.assertTrue(menu_shown(run.wait_for_frames()),
                            "Escape before any game keeps the menu")
            press(run, "Return")
            wait_screen(run, playing)
            press(run, "Escape")
            wait_screen(run, menu_shown)
            press(run, "Escape")
            wait_screen(run, playing)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


class GameToItsEnd(unittest.TestCase):
    OLD_TABLE = "5\nOld\n" + "0\n\n" * 9

    def test_a_typed_name_enters_the_table_and_its_file(self):
        with CubewellRun(data={"settings.dat": SMALL_PIT, "HiScores.dat": self.OLD_TABLE}) as run:
            run.wait_for_window()
            shot = play_to_the_end(run)
            self.assertTrue(name_entry_shown(shot), "a score above 5 enters the table")
            type_name(run)
            press(run, "Return")
            shot = wait_screen(run, high_scores_shown)
            # Row 1 ("1)Jo7   <score>") at window pixels (10, 434).
            self.assertTrue(any_colour(shot, (10, 30, 120, 16), is_green))
            with open(run.path("data/HiScores.dat")) as f:
                lines = f.read().split("\n")
            press(run, "Escape")
            wait_screen(run, menu_shown)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(len(lines), 21, lines)  # twenty lines, each ending in a newline
        score = int(lines[0])
        self.assertGreater(score, 5)
        self.assertEqual(lines[1:4], ["Jo7", "5", "Old"])
        self.assertIn("Well done Jo7, Your score of %d is number 0 on the High Score list\n"
                      % score, run.stdout)

    def test_a_save_that_fails_keeps_the_old_file_and_says_so(self):
        # A full disk: no file the program writes grows past 8 bytes.
        with CubewellRun(data={"settings.dat": SMALL_PIT, "HiScores.dat": self.OLD_TABLE},
                         file_size_limit=FULL_DISK) as run:
            run.wait_for_window()
            play_to_the_end(run)
            press(run, "a", "Return")
            shot = wait_screen(run, high_scores_shown)
            # The new entry stays in memory: row 1 is "1)a   <score>".
            self.assertTrue(any_colour(shot, (10, 30, 60, 16), is_green))
            with open(run.path("data/HiScores.dat")) as f:
                kept = f.read()
            self.assertEqual(temporary_files(run), [])
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(kept, self.OLD_TABLE)
        self.assertIn("on the High Score list\nProblem closing file\n", run.stdout)


class QuitAndSettings(unittest.TestCase):
    # From "New Game": Width up to 5, Height down to 3, Sound off, then Quit.
    KEYS = ["Down", "Right", "Down", "Left", "Down", "Down", "Down", "Down", "Left",
            "Down", "Down", "Down", "Down", "Return"]

    def test_quit_writes_the_changed_settings_and_ends(self):
        with CubewellRun(data={"settings.dat": None}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, *self.KEYS)
            self.assertEqual(run.wait_exit(), 0)
            with open(run.path("data/settings.dat")) as f:
                written = f.read()
        self.assertEqual(written, "3\n5\n11\n3\n1\n0\n1\n")

    def test_closing_the_window_does_not_save(self):
        with CubewellRun(data={"settings.dat": "4\n4\n11\n3\n1\n1\n1\n"}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, "Down", "Right")
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
            with open(run.path("data/settings.dat")) as f:
                kept = f.read()
        self.assertEqual(kept, "4\n4\n11\n3\n1\n1\n1\n")

    def test_a_quit_whose_save_fails_keeps_the_old_file(self):
        old = "4\n4\n11\n3\n1\n1\n1\n"
        with CubewellRun(data={"settings.dat": old}, file_size_limit=FULL_DISK) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, *self.KEYS)
            self.assertEqual(run.wait_exit(), 0)
            with open(run.path("data/settings.dat")) as f:
                kept = f.read()
            left = temporary_files(run)
        self.assertEqual(kept, old)
        self.assertEqual(left, [])
        self.assertIn("Error saving settings file\n", run.stdout)


class LandingSound(unittest.TestCase):
    # The mixer's output: 11025 samples a second, 16 bits, one channel.
    SECOND = 11025 * 2

    def captured_landing(self, sound_on, heard=None):
        """Plays one piece down to the floor with the sound switch as given and
        returns the samples the disk audio driver wrote after the drop, and
        how many frames and capture bytes passed until the first sound.

        With heard (the frames and bytes the loud run needed), waits for twice
        as many of each instead: the landing is then long past, and its sound
        would be in the capture."""
        with tempfile.TemporaryDirectory() as capture_dir:
            capture = os.path.join(capture_dir, "audio.raw")
            env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": capture}
            settings = "4\n4\n11\n3\n1\n%d\n1\n" % sound_on

            def captured():
                with open(capture, "rb") as f:
                    return f.read()

            with CubewellRun(data={"settings.dat": settings}, env=env) as run:
                run.wait_for_window()
                wait_screen(run, menu_shown)
                press(run, "Return")
                wait_screen(run, playing)
                frames, before = run.frames(), len(captured())
                press(run, "space")

                def progress():
                    return run.frames() - frames, len(captured()) - before

                if heard is None:
                    # Eleven layers at 50 ms, then the sound.
                    wait_until("the landing's sound in the capture",
                               lambda: any(captured()[before:]), 30,
                               seen=lambda: "silence, %d frames and %d bytes after the drop"
                               % progress(), gone=run.why_ended)
                else:
                    wait_until("twice the frames and capture the loud landing needed",
                               lambda: all(got >= max(2 * need, floor) for got, need, floor
                                           in zip(progress(), heard, (1, self.SECOND))), 60,
                               seen=lambda: "%d frames and %d bytes after the drop" % progress(),
                               gone=run.why_ended)
                needed = progress()
                run.close_window()
                self.assertEqual(run.wait_exit(), 0)
                output = run.stdout
            samples = captured()[before:]
        self.assertNotIn("Mix_PlayChannel", output)
        return samples, needed

    def test_a_landing_is_heard_only_with_sound_on(self):
        loud, heard = self.captured_landing(1)
        quiet, _ = self.captured_landing(0, heard)
        self.assertTrue(any(loud), "sound on: the capture holds non-silent samples")
        self.assertGreaterEqual(len(quiet), self.SECOND, "the quiet capture covers a second")
        self.assertFalse(any(quiet), "sound off: the capture is silence")

if __name__ == "__main__":
    unittest.main()
