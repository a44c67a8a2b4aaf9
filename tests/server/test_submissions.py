"""Submissions as a client sends them: games of the day, of other seeds and of
past days, the same bytes twice, and every refusal of the world's API, each
from a real request to the real server."""

import json
import struct
import time
import unittest

from world_harness import WorldServer, bot_game, deadline

SETUP = {"width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat"}


def with_byte(data, offset, value):
    return data[:offset] + bytes([value]) + data[offset + 1:]


def refused_at_head(server, path, body):
    """(status, JSON) of a submission whose body is over the limit: the server
    answers its head alone and closes, so the body is never sent."""
    with server.raw_socket() as sock:
        sock.sendall(b"POST %s HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n"
                     % (path.encode(), len(body)))
        sock.settimeout(deadline(10))
        data = b""
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    head, _, text = data.partition(b"\r\n\r\n")
    return int(head.split()[1]), json.loads(text.decode("utf-8"))


class DayTableTest(unittest.TestCase):
    def test_game_of_the_day_is_proved_stored_and_sent_back(self):
        with WorldServer(today="2030-05-01") as server:
            status, day = server.json("GET", "/v1/daily")
            self.assertEqual(status, 200)
            self.assertEqual(day["date"], "2030-05-01")
            for key, value in SETUP.items():
                self.assertEqual(day[key], value)
            self.assertEqual(server.json("GET", "/v1/daily")[1]["seed"], day["seed"])

            game = bot_game(day, style=1)
            status, entry = server.json("POST", "/v1/scores?name=Ann", game)
            self.assertEqual(status, 201, entry)
            self.assertEqual(entry["table"], "daily")
            self.assertEqual(entry["date"], "2030-05-01")
            self.assertEqual(entry["place"], 1)
            self.assertGreater(entry["score"], 0)

            # Sending twice is safe: the same answer, 200, and one entry.
            again = server.json("POST", "/v1/scores?name=Ann", game)
            self.assertEqual(again, (200, entry))
            status, table = server.json("GET", "/v1/scores")
            self.assertEqual(status, 200)
            self.assertEqual(table["table"], "daily")
            self.assertEqual(table["pit"], dict(SETUP, date="2030-05-01"))
            self.assertEqual(table["entries"], [
                {"place": 1, "name": "Ann", "score": entry["score"], "replay": entry["replay"]}])

            status, headers, data = server.request("GET", "/v1/replays/" + entry["replay"])
            self.assertEqual((status, data), (200, game))
            self.assertEqual(headers["Content-Type"], "application/octet-stream")

            # One score byte changed: the rules do not reach that score.
            forged = with_byte(game, 14, (game[14] + 1) % 256)
            status, body = server.json("POST", "/v1/scores?name=Ann", forged)
            self.assertEqual((status, body["status"]), (400, "no-match"), body)
            self.assertEqual(len(server.json("GET", "/v1/scores")[1]["entries"]), 1)

    def test_the_table_orders_by_score_then_by_arrival(self):
        with WorldServer(today="2030-05-01") as server:
            day = server.json("GET", "/v1/daily")[1]
            scores = []
            for style, name in [(1, "First"), (2, "Second"), (3, "Third"), (4, "Fourth")]:
                status, entry = server.json("POST", "/v1/scores?name=" + name,
                                            bot_game(day, style=style))
                self.assertEqual(status, 201, entry)
                scores.append((entry["score"], name))
            table = server.json("GET", "/v1/scores?limit=3")[1]["entries"]
            expected = sorted(scores, key=lambda s: -s[0])[:3]  # stable: first stored first
            self.assertEqual([(e["score"], e["name"]) for e in table], expected)
            self.assertEqual([e["place"] for e in table], [1, 2, 3])


