"""The world benchmark's full table (bench/world_full_table.py) filled into
the server's schema of today and into schemas that have grown: a column it
does not know that must hold a value, a table of setups, a user_version; and
its scratch folder, which keeps one built file per schema."""

import os
import shutil
import sqlite3
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "bench"))
import world_full_table as full  # noqa: E402

# The server's tables as server/world_store.cpp creates them.
TODAY = [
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

# A schema grown the ways the filler must follow: entries gain a key of the
# game's own, unique and required, and a column it may leave empty; replays
# a required blob; a table of setups with a required count of its own.
GROWN = [TODAY[0],
         TODAY[1].replace("stored_at INTEGER NOT NULL)",
                          "stored_at INTEGER NOT NULL, game_key TEXT NOT NULL UNIQUE, "
                          "note TEXT)"),
         "CREATE TABLE replays (replay TEXT PRIMARY KEY, bytes BLOB NOT NULL, "
         "digest BLOB NOT NULL)",
         "CREATE TABLE setups (id INTEGER PRIMARY KEY, width INTEGER NOT NULL, "
         "height INTEGER NOT NULL, depth INTEGER NOT NULL, level INTEGER NOT NULL, "
         "block_set INTEGER NOT NULL, opened INTEGER NOT NULL, "
         "UNIQUE (width, height, depth, level, block_set))",
         "CREATE INDEX entries_by_key ON entries (game_key)",
         "PRAGMA user_version = 2"] + TODAY[3:]

ENTRIES = 2000


def make_database(path, schema, left_in_log=False):
    """A database as the server leaves it: its tables, WAL mode, the full
    table's day drawn. left_in_log: the day still in the write-ahead log,
    as when the server was stopped before a checkpoint."""
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA wal_autocheckpoint = 0")
    for sql in schema:
        db.execute(sql)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.execute("INSERT INTO days VALUES (?, 7, 4, 4, 11, 3, 1)", (full.DAY,))
    if left_in_log:
        # A copy taken while the connection holds the log: the file and its
        # log, as a stopped process leaves them.
        shutil.copyfile(path, path + ".copy")
        shutil.copyfile(path + "-wal", path + ".copy-wal")
        db.close()
        os.replace(path + ".copy", path)
        os.replace(path + ".copy-wal", path + "-wal")
    else:
        db.close()


def one(db, sql, *args):
    return db.execute(sql, args).fetchone()[0]


class FillTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="cubewell-full-table-")
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def test_fills_each_schema(self):
        # (name, schema, the day left in the log, required columns it does not know)
        cases = [
            ("today", TODAY, False, []),
            ("today, day in the log", TODAY, True, []),
            ("grown", GROWN, False, [("entries", "game_key"), ("replays", "digest")]),
        ]
        for name, schema, left_in_log, unknown in cases:
            with self.subTest(name):
                created = self.path(name + ".db")
                make_database(created, schema, left_in_log)
                self.assertTrue(full.prepare(created, self.path("scratch-" + name), ENTRIES))
                self.check_filled(created, schema, unknown)

    def check_filled(self, path, schema, unknown):
        db = sqlite3.connect(path)
        try:
            self.assertEqual(one(db, "SELECT COUNT(*) FROM entries"), ENTRIES)
            self.assertEqual(one(db, "SELECT COUNT(*) FROM entries WHERE date = ?", full.DAY),
                             ENTRIES // 2)
            # The day's entries are of the day's pit; the others of setups.
            self.assertEqual(one(db, "SELECT COUNT(*) FROM entries WHERE date = ? AND "
                                     "(width, height, depth, level, block_set) = "
                                     "(4, 4, 11, 3, 1)", full.DAY), ENTRIES // 2)
            self.assertGreater(one(db, "SELECT COUNT(DISTINCT width || depth || level || "
                                       "block_set) FROM entries WHERE date IS NULL"), 10)
            self.assertEqual(one(db, "SELECT COUNT(*) FROM entries JOIN replays "
                                     "USING (replay)"), ENTRIES)
            for table, column in unknown:
                self.assertEqual(one(db, "SELECT COUNT(DISTINCT %s) FROM %s"
                                         % (column, table)), ENTRIES)
            indexes = sorted(row[0] for row in db.execute(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"))
            self.assertEqual(indexes, sorted(sql.split()[2] for sql in schema
                                             if sql.startswith("CREATE INDEX")))
            if schema is GROWN:
                # A column it may leave empty is left empty.
                self.assertIsNone(one(db, "SELECT MAX(note) FROM entries"))
                self.assertEqual(one(db, "SELECT COUNT(*) FROM setups"),
                                 len(full.setup_pits()))
                self.assertEqual(one(db, "SELECT COUNT(*) FROM (SELECT DISTINCT width, "
                                         "height, depth, level, block_set FROM entries "
                                         "WHERE date IS NULL EXCEPT SELECT width, height, "
                                         "depth, level, block_set FROM setups)"), 0)
            self.assertEqual(one(db, "PRAGMA journal_mode"), "wal")
        finally:
            db.close()

    def test_keeps_one_file_per_schema(self):
        scratch = self.path("scratch")
        # (schema, built rather than copied, files kept after)
        runs = [(TODAY, True, 1), (TODAY, False, 1), (GROWN, True, 1), (GROWN, False, 1)]
        for number, (schema, built, kept) in enumerate(runs):
            with self.subTest(run=number):
                created = self.path("run%d.db" % number)
                make_database(created, schema)
                self.assertEqual(full.prepare(created, scratch, ENTRIES), built)
                self.assertEqual(len(os.listdir(scratch)), kept, os.listdir(scratch))
                self.assertEqual(full.count(created), ENTRIES)
                db = sqlite3.connect(created)
                self.assertEqual(one(db, "SELECT COUNT(*) FROM sqlite_master WHERE "
                                         "name = 'setups'"), 1 if schema is GROWN else 0)
                db.close()


if __name__ == "__main__":
    unittest.main()
