"""Records the pinned games: plays each on the real program under Xvfb with
held X keys, as a player would, and keeps the replay its high score entry got
as tests/replays/<name>.cwr. The game tests then replay them on every build
and compare their scores and pits with <name>.pit, which they write when
CUBEWELL_WRITE_PITS=1 is set (once, after recording).

    CUBEWELL_BIN=build/cubewell python3 tests/replays/record_games.py [NAME...]
"""

import glob
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "program"))

from harness import CubewellRun  # noqa: E402
from test_replays import ONE_OLD_ENTRY, enter_name_and_table, play_until_name_entry  # noqa: E402
from test_screens import menu_shown, playing, press, wait_screen  # noqa: E402

KEYS = ["space", "Right", "space", "q", "Up", "space", "e", "Left", "space", "w", "Down",
        "space", "Right", "Right", "space", "d", "space", "Up", "Up", "space", "a", "space"]

# Moves and turns alone: the pieces fall at the level's pace.
SLOW_KEYS = [key for key in KEYS if key != "space"]

# name: settings.dat (height, width, depth, level, block set, sound, guide)
# and the keys pressed in turn while the game lasts.
GAMES = {
    "flat_3x3x6_level5": ("3\n3\n6\n5\n1\n0\n1\n", KEYS),
    "simple_5x4x8_level2": ("5\n4\n8\n2\n2\n0\n1\n", KEYS),
    "complex_6x6x12_level3": ("6\n6\n12\n3\n3\n0\n0\n", KEYS),
    "simple_6x6x14_level4": ("6\n6\n14\n4\n2\n0\n1\n", SLOW_KEYS),
}


def record(name, settings, keys):
    with CubewellRun(data={"settings.dat": settings, "HiScores.dat": ONE_OLD_ENTRY}) as run:
        run.wait_for_window()
        wait_screen(run, menu_shown)
        press(run, "Return")
        wait_screen(run, playing)
        play_until_name_entry(run, keys * 100, seconds=900)
        enter_name_and_table(run, "pin")
        kept = glob.glob(run.path("data/replays/*.cwr"))
        if len(kept) != 1:
            raise SystemExit("%s: %d replays kept" % (name, len(kept)))
        shutil.copyfile(kept[0], os.path.join(HERE, name + ".cwr"))
        run.close_window()
        run.wait_exit()


if __name__ == "__main__":
    wanted = sys.argv[1:] or list(GAMES)
    for game_name in wanted:
        record(game_name, *GAMES[game_name])
        print("recorded", game_name)
