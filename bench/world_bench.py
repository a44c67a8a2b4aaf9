"""The world server's benchmark: the real server on loopback, sent real
submissions of games of the day (the drop bot's, each stored once) by 1, 8
and 32 concurrent clients (bench/world_load.cpp). Prints submissions stored a second, p50 and p99
latency, the server's peak memory, and the ceiling: the same games proved by
`cubewell --verify` in one process.

    python3 bench/world_bench.py BUILD_DIR [GAMES_PER_CASE [full|normal]]

scripts/bench.sh server runs it on the release build."""

import http.client
import json
import os
import re
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
PER_CASE = int(sys.argv[2]) if len(sys.argv) > 2 else 640
SYNC = sys.argv[3] if len(sys.argv) > 3 else "full"
SERVER = os.path.join(BUILD, "server", "cubewell-server")
BOT = os.path.join(BUILD, "tests", "world_bot")
GAME = os.path.join(BUILD, "cubewell")
LOAD = os.path.join(BUILD, "bench", "world_load")
CLIENTS = (1, 8, 32)


def start_server(folder):
    log = open(os.path.join(folder, "server.log"), "wb")
    process = subprocess.Popen([SERVER, "--listen", "127.0.0.1:0", "--db",
                                os.path.join(folder, "world.db"), "--rate", "0",
                                "--threads", "40", "--sync", SYNC], stderr=log, cwd=folder)
    end = time.monotonic() + 30
    while time.monotonic() < end:
        with open(log.name, "rb") as f:
            found = re.search(rb"listening on 127\.0\.0\.1:(\d+)", f.read())
        if found:
            return process, int(found.group(1))
        time.sleep(0.01)
    raise SystemExit("the server did not start")


def make_games(folder, day, count, first, paced=False):
    games = []
    for style in range(first, first + count):
        path = os.path.join(folder, "g%d.cwr" % style)
        subprocess.run([BOT, "game", str(day["width"]), str(day["height"]), str(day["depth"]),
                        str(day["level"]), day["set"], str(day["seed"]), str(style), path] +
                       (["paced"] if paced else []),
                       check=True, stdout=subprocess.DEVNULL)
        games.append(path)
    return games


def run_clients(port, paths, clients):
    """The load comes from world_load, in C++: Python threads under one
    interpreter lock, on the same two cores, held the server back."""
    out = subprocess.run([LOAD, str(port), str(clients)] + paths, capture_output=True,
                         text=True)
    found = re.match(r"stored (\S+) p50 (\S+) p99 (\S+) refused (\d+)", out.stdout)
    if not found:
        raise SystemExit("world_load: %s%s" % (out.stdout, out.stderr))
    return (float(found.group(1)), float(found.group(2)), float(found.group(3)),
            int(found.group(4)))


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    folder = tempfile.TemporaryDirectory(prefix="cubewell-world-bench-")
    process, port = start_server(folder.name)
    try:
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        conn.request("GET", "/v1/daily")
        day = json.loads(conn.getresponse().read())
        conn.close()
        all_games = []
        print("clients  stored/s   p50 ms   p99 ms")
        for n, clients in enumerate(CLIENTS):
            games = make_games(folder.name, day, PER_CASE, 1 + n * PER_CASE)
            all_games += games
            print_case(clients, run_clients(port, games, clients))
        # The drop bot's games last seconds; a person's, minutes. Paced, the
        # bot lets each piece sink at the pit's speed, and its game costs a
        # proof nearer a person's.
        paced = make_games(folder.name, day, PER_CASE, 1 + len(CLIENTS) * PER_CASE, paced=True)
        print("paced games:")
        print_case(CLIENTS[-1], run_clients(port, paced, CLIENTS[-1]))
        print("server peak memory: %.1f MiB" % (peak_kib(process.pid) / 1024))
    finally:
        process.terminate()
        process.wait()
    print_ceiling("--verify ceiling", all_games)
    print_ceiling("paced --verify ceiling", paced)


def print_case(clients, result):
    rate, p50, p99, refused = result
    print("%7d  %8.0f  %7.1f  %7.1f%s" % (clients, rate, p50, p99,
                                          "  (%d not stored)" % refused if refused else ""))


def print_ceiling(title, games):
    # The best of three: on a shared machine one run of the ceiling can be
    # slowed to a third by whatever else runs.
    best = None
    for _ in range(3):
        started = time.perf_counter()
        subprocess.run([GAME, "--verify"] + games, stdout=subprocess.DEVNULL, check=True)
        elapsed = time.perf_counter() - started
        best = elapsed if best is None else min(best, elapsed)
    print("%s: %.0f games/s (%d games in one process, best of three)"
          % (title, len(games) / best, len(games)))


if __name__ == "__main__":
    main()
