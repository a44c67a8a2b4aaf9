#!/usr/bin/env python3
"""How compact replays are and how fast --verify checks them.

    python3 scripts/bench_replays.py [--rounds N] [--binary build/cubewell] [FILE...]

For each replay (tests/replays/*.cwr unless files are given) prints its size,
the minutes of play it holds and its bytes per minute of play. Then runs
`cubewell --verify` on all of them, N rounds (5 by default), and prints the
games checked per second of the fastest and the median round. Each round is
one process checking every file; the process start is in the time too, so
the figure is a floor. Not a test: it prints, it asserts nothing.
"""

import argparse
import glob
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "program"))

from replay_bytes import steps  # noqa: E402


def play_milliseconds(data):
    """The fall time the steps hold (game/replay_format.h): a resume's
    milliseconds are not play."""
    return sum(ms for _, _, kind, ms, _ in steps(data) if kind in (0, 1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "cubewell"))
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = args.files or sorted(glob.glob(os.path.join(ROOT, "tests", "replays", "*.cwr")))

    print("%-28s %8s %9s %12s" % ("replay", "bytes", "minutes", "bytes/minute"))
    total_bytes, total_ms = 0, 0
    for path in files:
        with open(path, "rb") as f:
            data = f.read()
        ms = play_milliseconds(data)
        total_bytes += len(data)
        total_ms += ms
        print("%-28s %8d %9.2f %12.0f" % (os.path.basename(path), len(data), ms / 60000,
                                         len(data) / (ms / 60000) if ms else 0))
    print("%-28s %8d %9.2f %12.0f" % ("all", total_bytes, total_ms / 60000,
                                     total_bytes / (total_ms / 60000) if total_ms else 0))

    # Enough copies of the list that one round takes a good fraction of a second.
    repeat = 50
    command = [args.binary, "--verify"] + files * repeat
    times = []
    for _ in range(args.rounds):
        start = time.perf_counter()
        result = subprocess.run(command, capture_output=True, text=True)
        times.append(time.perf_counter() - start)
        if result.returncode != 0:
            raise SystemExit("--verify failed (%d): %s" % (result.returncode, result.stderr))
    games = len(files) * repeat
    print("--verify: %d games a round, %d rounds: %.0f games/s (fastest round), %.0f games/s "
          "(median), %.0f minutes of play/s (median)"
          % (games, args.rounds, games / min(times), games / statistics.median(times),
             total_ms * repeat / 60000 / statistics.median(times)))


if __name__ == "__main__":
    main()
