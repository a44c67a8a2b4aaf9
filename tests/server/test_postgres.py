"""What the PostgreSQL store adds to the SQLite one: servers that share one
world agree on the day's pit and enter a game sent to both at once once,
both answering with that entry; a database gone is 503 busy, and the server
takes it up again when it is back, without a restart; one unreachable at
start stops the server. Run on the throwaway PostgreSQL whatever
CUBEWELL_TEST_STORE says."""

import os
import subprocess
import tempfile
import threading
import unittest

os.environ["CUBEWELL_TEST_STORE"] = "postgresql"

from test_tables import tie_and_better  # noqa: E402
from world_harness import SERVER, WorldServer, bot_game, database_of, deadline, \
    postgres_cluster, wait_until  # noqa: E402


def at_once(calls):
    """The results of calls run together, each in a thread of its own, in
    their order; they start as one once every thread is ready."""
    ready = threading.Barrier(len(calls))
    results = [None] * len(calls)

    def run(n):
        ready.wait()
        results[n] = calls[n]()

    threads = [threading.Thread(target=run, args=(n,)) for n in range(len(calls))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


class SharedWorldTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="cubewell-shared-")
        self.addCleanup(folder.cleanup)
        self.db = database_of(os.path.join(folder.name, "shared.db"))

    def test_two_servers_draw_one_day_whoever_asks_first(self):
        cases = [("one after the other", "2030-04-01", lambda calls: [c() for c in calls]),
                 ("at once", "2030-04-02", at_once)]
        for what, today, ask in cases:
            with self.subTest(what), \
                    WorldServer(today=today, db=self.db) as one, \
                    WorldServer(today=today, db=self.db) as two:
                days = ask([lambda s=s: s.json("GET", "/v1/daily") for s in (one, two)])
                self.assertEqual(days[0], days[1])
                self.assertEqual(days[0][0], 200)
                # Asked again, each keeps the pit they agreed on.
                self.assertEqual(two.json("GET", "/v1/daily"), days[0])
                self.assertEqual(one.json("GET", "/v1/daily"), days[0])

    def test_a_game_sent_to_two_servers_at_once_enters_once(self):
        with WorldServer(today="2030-05-01", db=self.db, args=["--rate", "0"]) as one, \
                WorldServer(today="2030-05-01", db=self.db, args=["--rate", "0"]) as two:
            day = one.json("GET", "/v1/daily")[1]
            games = [bot_game(day, style=style) for style in range(1, 9)]
            for n, game in enumerate(games):
                with self.subTest(game=n):
                    answers = at_once([lambda s=s, g=game: s.json("POST", "/v1/scores?name=G%d" % n, g)
                                       for s in (one, two)])
                    statuses = sorted(status for status, _ in answers)
                    self.assertEqual(statuses, [200, 201], answers)
                    self.assertEqual(answers[0][1], answers[1][1])
            for server in (one, two):
                entries = server.json("GET", "/v1/scores?limit=100")[1]["entries"]
                self.assertEqual(len(entries), len(games))
                self.assertEqual([e["place"] for e in entries], list(range(1, len(games) + 1)))


SETUP_QUERY = "/v1/scores?width=4&height=4&depth=11&level=3&set=flat&limit=100"
OTHER_QUERY = "/v1/scores?width=5&height=4&depth=11&level=0&set=complex&limit=100"


def world_seen(server):
    """Everything a client can read of a world: its day, its tables, and the
    bytes of every replay they name."""
    day = server.json("GET", "/v1/daily")[1]
    tables = [server.json("GET", path)[1]
              for path in ("/v1/scores?limit=100", SETUP_QUERY, OTHER_QUERY)]
    replays = {e["replay"]: server.request("GET", "/v1/replays/" + e["replay"])[2]
               for table in tables for e in table["entries"]}
    return day, tables, replays


def copy_db(source, target):
    return subprocess.run([SERVER, "--copy-db", source, target], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=deadline(120))


WAITING_ON_COUNTS = ("SELECT count(*) FROM pg_locks AS l JOIN pg_class AS c ON c.oid = l.relation "
                     "WHERE c.relname = 'score_counts' AND NOT l.granted")


