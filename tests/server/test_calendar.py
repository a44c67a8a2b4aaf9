"""The days at the turns of the calendar, as a server whose today is one of
them meets them: the day's pit is drawn for that day, its games enter that
day's table, asked for by date, and a game of the day before still counts for
the day before."""

import unittest

from world_harness import WorldServer, bot_game


class TurnOfTheCalendarTest(unittest.TestCase):
    def test_today_and_yesterday_across_the_turns_of_the_calendar(self):
        cases = [
            ("the new year", "2031-12-31", "2032-01-01"),
            ("after a leap day", "2032-02-29", "2032-03-01"),
            ("after 28 February in a year of no leap day", "2100-02-28", "2100-03-01"),
        ]
        for what, yesterday, today in cases:
            with self.subTest(what):
                with WorldServer(today=yesterday, args=["--rate", "0"]) as first:
                    db = first.db
                    status, before = first.json("GET", "/v1/daily")
                    self.assertEqual((status, before["date"]), (200, yesterday))
                    with WorldServer(today=today, db=db, args=["--rate", "0"]) as server:
                        status, day = server.json("GET", "/v1/daily")
                        self.assertEqual((status, day["date"]), (200, today))
                        # Yesterday's pit was drawn then: another seed.
                        self.assertNotEqual(day["seed"], before["seed"])
                        sent = [("Today", bot_game(day, style=1), today),
                                ("Late", bot_game(before, style=1), yesterday)]
                        for name, game, date in sent:
                            status, entry = server.json("POST", "/v1/scores?name=" + name, game)
                            self.assertEqual((status, entry["table"], entry.get("date")),
                                             (201, "daily", date), (name, entry))
                        for query, date, names in [
                                ("", today, ["Today"]),
                                ("?date=" + today, today, ["Today"]),
                                ("?date=" + yesterday, yesterday, ["Late"])]:
                            status, table = server.json("GET", "/v1/scores" + query)
                            self.assertEqual(status, 200, query)
                            self.assertEqual((table["date"], table["pit"]["date"]), (date, date))
                            self.assertEqual([e["name"] for e in table["entries"]], names, query)


if __name__ == "__main__":
    unittest.main()
