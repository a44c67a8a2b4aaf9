"""The world server's benchmark: the real server on loopback, sent real
submissions of games of the day (the drop bot's, each stored once) by 1, 8
and 32 concurrent clients (bench/world_load.cpp), then paced games by 32,
then 32 clients again beside 1,000 idle connections held open to the server
(bench/world_idle.py), and 32 clients to a server whose database already
holds 1,000,000 entries (bench/world_full_table.py). Prints for each case
the submissions stored a second, p50 and p99 latency and the server's peak
memory during the case; the ceiling: the same games proved by
`cubewell --verify` in one process; and whether each goal is met.

    python3 bench/world_bench.py BUILD_DIR [GAMES_PER_CASE [full|normal]]
        [--entries N] [--idle N] [--case-seconds S] [--quick]

--quick is a short check that the benchmark works: 64 games a case and a
full table of 20,000 entries. Every wait is bounded: a case that cannot
finish within --case-seconds (300) is reported as failed, and why.

scripts/bench.sh server runs it on the release build."""

import argparse
import collections
import http.client
import json
import os
import re
import subprocess
import sys
import tempfile
import time

import world_full_table
import world_idle

CLIENTS = (1, 8, 32)
GOAL_RATIO = 0.5  # of the drop bot's games' ceiling, at 32 clients
GOAL_PACED_RATIO = 1.3  # of the paced games' ceiling, at 32 clients
GOAL_P99_MS = 100.0
GOAL_IDLE_PEAK_MIB = 64.0
GOAL_IDLE = 1000

Bench = collections.namedtuple("Bench", "server bot game load scratch per_case sync entries "
                                        "idle case_seconds quick")
Result = collections.namedtuple("Result", "title clients rate p50 p99 peak_kib failure")


def read_options():
    parser = argparse.ArgumentParser(description="The world server's benchmark.")
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("games", nargs="?", type=int, help="games a case (640)")
    parser.add_argument("sync", nargs="?", default="full", choices=("full", "normal"))
    parser.add_argument("--entries", type=int, help="entries in the full table (1000000)")
    parser.add_argument("--idle", type=int, default=GOAL_IDLE, help="idle connections (1000)")
    parser.add_argument("--case-seconds", type=float, default=300.0,
                        help="the longest one case's load may take (300)")
    parser.add_argument("--quick", action="store_true",
                        help="64 games a case and 20,000 entries: a check that it works")
    args = parser.parse_args()
    per_case = args.games or (64 if args.quick else 640)
    entries = args.entries or (20000 if args.quick else 1000000)
    if per_case < 1 or entries < 2 or args.idle < 0:
        parser.error("games a case, entries and idle connections must be positive")
    build = os.path.abspath(args.build)
    return Bench(os.path.join(build, "server", "cubewell-server"),
                 os.path.join(build, "tests", "world_bot"), os.path.join(build, "cubewell"),
                 os.path.join(build, "bench", "world_load"),
                 os.path.join(build, "bench", "world-bench-scratch"), per_case, args.sync,
                 entries, args.idle, args.case_seconds, args.quick)


