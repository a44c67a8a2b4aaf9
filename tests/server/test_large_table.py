"""Costs that do not grow with the table: a submission's place and the page
cost the same with 200,000 entries as with a few, and places count ties as
the tables show them (of equal scores, the first stored stands above)."""

import hashlib
import random
import sqlite3
import statistics
import time
import unittest

from world_harness import TIME_FACTOR, WorldServer, bot_game

SETUP = {"width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat"}
SETUP_QUERY = "/v1/scores?width=4&height=4&depth=11&level=3&set=flat&limit=100"
ENTRIES = 200000
# Games the drop bot plays in the setup (its first style): seeds 9, 10 and
# 23 all score 144, seed 4 scores 148.
TIED_SEEDS, HIGHER_SEED = (10, 23, 9), 4


def game(seed):
    return bot_game(dict(SETUP, seed=seed), style=1)


def timed(call):
    started = time.perf_counter()
    result = call()
    return time.perf_counter() - started, result


class PlacesTest(unittest.TestCase):
    def test_places_count_ties_as_the_table_shows_them(self):
        with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
            places = {}
            for seed in TIED_SEEDS + (HIGHER_SEED,):
                status, body = server.json("POST", "/v1/scores?name=S%d" % seed, game(seed))
                self.assertEqual(status, 201, body)
                places[seed] = body["place"]
            self.assertEqual([places[s] for s in TIED_SEEDS], [1, 2, 3])
            self.assertEqual(places[HIGHER_SEED], 1)
            # Sent again, each stands where the table shows it now.
            table = server.json("GET", SETUP_QUERY)[1]["entries"]
            self.assertEqual([e["name"] for e in table], ["S4", "S10", "S23", "S9"])
            for entry in table:
                seed = int(entry["name"][1:])
                status, body = server.json("POST", "/v1/scores?name=Again", game(seed))
                self.assertEqual((status, body["place"]), (200, entry["place"]), entry["name"])


    def test_places_in_a_day_table_count_that_day_alone(self):
        with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
            day = server.json("GET", "/v1/daily")[1]
            # Entries of the setup's all-time table stand in no day's.
            for seed in (HIGHER_SEED,) + TIED_SEEDS:
                self.assertEqual(server.json("POST", "/v1/scores?name=Setup", game(seed))[0], 201)
            stored = []
            for style in (1, 2, 3, 4):
                status, body = server.json("POST", "/v1/scores?name=D%d" % style,
                                           bot_game(day, style=style))
                self.assertEqual((status, body["table"]), (201, "daily"), body)
                above = sum(1 for score in stored if score >= body["score"])
                self.assertEqual(body["place"], above + 1, body)
                stored.append(body["score"])
            for entry in server.json("GET", "/v1/scores")[1]["entries"]:
                style = int(entry["name"][1:])
                status, body = server.json("POST", "/v1/scores?name=Again",
                                           bot_game(day, style=style))
                self.assertEqual((status, body["place"]), (200, entry["place"]), entry["name"])


def fill(path, count):
    """count entries in the setup's all-time table, scores 1,000 to 20,000
    (above every game the bot plays), with the counts the server keeps."""
    rows = random.Random(5)
    db = sqlite3.connect(path)
    db.executemany(
        "INSERT INTO entries (replay, name, score, date, width, height, depth, level, block_set, "
        "stored_at, game) VALUES (?, ?, ?, NULL, 4, 4, 11, 3, 1, 0, ?)",
        ((hashlib.sha256(b"r%d" % n).hexdigest(), "P%d" % n, rows.randint(1000, 20000),
          hashlib.sha256(b"g%d" % n).hexdigest()) for n in range(count)))
    db.execute("UPDATE entries SET tied_above = tied.above FROM (SELECT n, ROW_NUMBER() OVER "
               "(PARTITION BY score ORDER BY n) - 1 AS above FROM entries) AS tied "
               "WHERE entries.n = tied.n")
    db.execute("INSERT INTO score_counts SELECT '', 4, 4, 11, 3, 1, score, COUNT(*) FROM entries "
               "GROUP BY score")
    db.execute("INSERT OR IGNORE INTO setups VALUES (4, 4, 11, 3, 1)")
    db.commit()
    db.close()


class LargeTableTest(unittest.TestCase):
    def test_a_low_score_and_the_page_cost_little_beside_200000_entries(self):
        games = [game(seed) for seed in range(31, 36)]
        with WorldServer(today="2030-05-01") as first:
            first.json("GET", "/v1/daily")
            # The page of an empty world, to measure the full one against.
            empty = [timed(lambda: first.request("GET", "/"))[0] for _ in range(5)]
            first.stop()
            fill(first.db, ENTRIES)
            with WorldServer(today="2030-05-01", db=first.db, args=["--rate", "0"]) as server:
                posts, pages, stored = [], [], []
                for i, replay in enumerate(games):
                    elapsed, (status, body) = timed(
                        lambda: server.json("POST", "/v1/scores?name=Low%d" % i, replay))
                    self.assertEqual(status, 201, body)
                    score = body["score"]
                    self.assertLess(score, 1000)
                    # Below every entry filled in, and below or beside the
                    # games sent before it (of equal scores, the first above).
                    self.assertEqual(body["place"],
                                     ENTRIES + sum(1 for s in stored if s >= score) + 1)
                    stored.append(score)
                    posts.append(elapsed)
                for _ in range(5):
                    elapsed, (status, _, page) = timed(lambda: server.request("GET", "/"))
                    self.assertEqual(status, 200)
                    pages.append(elapsed)
                self.assertIn(b"P", page)
        ms = lambda times: [round(t * 1000, 1) for t in times]
        report = "POST %s ms, GET / %s ms, GET / of an empty world %s ms" % (
            ms(posts), ms(pages), ms(empty))
        print(report)
        # The best of five: a busy machine slows some, not all.
        self.assertLess(min(posts), 0.050 * TIME_FACTOR, report)
        self.assertLess(min(pages), 0.100 * TIME_FACTOR, report)
        # The page reads the rows it shows, whatever the table holds: a read
        # of every entry (200,000 of them) takes some 20 ms more.
        self.assertLess(min(pages), min(empty) + 0.010 * TIME_FACTOR, report)
        print("medians: POST %.1f ms, GET / %.1f ms" % (statistics.median(posts) * 1000,
                                                       statistics.median(pages) * 1000))


if __name__ == "__main__":
    unittest.main()
