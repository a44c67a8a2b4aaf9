"""The data directory the runs of the game share: two games running at once
in it both keep their scores and replays, and a start removes the temporary
replay files that a save killed in an earlier run left there."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import CubewellRun, _source_dir
from test_replays import verify
from test_screens import (EMPTY_TABLE, SMALL_PIT, high_scores_shown, menu_shown,
                          name_entry_shown, play_to_the_end, press, wait_screen)


def shared_directory():
    """A working directory holding a copy of the project's data/, for two runs."""
    directory = tempfile.mkdtemp(prefix="cubewell-shared-")
    shutil.copytree(os.path.join(_source_dir(), "data"), os.path.join(directory, "data"))
    for name, contents in (("settings.dat", SMALL_PIT), ("HiScores.dat", EMPTY_TABLE)):
        with open(os.path.join(directory, "data", name), "w") as f:
            f.write(contents)
    return directory


def table_in(directory):
    with open(os.path.join(directory, "data", "HiScores.dat")) as f:
        lines = f.read().split("\n")
    return [(int(lines[2 * i]), lines[2 * i + 1]) for i in range(10)]


def index_in(directory):
    """The index's lines as (score, replay file or "-", name)."""
    with open(os.path.join(directory, "data", "replays", "index")) as f:
        return [tuple(line.split(" ", 2)) for line in f.read().splitlines()]


def finish_with_name(run, name):
    """Plays the run's game to its end and enters the name; the score."""
    shot = play_to_the_end(run)
    if not name_entry_shown(shot):
        wait_screen(run, name_entry_shown)
    press(run, *name)
    press(run, "Return")
    wait_screen(run, high_scores_shown)
    said = re.findall(r"Well done %s, Your score of (\d+) is number (\d+)" % name, run.stdout)
    if len(said) != 1:
        raise AssertionError("no message for %s: %r" % (name, run.stdout))
    return int(said[0][0]), int(said[0][1])


class TwoGamesAtOnce(unittest.TestCase):
    def test_both_games_keep_their_entries_and_replays(self):
        shared = shared_directory()
        try:
            with CubewellRun(cwd=shared) as first, CubewellRun(cwd=shared) as second:
                # Both read the table at start, before either game ends.
                for run in (first, second):
                    run.wait_for_window()
                    wait_screen(run, menu_shown)
                first_score, first_place = finish_with_name(first, "aa")
                second_score, second_place = finish_with_name(second, "bb")
                for run in (first, second):
                    run.close_window()
                    self.assertEqual(run.wait_exit(), 0)

            table = table_in(shared)
            self.assertIn((first_score, "aa"), table)
            self.assertIn((second_score, "bb"), table)
            # The second game's message gives its place in the merged table.
            self.assertEqual(table[second_place], (second_score, "bb"), table)
            index = index_in(shared)
            self.assertEqual([(int(s), n) for s, _, n in index], table)
            replays = os.path.join(shared, "data", "replays")
            kept = {name: replay for _, replay, name in index if replay != "-"}
            self.assertEqual(sorted(kept), ["aa", "bb"])
            self.assertEqual(sorted(os.listdir(replays)), sorted(["index"] + list(kept.values())))
            for name, score in (("aa", first_score), ("bb", second_score)):
                path = os.path.join(replays, kept[name])
                status, out, err = verify(path)
                self.assertEqual((status, out, err),
                                 (0, "%s: score %d, recorded %d, match\n" % (path, score, score),
                                  ""), name)
        finally:
            shutil.rmtree(shared, ignore_errors=True)


def ended_process():
    """The number of a process that has ended."""
    child = subprocess.Popen([sys.executable, "-c", ""])
    child.wait()
    return child.pid


class LeftoversOfAKilledSave(unittest.TestCase):
    def test_a_start_removes_only_the_temporary_replay_files_of_ended_saves(self):
        dead, alive = ended_process(), os.getpid()
        replay = "0123456789abcdef.cwr"
        cases = [  # (name in data/replays, removed at start)
            ("%s.%d-0.tmp" % (replay, dead), True),
            ("%s.tmp" % replay, True),  # the name earlier versions used
            ("index.%d-4.tmp" % dead, True),
            ("%s.%d-0.tmp" % (replay, alive), False),  # a save still under way elsewhere
            (replay, False),
            ("notes.txt.%d-0.tmp" % dead, False),
            ("%s.%d-0.tmp.bak" % (replay, dead), False),
            ("0123456789abcdeX.cwr.%d-0.tmp" % dead, False),
            ("kept.tmp", False),
        ]
        data = {"replays/" + name: "half a save" for name, _ in cases}
        with CubewellRun(data=data) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            left = set(os.listdir(run.path("data/replays")))
            for name, removed in cases:
                self.assertEqual(name not in left, removed, name)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