class Server:
    """cubewell-server on loopback with no rate limit and 40 workers; every
    wait for it is bounded."""

    def __init__(self, bench, db, today=None):
        folder = os.path.dirname(db)
        env = dict(os.environ)
        env.pop("CUBEWELL_SERVER_TODAY", None)
        if today:
            env["CUBEWELL_SERVER_TODAY"] = today
        self.log = os.path.join(folder, "server-%d.log" % time.monotonic_ns())
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(
                [bench.server, "--listen", "127.0.0.1:0", "--db", db, "--rate", "0",
                 "--threads", "40", "--sync", bench.sync], stderr=log, cwd=folder, env=env)
        self.port = self.wait_listening(60)
        self.peak_reset = True

    def wait_listening(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.process.poll() is None:
            with open(self.log, "rb") as f:
                found = re.search(rb"listening on 127\.0\.0\.1:(\d+)", f.read())
            if found:
                return int(found.group(1))
            time.sleep(0.01)
        self.stop()
        with open(self.log, "rb") as f:
            raise SystemExit("the server did not start: %s" % f.read().decode(errors="replace"))

    def daily(self):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            conn.request("GET", "/v1/daily")
            return json.loads(conn.getresponse().read())
        finally:
            conn.close()

    def reset_peak(self):
        """Starts the peak memory afresh, so a case's peak is its own. Should
        the system not allow it, the peaks are the server's since its start."""
        try:
            with open("/proc/%d/clear_refs" % self.process.pid, "w") as f:
                f.write("5")
        except OSError:
            self.peak_reset = False

    def peak_kib(self):
        try:
            with open("/proc/%d/status" % self.process.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def make_games(bench, folder, day, count, first, paced=False):
    games = []
    for style in range(first, first + count):
        path = os.path.join(folder, "g%d-%d.cwr" % (day["seed"], style))
        subprocess.run([bench.bot, "game", str(day["width"]), str(day["height"]),
                        str(day["depth"]), str(day["level"]), day["set"], str(day["seed"]),
                        str(style), path] + (["paced"] if paced else []),
                       check=True, stdout=subprocess.DEVNULL, timeout=60)
        games.append(path)
    return games


def run_case(bench, server, title, paths, clients, reset_peak=True):
    """The load comes from world_load, in C++: Python threads under one
    interpreter lock, on the same two cores, held the server back."""
    if reset_peak:
        server.reset_peak()
    try:
        out = subprocess.run([bench.load, str(server.port), str(clients)] + paths,
                             capture_output=True, text=True, timeout=bench.case_seconds)
    except subprocess.TimeoutExpired:
        return Result(title, clients, None, None, None, server.peak_kib(),
                      "did not finish within %.0f s" % bench.case_seconds)
    found = re.match(r"stored (\S+) p50 (\S+) p99 (\S+) refused (\d+) unanswered (\d+)",
                     out.stdout)
    if not found:
        return Result(title, clients, None, None, None, server.peak_kib(),
                      "world_load: %s%s" % (out.stdout, out.stderr))
    refused, unanswered = int(found.group(4)), int(found.group(5))
    failure = None
    if refused:
        failure = "%d of %d not stored, %d of them unanswered" % (refused, len(paths),
                                                                  unanswered)
    return Result(title, clients, float(found.group(1)), float(found.group(2)),
                  float(found.group(3)), server.peak_kib(), failure)


def print_header():
    print("%-28s %7s  %8s  %7s  %7s  %8s" % ("case", "clients", "stored/s", "p50 ms", "p99 ms",
                                             "peak MiB"))


def print_case(result):
    figures = "%8.0f  %7.1f  %7.1f" % (result.rate, result.p50, result.p99) \
        if result.rate is not None else "%8s  %7s  %7s" % ("-", "-", "-")
    peak = "%8.1f" % (result.peak_kib / 1024) if result.peak_kib is not None else "%8s" % "-"
    print("%-28s %7d  %s  %s%s" % (result.title, result.clients, figures, peak,
                                  "  FAILED: " + result.failure if result.failure else ""))
    sys.stdout.flush()


def fresh_cases(bench, folder):
    """The cases on a new, empty database: the drop bot's games from 1, 8
    and 32 clients, paced games, then idle connections beside 32 clients."""
    server = Server(bench, os.path.join(folder, "world.db"))
    results, idle_notes = [], []
    try:
        day = server.daily()
        all_games = []
        for n, clients in enumerate(CLIENTS):
            games = make_games(bench, folder, day, bench.per_case, 1 + n * bench.per_case)
            all_games += games
            results.append(run_case(bench, server, "drop bot's games", games, clients))
            print_case(results[-1])
        # The drop bot's games last seconds; a person's, minutes. Paced, the
        # bot lets each piece sink at the pit's speed, and its game costs a
        # proof nearer a person's.
        first = 1 + len(CLIENTS) * bench.per_case
        paced = make_games(bench, folder, day, bench.per_case, first, paced=True)
        results.append(run_case(bench, server, "paced games", paced, CLIENTS[-1]))
        print_case(results[-1])
        idle_games = make_games(bench, folder, day, bench.per_case, first + bench.per_case)
        results.append(idle_case(bench, server, idle_games, idle_notes))
        print_case(results[-1])
    finally:
        server.stop()
    return results, all_games, paced, idle_notes, server.peak_reset


def idle_case(bench, server, games, notes):
    """32 clients beside idle connections, opened before them and held until
    they end: what a server spends on connections that send nothing."""
    title = "beside %d idle connections" % bench.idle
    server.reset_peak()
    with world_idle.IdleConnections(server.port, bench.idle) as idle:
        opened = len(idle.sockets)
        result = run_case(bench, server, title, games, CLIENTS[-1], reset_peak=False)
        still = idle.still_open()
    notes.append("idle connections: %d of %d opened, %d still open when the clients ended"
                 % (opened, bench.idle, still))
    if result.peak_kib is not None:
        notes.append("server peak memory beside %d idle connections (VmHWM): %.1f MiB"
                     % (bench.idle, result.peak_kib / 1024))
    if idle.failures:
        notes.append("idle connections not opened: %d (first: %s)"
                     % (len(idle.failures), idle.failures[0]))
        why = "only %d of %d idle connections opened" % (opened, bench.idle)
        result = result._replace(failure="; ".join(filter(None, (result.failure, why))))
    return result


def full_table_case(bench, folder):
    """32 clients to a server whose database already holds `entries`
    entries, the day's table and setup tables, each with its replay."""
    db = os.path.join(folder, "full.db")
    first = Server(bench, db, today=world_full_table.DAY)
    try:
        first.daily()  # the day's pit, drawn and kept by the server itself
    finally:
        first.stop()
    started = time.monotonic()
    built = world_full_table.prepare(db, bench.scratch, bench.entries)
    held = world_full_table.count(db)
    note = "full table: %d entries, %s in %.0f s" % (
        held, "built" if built else "copied from the scratch folder", time.monotonic() - started)
    server = Server(bench, db, today=world_full_table.DAY)
    try:
        day = server.daily()
        games = make_games(bench, folder, day, bench.per_case, 1)
        result = run_case(bench, server, "full table, %d entries" % held, games, CLIENTS[-1])
    finally:
        server.stop()
    return result, note


def ceiling(bench, title, games):
    """The same games proved by `cubewell --verify` in one process, the best
    of three: on a shared machine one run can be slowed to a third by
    whatever else runs. None, and why, when it cannot be measured."""
    best = None
    for _ in range(3):
        started = time.perf_counter()
        try:
            subprocess.run([bench.game, "--verify"] + games, stdout=subprocess.DEVNULL,
                           check=True, timeout=bench.case_seconds)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
            print("%s: not measured (%s)" % (title, e))
            return None
        elapsed = time.perf_counter() - started
        best = elapsed if best is None else min(best, elapsed)
    rate = len(games) / best
    print("%s: %.0f games/s (%d games in one process, best of three)"
          % (title, rate, len(games)))
    return rate


def verdict(ok):
    return "pass" if ok else "FAIL"


def print_goals(bench, results, drop_ceiling, paced_ceiling):
    by_title = {(r.title, r.clients): r for r in results}
    print("goals:")
    for title, wanted, top in (("drop bot's games", GOAL_RATIO, drop_ceiling),
                               ("paced games", GOAL_PACED_RATIO, paced_ceiling)):
        case = by_title[(title, CLIENTS[-1])]
        head = "  %s at %d clients >= %.1fx their ceiling: " % (title, CLIENTS[-1], wanted)
        if case.failure or case.rate is None or top is None:
            print(head + "FAIL (%s)" % (case.failure or "no ceiling measured"))
        else:
            print(head + "%.2fx %s" % (case.rate / top, verdict(case.rate / top >= wanted)))
    over = ["%s, %d clients: %s" % (r.title, r.clients,
                                    "%.1f ms" % r.p99 if r.p99 is not None else r.failure)
            for r in results if r.p99 is None or r.p99 > GOAL_P99_MS]
    print("  p99 <= %.0f ms in every case: %s" % (
        GOAL_P99_MS, "pass" if not over else "FAIL (%s)" % "; ".join(over)))
    idle = next(r for r in results if r.title.startswith("beside"))
    head = "  peak memory beside %d idle connections <= %.0f MiB: " % (GOAL_IDLE,
                                                                       GOAL_IDLE_PEAK_MIB)
    if bench.idle != GOAL_IDLE:
        print(head + "FAIL (measured beside %d, not %d)" % (bench.idle, GOAL_IDLE))
    elif idle.peak_kib is None or "idle connections opened" in (idle.failure or ""):
        print(head + "FAIL (%s)" % (idle.failure or "no peak read"))
    else:
        peak = idle.peak_kib / 1024
        # Held while the clients ran, whether or not their load finished.
        print(head + "%.1f MiB %s%s" % (peak, verdict(peak <= GOAL_IDLE_PEAK_MIB),
                                         " (the clients' load: %s)" % idle.failure
                                         if idle.failure else ""))


def main():
    bench = read_options()
    # Each idle connection is a file here and in the server, which inherits
    # the limit.
    limit = world_idle.allow_files(bench.idle + 256)
    if limit < bench.idle + 64:
        raise SystemExit("open files are limited to %d: too few for %d idle connections"
                         % (limit, bench.idle))
    with tempfile.TemporaryDirectory(prefix="cubewell-world-bench-") as folder:
        print("%d games a case, --sync %s" % (bench.per_case, bench.sync))
        print_header()
        results, all_games, paced, notes, peak_reset = fresh_cases(bench, folder)
        full, note = full_table_case(bench, folder)
        results.append(full)
        print_case(full)
        for line in notes + [note]:
            print(line)
        if not peak_reset:
            print("(the system allowed no reset of the peak: each peak is since the "
                  "server's start)")
        peak = max((r.peak_kib for r in results[:-1] if r.peak_kib is not None), default=0)
        print("server peak memory, empty database: %.1f MiB; full table: %.1f MiB"
              % (peak / 1024, (full.peak_kib or 0) / 1024))
        drop_ceiling = ceiling(bench, "--verify ceiling", all_games)
        paced_ceiling = ceiling(bench, "paced --verify ceiling", paced)
        print_goals(bench, results, drop_ceiling, paced_ceiling)
        if bench.quick:
            print("(a quick run: too few games and too small a table for these figures to "
                  "measure the server; it checks that the benchmark works)")


if __name__ == "__main__":
    main()