class SharedTiesTest(unittest.TestCase):
    def test_equal_scores_stored_at_once_by_two_servers_take_the_places_the_table_shows(self):
        # Each server answers with the place it found; the table, read
        # afterwards, must show each entry at that place: the order of equal
        # scores is the order their counts were taken in, on either server.
        # The counts are held locked until both servers wait on them, so
        # both store at the same moment.
        cluster = postgres_cluster()
        folder = tempfile.TemporaryDirectory(prefix="cubewell-ties-")
        self.addCleanup(folder.cleanup)
        db = database_of(os.path.join(folder.name, "ties.db"))
        name = db.rsplit("/", 1)[1]
        with WorldServer(db=db, args=["--rate", "0"]) as one, \
                WorldServer(db=db, args=["--rate", "0"]) as two:
            for level in (1, 2):
                with self.subTest(level=level):
                    pit = dict(width=4, height=4, depth=11, level=level, set="flat", seed=99)
                    first, second, _ = tie_and_better(pit)
                    held = cluster.hold("BEGIN; LOCK TABLE score_counts IN EXCLUSIVE MODE;", db)
                    answers = []
                    sending = threading.Thread(target=lambda: answers.extend(at_once(
                        [lambda: one.json("POST", "/v1/scores?name=One", first),
                         lambda: two.json("POST", "/v1/scores?name=Two", second)])))
                    sending.start()
                    try:
                        wait_until(lambda: cluster.sql(WAITING_ON_COUNTS, name).strip() == "2",
                                   30, "both servers to wait on the counts")
                    finally:
                        held.stdin.write(b"COMMIT;\n")
                        held.stdin.close()
                        held.wait(timeout=deadline(30))
                        sending.join(timeout=deadline(60))
                    self.assertEqual([status for status, _ in answers], [201, 201], answers)
                    query = ("/v1/scores?width=4&height=4&depth=11&level=%d&set=flat" % level)
                    shown = {e["name"]: e["place"] for e in one.json("GET", query)[1]["entries"]}
                    self.assertEqual(shown, {"One": answers[0][1]["place"],
                                             "Two": answers[1][1]["place"]})


class CopyTest(unittest.TestCase):
    def test_an_sqlite_world_is_copied_whole_into_an_empty_postgresql_one(self):
        folder = tempfile.TemporaryDirectory(prefix="cubewell-copy-")
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "world.db")
        target = database_of(os.path.join(folder.name, "copy.db"))
        with WorldServer(today="2030-05-01", db=path, args=["--rate", "0"],
                         store="sqlite") as first:
            day = first.json("GET", "/v1/daily")[1]
            other = dict(day, width=5, level=0, set="complex", seed=7)
            games = [("Ann", day, 1), ("Bo", day, 2), ("Cy", day, 3), ("Dee", dict(day, seed=1), 1),
                     ("Eve", dict(day, seed=2), 2), ("Fay", other, 1)]
            for name, pit, style in games:
                status, _ = first.json("POST", "/v1/scores?name=" + name, bot_game(pit, style))
                self.assertEqual(status, 201, name)
            seen = world_seen(first)
        copied = copy_db(path, target)
        self.assertEqual(copied.returncode, 0, copied.stderr)
        self.assertIn(b"copied 1 days, 6 entries, 6 replays and 2 setups", copied.stdout)
        with WorldServer(today="2030-05-01", db=target, args=["--rate", "0"]) as moved:
            self.assertEqual(world_seen(moved), seen)
            # A copied game is known; a new one is stored after the copied.
            ann = next(e for e in seen[1][0]["entries"] if e["name"] == "Ann")
            status, entry = moved.json("POST", "/v1/scores?name=Zed", bot_game(day, 1))
            self.assertEqual((status, entry["replay"]), (200, ann["replay"]))
            status, entry = moved.json("POST", "/v1/scores?name=Gus", bot_game(day, 4))
            self.assertEqual(status, 201, entry)
            names = [e["name"] for e in moved.json("GET", "/v1/scores?limit=100")[1]["entries"]]
            self.assertEqual(names.index("Gus") + 1, entry["place"])
        again = copy_db(path, target)
        self.assertEqual(again.returncode, 1)
        self.assertIn(b"already holds a world", again.stderr)