class SetupAndPastDaysTest(unittest.TestCase):
    def test_another_seed_enters_its_setup_table_and_no_day(self):
        with WorldServer(today="2030-05-01") as server:
            day = server.json("GET", "/v1/daily")[1]
            other = dict(SETUP, seed=(day["seed"] + 1) % 2**32)
            status, entry = server.json("POST", "/v1/scores?name=Bo", bot_game(other))
            self.assertEqual(status, 201, entry)
            self.assertEqual(entry["table"], "setup")
            self.assertNotIn("date", entry)
            self.assertEqual(server.json("GET", "/v1/scores")[1]["entries"], [])
            query = "/v1/scores?width=4&height=4&depth=11&level=3&set=flat"
            status, table = server.json("GET", query)
            self.assertEqual(status, 200)
            self.assertEqual(table["table"], "setup")
            self.assertEqual(table["pit"], SETUP)
            self.assertEqual([e["name"] for e in table["entries"]], ["Bo"])
            empty = server.json("GET", "/v1/scores?width=5&height=4&depth=11&level=3&set=basic")
            self.assertEqual(empty[0], 200)
            self.assertEqual(empty[1]["entries"], [])

    def test_yesterdays_pit_enters_yesterdays_table_and_older_ones_do_not(self):
        with WorldServer(today="2030-05-01") as first:
            db = first.db
            first_day = first.json("GET", "/v1/daily")[1]
            with WorldServer(today="2030-05-02", db=db) as second:
                second.json("GET", "/v1/daily")
                status, entry = second.json("POST", "/v1/scores?name=Late",
                                            bot_game(first_day, style=1))
                self.assertEqual(status, 201, entry)
                self.assertEqual((entry["table"], entry["date"]), ("daily", "2030-05-01"))
                day_table = second.json("GET", "/v1/scores?date=2030-05-01")[1]
                self.assertEqual([e["name"] for e in day_table["entries"]], ["Late"])
            with WorldServer(today="2030-05-03", db=db) as third:
                status, entry = third.json("POST", "/v1/scores?name=Later",
                                           bot_game(first_day, style=2))
                self.assertEqual(status, 201, entry)
                self.assertEqual(entry["table"], "setup")
                day_table = third.json("GET", "/v1/scores?date=2030-05-01")[1]
                self.assertEqual([e["name"] for e in day_table["entries"]], ["Late"])


