"""One game enters once: a game is known by where its pieces came to rest, so
a copy of a stored game, padded, retimed or sent under another name, is
answered as a resend of the entry that game made first; and a database made by
the first servers is upgraded at start, its entries keyed by their games."""

import hashlib
import os
import sqlite3
import struct
import tempfile
import unittest

from world_harness import STORE, WorldServer, bot_game, copy_of_game, database_of, \
    postgres_cluster

SETUP = {"width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat"}
SETUP_QUERY = "/v1/scores?width=4&height=4&depth=11&level=3&set=flat"


def steps_of(replay):
    """The offsets at which each step begins, and where the last ends."""
    count = struct.unpack_from("<I", replay, 23)[0]
    at, starts = 27, []
    for _ in range(count):
        starts.append(at)
        head, shift = 0, 0
        while True:
            byte = replay[at]
            at += 1
            head |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                break
        if head & 3 in (1, 2):
            at += 2
    return starts, at


def with_idle_step(replay):
    """A step of 0 ms and no new keys (a zero byte) after the last frames
    step before the end, as the copies the first servers took were padded."""
    starts, _ = steps_of(replay)
    last = starts[-1]
    count = struct.unpack_from("<I", replay, 23)[0] + 1
    padded = replay[:last] + b"\x00" + replay[last:]
    return padded[:23] + struct.pack("<I", count) + padded[27:]


class CopiesAreResendsTest(unittest.TestCase):
    def test_copies_of_a_stored_game_name_its_first_entry(self):
        with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
            day = server.json("GET", "/v1/daily")[1]
            game = bot_game(day, style=1)
            status, first = server.json("POST", "/v1/scores?name=Ann", game)
            self.assertEqual(status, 201, first)

            split = copy_of_game(game, "split")
            retimed = copy_of_game(game, "retime")
            self.assertEqual(len({game, split, retimed}), 3)
            cases = [
                ("the same bytes under another name", "Bo", game),
                ("a wait split in two", "Thief", split),
                ("a step's time changed in its lowest bit", "Thief2", retimed),
            ]
            for what, name, copy in cases:
                status, body = server.json("POST", "/v1/scores?name=" + name, copy)
                self.assertEqual((status, body), (200, first), what)

            # Padded with a step that changes nothing: refused before the proof.
            status, body = server.json("POST", "/v1/scores?name=Thief3", with_idle_step(game))
            self.assertEqual((status, body["status"]), (400, "damaged"), body)

            # A game of its own enters.
            other = bot_game(day, style=2)
            status, entry = server.json("POST", "/v1/scores?name=Cy", other)
            self.assertEqual(status, 201, entry)
            names = [e["name"] for e in server.json("GET", "/v1/scores")[1]["entries"]]
            self.assertEqual(sorted(names), ["Ann", "Cy"])
            # A copy's bytes were never stored.
            for copy in (split, retimed):
                status, _, _ = server.request("GET", "/v1/replays/%s" % sha256(copy))
                self.assertEqual(status, 404)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def score_of(replay):
    return struct.unpack_from("<i", replay, 14)[0]


# The tables as the first servers made them, before the database kept a
# version.
FIRST_TABLES = [
    "CREATE TABLE days (date TEXT PRIMARY KEY, seed INTEGER NOT NULL, "
    "width INTEGER NOT NULL, height INTEGER NOT NULL, depth INTEGER NOT NULL, "
    "level INTEGER NOT NULL, block_set INTEGER NOT NULL)",
    "CREATE TABLE entries (n INTEGER PRIMARY KEY AUTOINCREMENT, "
    "replay TEXT NOT NULL UNIQUE, name TEXT NOT NULL, score INTEGER NOT NULL, date TEXT, "
    "width INTEGER NOT NULL, height INTEGER NOT NULL, depth INTEGER NOT NULL, "
    "level INTEGER NOT NULL, block_set INTEGER NOT NULL, stored_at INTEGER NOT NULL)",
    "CREATE TABLE replays (replay TEXT PRIMARY KEY, bytes BLOB NOT NULL)",
    "CREATE INDEX entries_by_day ON entries (date, score DESC, n) WHERE date IS NOT NULL",
    "CREATE INDEX entries_by_setup ON entries "
    "(width, height, depth, level, block_set, score DESC, n) WHERE date IS NULL",
]


