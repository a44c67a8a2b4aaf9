"""The order of the tables: best first, places from 1, and of equal scores the
entry stored first above, both in the table and in the place each
submission's answer gives."""

import unittest

from world_harness import WorldServer, bot_game, pit_check_of, score_of

SETUP = {"width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat"}
SETUP_QUERY = "/v1/scores?width=4&height=4&depth=11&level=3&set=flat"


def tie_and_better(pit):
    """Two games of the pit with equal scores that end in other pits (so they
    are other games, not copies of one), and a third with a higher score:
    the drop bot's styles, tried in turn, a bounded number of them."""
    by_score = {}
    for style in range(1, 200):
        game = bot_game(pit, style=style)
        same = by_score.setdefault(score_of(game), [])
        if all(pit_check_of(g) != pit_check_of(game) for g in same):
            same.append(game)
        tied = [s for s, games in by_score.items() if len(games) >= 2]
        better = [s for s in by_score if tied and s > min(tied)]
        if tied and better:
            score = min(tied)
            return by_score[score][0], by_score[score][1], by_score[min(better)][0]
    raise AssertionError("no two of 199 bot games in %r tie below a third" % pit)


class TieTest(unittest.TestCase):
    def test_of_equal_scores_the_one_stored_first_stands_above(self):
        # Each table, with the tied games sent in either order: the order of
        # sending decides, not the games.
        cases = [
            ("the day's table, in one order", "daily", False),
            ("a setup's table, in the other", "setup", True),
        ]
        with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
            day = server.json("GET", "/v1/daily")[1]
            for what, table, swapped in cases:
                with self.subTest(what):
                    pit = day if table == "daily" else dict(SETUP, seed=(day["seed"] + 1) % 2**32)
                    query = "/v1/scores?date=2030-05-01" if table == "daily" else SETUP_QUERY
                    first, second, better = tie_and_better(pit)
                    if swapped:
                        first, second = second, first
                    sent = [("First", first, 201, 1), ("Second", second, 201, 2),
                            ("Better", better, 201, 1),
                            # Sent again after the better one: the places as they stand now.
                            ("Second", second, 200, 3), ("First", first, 200, 2)]
                    ids = {}
                    for name, game, status, place in sent:
                        got, entry = server.json("POST", "/v1/scores?name=" + name, game)
                        self.assertEqual((got, entry["table"], entry["place"]),
                                         (status, table, place), (name, entry))
                        ids[name] = entry["replay"]
                    entries = server.json("GET", query)[1]["entries"]
                    self.assertEqual(
                        [(e["place"], e["name"], e["score"], e["replay"]) for e in entries],
                        [(1, "Better", score_of(better), ids["Better"]),
                         (2, "First", score_of(first), ids["First"]),
                         (3, "Second", score_of(second), ids["Second"])])


class SetupTableTest(unittest.TestCase):
    def test_a_setup_table_comes_back_best_first_with_places_from_1(self):
        with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
            day = server.json("GET", "/v1/daily")[1]
            stored = []  # (score, name) in the order stored
            for seed in range(101, 109):
                game = bot_game(dict(SETUP, seed=seed), style=seed % 5)
                name = "Seed%d" % seed
                status, entry = server.json("POST", "/v1/scores?name=" + name, game)
                self.assertEqual((status, entry["table"]), (201, "setup"), entry)
                # Its place on arrival: below every better entry and every
                # equal one stored before it.
                above = sum(1 for score, _ in stored if score >= entry["score"])
                self.assertEqual(entry["place"], above + 1, (name, entry, stored))
                stored.append((entry["score"], name))
            # Games of another setup and of the day stay out of this table.
            for name, game in [("Other", bot_game(dict(SETUP, level=4, seed=101), style=1)),
                               ("Daily", bot_game(day, style=1))]:
                self.assertEqual(server.json("POST", "/v1/scores?name=" + name, game)[0], 201)
            self.assertGreater(len(set(score for score, _ in stored)), 2, "too few scores to order")

            entries = server.json("GET", SETUP_QUERY + "&limit=100")[1]["entries"]
            expected = sorted(stored, key=lambda s: -s[0])  # stable: the first stored first
            self.assertEqual([(e["score"], e["name"]) for e in entries], expected)
            self.assertEqual([e["place"] for e in entries], list(range(1, len(stored) + 1)))


if __name__ == "__main__":
    unittest.main()