class RefusalTest(unittest.TestCase):
    """Each refusal of the contract, status and keyword, from a real request."""

    @classmethod
    def setUpClass(cls):
        cls.server = WorldServer(today="2030-05-01", args=["--rate", "0"])
        cls.day = cls.server.json("GET", "/v1/daily")[1]
        cls.game = bot_game(cls.day, style=5)

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_submissions_refused(self):
        game = self.game
        newer = game[:4] + bytes([2]) + game[5:]
        cases = [
            ("not a replay", "Ann", b"hello, world", 400, "not-a-replay"),
            ("a newer version", "Ann", newer, 400, "newer-version"),
            ("cut short in its header", "Ann", game[:20], 400, "truncated"),
            ("cut short in its steps", "Ann", game[:-1], 400, "truncated"),
            ("empty", "Ann", b"", 400, "truncated"),
            ("a byte after its end", "Ann", game + b"\x00", 400, "damaged"),
            ("a pit wider than the menu's", "Ann", with_byte(game, 5, 9), 400, "damaged"),
            ("a level above the menu's", "Ann", with_byte(game, 8, 10), 400, "damaged"),
            ("a set the menu has not", "Ann", with_byte(game, 9, 4), 400, "damaged"),
            ("another score", "Ann", with_byte(game, 14, (game[14] + 7) % 256), 400, "no-match"),
            ("another end", "Ann", with_byte(game, 22, (game[22] + 1) % 256), 400, "no-match"),
            ("no name", None, game, 400, "bad-name"),
            ("an empty name", "", game, 400, "bad-name"),
            ("a name of 13", "A" * 13, game, 400, "bad-name"),
            ("a blank in the name", "Ann%20Lee", game, 400, "bad-name"),
            ("markup in the name", "%3Cb%3E", game, 400, "bad-name"),
            ("a letter the name entry has not", "J%C3%BCrgen", game, 400, "bad-name"),
            ("SQL in the name", "x%27%3BDROP%20TABLE%20entries%3B--", game, 400, "bad-name"),
            ("over 1 MiB", "Ann", game + b"\x00" * (1024 * 1024), 413, "too-large"),
        ]
        for what, name, body, status, keyword in cases:
            with self.subTest(what):
                path = "/v1/scores" + ("" if name is None else "?name=" + name)
                if len(body) > 1024 * 1024:
                    got, answer = refused_at_head(self.server, path, body)
                else:
                    got, answer = self.server.json("POST", path, body)
                self.assertEqual((got, answer["status"]), (status, keyword), answer)
                self.assertIsInstance(answer["error"], str)
                self.assertTrue(answer["error"])
        # None of them entered anything; the game itself still does.
        self.assertEqual(self.server.json("GET", "/v1/scores")[1]["entries"], [])
        status, entry = self.server.json("POST", "/v1/scores?name=Ann", game)
        self.assertEqual(status, 201, entry)

    def test_reads_refused(self):
        cases = [
            ("a month 13", "/v1/scores?date=2030-13-01", 400, "bad-request"),
            ("a 31st of April", "/v1/scores?date=2030-04-31", 400, "bad-request"),
            ("a date with a tail", "/v1/scores?date=2030-05-01x", 400, "bad-request"),
            ("a limit of letters", "/v1/scores?limit=ten", 400, "bad-request"),
            ("a limit of 0", "/v1/scores?limit=0", 400, "bad-request"),
            ("a negative limit", "/v1/scores?limit=-1", 400, "bad-request"),
            ("an empty limit", "/v1/scores?limit=", 400, "bad-request"),
            ("a limit of zeros", "/v1/scores?limit=000", 400, "bad-request"),
            ("a pit wider than the menu's",
             "/v1/scores?width=8&height=4&depth=11&level=3&set=flat", 400, "bad-request"),
            ("a set the menu has not",
             "/v1/scores?width=4&height=4&depth=11&level=3&set=huge", 400, "bad-request"),
            ("half a setup", "/v1/scores?width=4&height=4", 400, "bad-request"),
            ("a day nobody asked for", "/v1/scores?date=2030-04-30", 404, "no-such-day"),
            ("a day still to come", "/v1/scores?date=2030-05-02", 404, "no-such-day"),
            ("an unknown replay", "/v1/replays/" + "0" * 64, 404, "not-found"),
            ("a replay ID in capitals", "/v1/replays/" + "A" * 64, 404, "not-found"),
            ("a path out of the folder", "/v1/replays/../../etc/passwd", 404, "not-found"),
            ("an escaped path out of it", "/v1/replays/..%2F..%2Fserver.db", 404, "not-found"),
            ("the database's name", "/server.db", 404, "not-found"),
        ]
        for what, path, status, keyword in cases:
            with self.subTest(what):
                got, answer = self.server.json("GET", path)
                self.assertEqual((got, answer["status"]), (status, keyword), answer)

    def test_limit_above_100_gives_100_at_most(self):
        # 101 games in a setup of its own, one per seed.
        setup = dict(SETUP, level=5)
        query = "/v1/scores?width=4&height=4&depth=11&level=5&set=flat"
        scores = []
        for seed in range(1, 102):
            status, entry = self.server.json("POST", "/v1/scores?name=Many",
                                             bot_game(dict(setup, seed=seed), style=1))
            self.assertEqual((status, entry["table"]), (201, "setup"), (seed, entry))
            scores.append(entry["score"])
        best = sorted(scores, reverse=True)
        cases = [("100000", 100), ("101", 100), ("100", 100), ("99", 99), (None, 10),
                 # Above 100 however many its digits.
                 ("1000000000", 100), ("99999999999999999999", 100), ("0100", 100)]
        for limit, rows in cases:
            with self.subTest(limit=limit):
                path = query + ("" if limit is None else "&limit=" + limit)
                status, table = self.server.json("GET", path)
                self.assertEqual(status, 200)
                entries = table["entries"]
                self.assertEqual([e["score"] for e in entries], best[:rows])
                self.assertEqual([e["place"] for e in entries], list(range(1, rows + 1)))


