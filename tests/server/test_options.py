"""The limits a server's options set, each doing what its name says: the
longest game proved, the longest a connection may stay silent and the
longest it may stay open."""

import math
import select
import time
import unittest

from world_harness import WorldServer, bot_game, deadline, play_time_ms

SETUP = {"width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat"}


class MaxGameTest(unittest.TestCase):
    def test_a_game_longer_than_max_game_is_too_large(self):
        # A real game of some minutes, refused for its length alone: a
        # minute less than it lasts, and it is proved and stored a minute more.
        game = bot_game(dict(SETUP, seed=12345), style=1, paced=True)
        minutes = play_time_ms(game) / 60000.0
        self.assertGreater(minutes, 1.0)
        self.assertNotEqual(minutes, math.floor(minutes))
        cases = [(math.floor(minutes), 413, "too-large"), (math.ceil(minutes), 201, None)]
        for max_game, status, keyword in cases:
            with self.subTest(max_game=max_game, minutes=minutes):
                with WorldServer(today="2030-05-01", args=["--max-game", str(max_game)]) as server:
                    got, answer = server.json("POST", "/v1/scores?name=Slow", game)
                    self.assertEqual((got, answer.get("status")), (status, keyword), answer)


def closed(sock, seconds):
    """True once the server has closed the connection, False when it is still
    open after `seconds`; what the server sends is read and dropped."""
    end = time.monotonic() + seconds
    while True:
        left = end - time.monotonic()
        if left <= 0:
            return False
        if select.select([sock], [], [], left)[0]:
            try:
                if sock.recv(65536) == b"":
                    return True
            except OSError:
                return True


class TimeoutTest(unittest.TestCase):
    def test_read_timeout_closes_a_silent_connection(self):
        cases = [
            ("silent from the start", b""),
            ("silent halfway through its request line", b"GET /v1/da"),
            ("silent halfway through its headers", b"GET /v1/daily HTTP/1.1\r\nHost: x\r\nX-"),
            # The keep-alive wait after an answer.
            ("silent after a whole request", b"GET /v1/daily HTTP/1.1\r\nHost: x\r\n\r\n"),
        ]
        with WorldServer(today="2030-05-01", args=[
                "--read-timeout", "1", "--connection-timeout", "30", "--threads", "4"]) as server:
            for what, sent in cases:
                with self.subTest(what):
                    with server.raw_socket() as sock:
                        started = time.monotonic()
                        sock.sendall(sent)
                        self.assertTrue(closed(sock, deadline(2.5)), "still open")
                        elapsed = time.monotonic() - started
                    # Closed by the timeout, not at once.
                    self.assertGreater(elapsed, 0.5)

    def test_connection_timeout_closes_a_busy_connection_and_read_timeout_does_not(self):
        # A header byte every 0.3 s: never a second of silence, so only the
        # limit on a connection's life closes it, 3 s after it opened.
        with WorldServer(today="2030-05-01", args=[
                "--read-timeout", "1", "--connection-timeout", "3", "--threads", "4"]) as server:
            for _ in range(3):
                longest_gap = 0.0
                with server.raw_socket() as sock:
                    started = last = time.monotonic()
                    sock.sendall(b"GET /v1/daily HTTP/1.1\r\nHost: x\r\nX-Slow: ")
                    for _ in range(int(deadline(10) / 0.3)):
                        if closed(sock, 0.3):
                            break
                        try:
                            sock.sendall(b"a")
                        except OSError:
                            break
                        longest_gap = max(longest_gap, time.monotonic() - last)
                        last = time.monotonic()
                    else:
                        self.fail("still open after %.0f s" % deadline(10))
                    elapsed = time.monotonic() - started
                if elapsed < 2.9 and longest_gap >= 0.9:
                    continue  # this machine left a second's silence: try again
                self.assertGreaterEqual(elapsed, 2.9, "closed before the connection timeout")
                self.assertLess(elapsed, deadline(5), "kept open past the connection timeout")
                return
            self.fail("every try left a second's silence between bytes")


if __name__ == "__main__":
    unittest.main()