def first_database(path, entries):
    """A database as a first server left it: entries of (name, replay bytes,
    score), in the default setup's all-time table."""
    db = sqlite3.connect(path)
    for sql in FIRST_TABLES:
        db.execute(sql)
    for name, replay, score in entries:
        db.execute("INSERT INTO entries (replay, name, score, date, width, height, depth, "
                   "level, block_set, stored_at) VALUES (?, ?, ?, NULL, 4, 4, 11, 3, 1, 0)",
                   (sha256(replay), name, score))
        db.execute("INSERT INTO replays VALUES (?, ?)", (sha256(replay), replay))
    db.commit()
    db.close()


class UpgradeTest(unittest.TestCase):
    """A first server's database is an SQLite one: PostgreSQL's store began
    at version 1."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="cubewell-first-")

    def tearDown(self):
        self.folder.cleanup()

    @unittest.skipIf(STORE != "sqlite", "the first servers kept SQLite only")
    def test_a_first_servers_database_is_upgraded_and_its_games_known(self):
        pit = dict(SETUP, seed=77)
        ann, bo, cy = (bot_game(pit, style=s) for s in (1, 2, 3))
        thief = with_idle_step(ann)  # taken by the first servers' reader
        stored = [("Ann", ann), ("Thief", thief), ("Bo", bo)]
        path = os.path.join(self.folder.name, "first.db")
        first_database(path, [(name, replay, score_of(replay)) for name, replay in stored])

        with WorldServer(today="2030-05-01", db=path, args=["--rate", "0"]) as server:
            log = server.stderr()
            self.assertIn("upgrading the database from version 0 to 1", log)
            self.assertIn("entry 2 (Thief, replay %s) is a copy of entry 1 (Ann)" % sha256(thief),
                          log)
            # Of equal scores the first stored stands above.
            order = sorted(range(3), key=lambda n: (-score_of(stored[n][1]), n))
            table = server.json("GET", SETUP_QUERY)[1]["entries"]
            self.assertEqual([e["name"] for e in table], [stored[n][0] for n in order])
            # A copy of an entry stored before the upgrade is a resend of it.
            status, body = server.json("POST", "/v1/scores?name=Dee", copy_of_game(ann, "retime"))
            self.assertEqual(status, 200, body)
            self.assertEqual(body["replay"], sha256(ann))
            status, body = server.json("POST", "/v1/scores?name=Eve", bo)
            self.assertEqual((status, body["replay"]), (200, sha256(bo)))
            # A new game takes its place among the old, counted as they stand.
            status, body = server.json("POST", "/v1/scores?name=Cy", cy)
            self.assertEqual(status, 201, body)
            above = sum(1 for _, replay in stored if score_of(replay) >= score_of(cy))
            self.assertEqual(body["place"], above + 1)
            names = [e["name"] for e in server.json("GET", SETUP_QUERY)[1]["entries"]]
            self.assertEqual(names.index("Cy") + 1, body["place"])

        db = sqlite3.connect(path)
        self.assertEqual(db.execute("PRAGMA user_version").fetchone()[0], 1)
        self.assertEqual(db.execute("PRAGMA integrity_check").fetchone()[0], "ok")
        keys = dict(db.execute("SELECT name, game FROM entries").fetchall())
        self.assertIsNone(keys["Thief"])
        self.assertEqual(len({keys["Ann"], keys["Bo"], keys["Cy"]}), 3)
        self.assertEqual(db.execute("SELECT * FROM setups").fetchall(), [(4, 4, 11, 3, 1)])
        db.close()

        # Started again, it finds the version it wrote and upgrades nothing.
        with WorldServer(today="2030-05-01", db=path) as server:
            self.assertNotIn("upgrading", server.stderr())

    def test_a_database_of_a_newer_server_is_refused(self):
        path = os.path.join(self.folder.name, "newer.db")
        if STORE == "sqlite":
            db = sqlite3.connect(path)
            db.execute("PRAGMA user_version = 9")
            db.close()
        else:
            postgres_cluster().run_script(
                "CREATE TABLE world_schema (version INTEGER NOT NULL); "
                "INSERT INTO world_schema VALUES (9);", database_of(path))
        with self.assertRaisesRegex(AssertionError, "made by a newer server"):
            WorldServer(db=path)


if __name__ == "__main__":
    unittest.main()