class RateTest(unittest.TestCase):
    def test_an_address_over_its_rate_is_refused_before_anything_is_read(self):
        with WorldServer(today="2030-05-01", args=["--rate", "3"]) as server:
            statuses = [server.json("POST", "/v1/scores?name=Ann", b"junk")[1]["status"]
                        for _ in range(4)]
            self.assertEqual(statuses, ["not-a-replay"] * 3 + ["too-many"])
            status, answer = server.json("POST", "/v1/scores?name=Ann", b"junk")
            self.assertEqual((status, answer["status"]), (429, "too-many"))
            # Reading is not limited.
            self.assertEqual(server.json("GET", "/v1/daily")[0], 200)

    def test_the_rate_is_counted_per_address(self):
        with WorldServer(today="2030-05-01", args=["--rate", "3"]) as server:
            def statuses(source, count):
                return [server.json("POST", "/v1/scores?name=Ann", b"junk", source=source)[0]
                        for _ in range(count)]
            self.assertEqual(statuses("127.0.0.1", 4), [400] * 3 + [429])
            # Another address has a bucket of its own, full.
            self.assertEqual(statuses("127.0.0.2", 4), [400] * 3 + [429])
            self.assertEqual(statuses("127.0.0.1", 1), [429])

    def test_the_bucket_holds_a_minute_and_refills_one_a_second_under_60(self):
        with WorldServer(today="2030-05-01", args=["--rate", "60"]) as server:
            def send():
                """(status, when it was sent, when its answer came)."""
                sent = time.monotonic()
                status = server.json("POST", "/v1/scores?name=Ann", b"junk")[0]
                self.assertIn(status, (400, 429))
                return status, sent, time.monotonic()

            # The minute's allowance at once: 60, and what the burst's own
            # time refilled.
            started = time.monotonic()
            passed = 0
            while send()[0] == 400:
                passed += 1
                self.assertLess(passed, 200, "the bucket never emptied")
            burst = time.monotonic() - started
            self.assertGreaterEqual(passed, 60)
            self.assertLessEqual(passed, 60 + int(burst) + 1, "%.1f s" % burst)

            for _ in range(5):
                # Asked until one passes after a refusal: the bucket had
                # just refilled to one, and that send emptied it again. What
                # it holds now is less than the time since the last refusal
                # was sent.
                last_refused = None
                end = time.monotonic() + deadline(5)
                while True:
                    status, sent, answered = send()
                    if status == 400 and last_refused is not None:
                        break
                    if status == 429:
                        last_refused = sent
                    self.assertLess(answered, end, "the bucket did not refill")
                    time.sleep(0.02)
                held = answered - last_refused
                time.sleep(max(0.0, answered + 0.3 - time.monotonic()))
                soon, _, soon_answered = send()
                # 0.3 s after, it holds less than one: unless the machine
                # was so slow that the time between outgrew a second.
                sure = held + soon_answered - sent < 1.0
                if sure:
                    self.assertEqual(soon, 429, "0.3 s after the bucket emptied")
                elif soon == 400:
                    continue  # it took that one, rightly: try again
                time.sleep(max(0.0, answered + 1.05 - time.monotonic()))
                # A second after, the bucket has refilled one at least.
                self.assertEqual(send()[0], 400, "a second after the bucket emptied")
                if sure:
                    return
            self.fail("every try took longer than a second between sends")


if __name__ == "__main__":
    unittest.main()