class ReplicaTest(unittest.TestCase):
    def test_reads_come_from_the_replica_and_days_and_writes_go_to_the_database(self):
        # No replica streams here: the one named is a database of its own
        # holding another world, so each answer shows where it came from.
        folder = tempfile.TemporaryDirectory(prefix="cubewell-replica-")
        self.addCleanup(folder.cleanup)
        db = database_of(os.path.join(folder.name, "world.db"))
        replica = database_of(os.path.join(folder.name, "replica.db"))
        with WorldServer(today="2030-05-01", db=replica) as other:
            ann = bot_game(other.json("GET", "/v1/daily")[1], style=1)
            ann_entry = other.json("POST", "/v1/scores?name=Ann", ann)[1]
        with WorldServer(today="2030-05-01", db=db, args=["--read-db", replica]) as server:
            bo = bot_game(server.json("GET", "/v1/daily")[1], style=2)
            status, bo_entry = server.json("POST", "/v1/scores?name=Bo", bo)
            self.assertEqual(status, 201, bo_entry)
            names = [e["name"] for e in server.json("GET", "/v1/scores")[1]["entries"]]
            self.assertEqual(names, ["Ann"])
            # One the replica does not hold yet comes from the database.
            for entry, game in [(ann_entry, ann), (bo_entry, bo)]:
                status, _, data = server.request("GET", "/v1/replays/" + entry["replay"])
                self.assertEqual((status, data), (200, game))
        with WorldServer(today="2030-05-01", db=db) as alone:
            names = [e["name"] for e in alone.json("GET", "/v1/scores")[1]["entries"]]
            self.assertEqual(names, ["Bo"])

    def test_a_replica_of_an_sqlite_world_stops_the_server(self):
        folder = tempfile.TemporaryDirectory(prefix="cubewell-replica-")
        self.addCleanup(folder.cleanup)
        replica = database_of(os.path.join(folder.name, "replica.db"))
        with self.assertRaisesRegex(AssertionError, "--db names none"):
            WorldServer(db=os.path.join(folder.name, "world.db"), store="sqlite",
                        args=["--read-db", replica])


class UnreachableTest(unittest.TestCase):
    def test_a_database_gone_is_busy_and_taken_up_again_once_back(self):
        cluster = postgres_cluster()
        folder = tempfile.TemporaryDirectory(prefix="cubewell-gone-")
        self.addCleanup(folder.cleanup)
        db = database_of(os.path.join(folder.name, "gone.db"))
        with WorldServer(today="2030-05-01", db=db, args=["--rate", "0"]) as server:
            day = server.json("GET", "/v1/daily")[1]
            first, second = bot_game(day, style=1), bot_game(day, style=2)
            self.assertEqual(server.json("POST", "/v1/scores?name=Ann", first)[0], 201)
            cluster.stop()
            try:
                cases = [("POST", "/v1/scores?name=Bo", second), ("GET", "/v1/scores", None),
                         ("GET", "/", None)]
                for method, path, body in cases:
                    with self.subTest(method=method, path=path):
                        status, headers, data = server.request(method, path, body)
                        self.assertEqual(status, 503, data)
                        self.assertIn(b'"busy"', data)
                        self.assertTrue(headers.get("Retry-After", "").isdigit(), headers)
            finally:
                cluster.start()
            self.assertIsNone(server.process.poll())
            status, entry = server.json("POST", "/v1/scores?name=Bo", second)
            self.assertEqual(status, 201, entry)
            names = [e["name"] for e in server.json("GET", "/v1/scores")[1]["entries"]]
            self.assertEqual(sorted(names), ["Ann", "Bo"])

    def test_a_database_unreachable_at_start_stops_the_server(self):
        # Port 1 on loopback: nothing listens there.
        with self.assertRaisesRegex(AssertionError, "cannot connect to PostgreSQL"):
            WorldServer(db="postgresql://postgres@127.0.0.1:1/world")

    def test_the_tables_version_is_kept_in_the_database(self):
        folder = tempfile.TemporaryDirectory(prefix="cubewell-version-")
        self.addCleanup(folder.cleanup)
        db = database_of(os.path.join(folder.name, "version.db"))
        with WorldServer(db=db):
            pass
        name = db.rsplit("/", 1)[1]
        self.assertEqual(postgres_cluster().sql("SELECT version FROM world_schema", name), "1\n")
        # Started again, it finds its tables and makes none anew.
        with WorldServer(db=db) as again:
            self.assertEqual(again.json("GET", "/v1/daily")[0], 200)


if __name__ == "__main__":
    unittest.main()
