"""Replays on the real program: a game played to its end is kept with its
high score entry, --verify reproduces its score, and watching it from the
table ends on the picture of the game's last frame in play; a game that went
to the menu and back verifies too; damaged replays each give their error,
and the game and the table still work."""

import glob
import os
import struct
import subprocess
import time
import unittest

from harness import CubewellRun, HarnessError, _binary
from test_screens import (high_scores_shown, menu_shown, name_entry_shown, playing,
                          press, wait_screen)

# Height, width, depth, level, block set, sound, drop guide: a small pit at
# level 1, where a piece falls a layer in 1.8 s, so the last piece of a game
# shows that long before the fall that ends the game, time enough for a
# screenshot on a busy machine.
SLOW_PIT = "3\n3\n6\n1\n1\n1\n1\n"
ONE_OLD_ENTRY = "1\nOld\n" + "0\n\n" * 9
DEADLINE = 180


def verify(*files):
    """Runs --verify with no display at all; (status, stdout, stderr)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_AUDIODRIVER")}
    result = subprocess.run([_binary(), "--verify"] + list(files), capture_output=True,
                            text=True, timeout=120, env=env)
    return result.returncode, result.stdout, result.stderr


def play_until_name_entry(run, keys_while_playing, seconds=DEADLINE):
    """Plays with the given keys pressed in turn while the game lasts; returns
    the last screenshot that showed play before name entry appeared."""
    last_play = None
    deadline = time.monotonic() + seconds
    turn = 0
    while time.monotonic() < deadline:
        shot = run.screenshot()
        if name_entry_shown(shot):
            return last_play
        if playing(shot):
            last_play = shot
        if keys_while_playing and turn < len(keys_while_playing):
            run.hold_key(keys_while_playing[turn])
            turn += 1
    raise HarnessError("the game did not end")


def enter_name_and_table(run, name):
    press(run, *name)
    press(run, "Return")
    return wait_screen(run, high_scores_shown)


def kept_replays(run):
    return sorted(glob.glob(run.path("data/replays/*.cwr")))


def first_score(run):
    with open(run.path("data/HiScores.dat")) as f:
        return int(f.readline())


def differing_pixels(one, other, width=640, height=480):
    return sum(one.pixel(x, y) != other.pixel(x, y)
               for y in range(0, height, 2) for x in range(0, width, 2))


class RecordedGame(unittest.TestCase):
    def test_a_kept_game_verifies_and_its_replay_ends_on_the_games_last_picture(self):
        with CubewellRun(data={"settings.dat": SLOW_PIT, "HiScores.dat": ONE_OLD_ENTRY}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, "Return")
            wait_screen(run, playing)
            # A few moves and turns early on, then the pieces fall alone.
            last_play = play_until_name_entry(run, ["Right", "q", "Up", "e", "Right"])
            self.assertIsNotNone(last_play)
            enter_name_and_table(run, "rp")
            score = first_score(run)
            replays = kept_replays(run)
            self.assertEqual(len(replays), 1, "one replay kept, for the one new entry")
            status, out, err = verify(replays[0])
            self.assertEqual((status, err), (0, ""), out)
            self.assertEqual(out, "%s: score %d, recorded %d, match\n"
                             % (replays[0], score, score))

            # Place 1 of the table: the game again, at its pace, back to the table.
            press(run, "1")
            wait_screen(run, playing)
            last_watched = None
            deadline = time.monotonic() + DEADLINE
            while time.monotonic() < deadline:
                shot = run.screenshot()
                if high_scores_shown(shot):
                    break
                if playing(shot):
                    last_watched = shot
            else:
                raise HarnessError("the replay did not return to the table")
            self.assertIsNotNone(last_watched)
            self.assertEqual(differing_pixels(last_play, last_watched), 0,
                             "the replay's last picture is the game's last picture in play")
            press(run, "Escape")
            wait_screen(run, menu_shown)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)

    def test_keys_held_across_a_trip_to_the_menu_keep_the_replay_verifying(self):
        # Play resumes with the play keys' latches as the menu left them, and
        # the replay must record them: q, turned in play, is held through
        # Escape and let go in the menu, which never looks at it; Right and
        # Up, pressed in the menu (where they fire and latch), are held
        # through Escape back into play, where they must not act. A replay
        # that lost the latches would move the piece there. The piece spawns
        # in a corner of a 4 x 4 pit, where Right or Up can always move it.
        settings = "4\n4\n11\n1\n1\n1\n1\n"
        with CubewellRun(data={"settings.dat": settings, "HiScores.dat": ONE_OLD_ENTRY}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, "Return")
            wait_screen(run, playing)
            run.key_down("q")
            run.wait_frames()
            run.hold_key("Escape")
            wait_screen(run, menu_shown)
            run.key_up("q")
            run.wait_frames(10)  # frames in the menu are no time of the game
            run.key_down("Right")
            run.key_down("Up")
            run.wait_frames()
            run.hold_key("Escape")
            wait_screen(run, playing)
            run.key_up("Right")
            run.key_up("Up")
            run.wait_frames()
            play_until_name_entry(run, ["space"] * 60)
            enter_name_and_table(run, "mb")
            replays = kept_replays(run)
            self.assertEqual(len(replays), 1)
            status, out, err = verify(replays[0])
            score = first_score(run)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(status, 0, out + err)
        self.assertTrue(out.endswith(": score %d, recorded %d, match\n" % (score, score)), out)


def replay_bytes(version=1, steps=b"\x02\x00\x00", count=1, score=3):
    return (b"CWRP" + bytes([version, 3, 3, 6, 0, 1])
            + struct.pack("<IiBII", 1, score, 1, 0, count) + steps)


class DamagedReplays(unittest.TestCase):
    FILES = [  # (name in data/replays, contents or link target, --verify status, words)
        ("00000000000000a1.cwr", replay_bytes()[:20], 7, "truncated"),
        ("00000000000000a2.cwr", replay_bytes(version=9), 6, "version 9, newer"),
        ("00000000000000a3.cwr", b"\x89PNG garbage" * 10, 5, "not a replay"),
        ("00000000000000a4.cwr", "/dev/zero", 4, "not a regular file"),
    ]

    def table_and_index(self):
        table = "".join("%d\nd%d\n" % (40 - i, i) for i in range(4)) + "0\n\n" * 6
        index = "".join("%d %s d%d\n" % (40 - i, name, i)
                        for i, (name, _, _, _) in enumerate(self.FILES))
        index += "0 - \n" * 6
        return table, index

    def test_each_damaged_replay_gives_its_error_and_the_program_goes_on(self):
        table, index = self.table_and_index()
        data = {"settings.dat": SLOW_PIT, "HiScores.dat": table, "replays/index": index}
        links = {}
        for name, contents, _, _ in self.FILES:
            if contents == "/dev/zero":
                links[os.path.join("data", "replays", name)] = contents
            else:
                data["replays/" + name] = contents
        with CubewellRun(data=data, links=links) as run:
            for name, _, status, words in self.FILES:
                path = run.path("data/replays/" + name)
                got, out, err = verify(path)
                self.assertEqual(got, status, name)
                self.assertEqual(out, "")
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith(path + ": ") and words in err, err)
            # All four at once: the first one's status.
            got, _, err = verify(*[run.path("data/replays/" + n) for n, _, _, _ in self.FILES])
            self.assertEqual((got, err.count("\n")), (7, 4), err)

            run.wait_for_window()
            wait_screen(run, menu_shown)
            for _ in range(8):
                press(run, "Down")
            press(run, "Return")  # "High Scores"
            wait_screen(run, high_scores_shown)
            press(run, "1", "2", "3", "4", "5")
            self.assertTrue(high_scores_shown(run.wait_for_frames(0.5)),
                            "a place whose replay cannot be read does nothing")
            press(run, "Escape")
            wait_screen(run, menu_shown)
            for _ in range(8):
                press(run, "Up")
            press(run, "Return")  # back up to "New Game"
            wait_screen(run, playing)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)

    def test_replay_option_plays_a_file_and_then_shows_the_menu(self):
        pinned = os.path.join(os.environ.get("CUBEWELL_SOURCE", ".."), "tests", "replays",
                              "flat_3x3x6_level5.cwr")
        with CubewellRun(args=["--nofullscreen", "--replay", os.path.abspath(pinned)]) as run:
            run.wait_for_window()
            wait_screen(run, playing)
            wait_screen(run, menu_shown, timeout=DEADLINE)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
            self.assertEqual(run.stderr, "")

    def test_replay_option_with_a_damaged_file_says_so_and_shows_the_menu(self):
        with CubewellRun(args=["--nofullscreen", "--replay", "data/bad.cwr"],
                         data={"bad.cwr": b"CWRP\x01"}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
            self.assertIn("cubewell: data/bad.cwr: truncated", run.stderr)


if __name__ == "__main__":
    unittest.main()
