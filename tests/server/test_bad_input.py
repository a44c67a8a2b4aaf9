"""Input made to hurt the server: each is answered, or its connection closed,
within a bounded time and without the server growing, while other clients
are served meanwhile."""

import re
import socket
import threading
import time
import unittest

from world_harness import WorldServer, bot_game, deadline, endless_game


def read_all(sock, seconds):
    """Everything the server sends until it closes the connection."""
    sock.settimeout(deadline(seconds))
    data = b""
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                return data
            data += chunk
    except ConnectionResetError:
        return data


def status_of(response):
    found = re.match(rb"HTTP/1\.[01] (\d{3}) ", response)
    return int(found.group(1)) if found else None


def peak_memory_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM")


class ServedMeanwhile:
    """Asks for the daily pit over and over on other connections while the
    block runs; each answer must come within a few seconds."""

    def __init__(self, server):
        self.server = server
        self.answers = 0
        self.failures = []
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._run)

    def _run(self):
        while not self.done.is_set():
            try:
                started = time.monotonic()
                status, _ = self.server.json("GET", "/v1/daily", timeout=5)
                if status != 200 or time.monotonic() - started > deadline(3):
                    self.failures.append("status %d after %.1f s" % (status, time.monotonic() - started))
                self.answers += 1
            except OSError as e:
                self.failures.append(repr(e))
            self.done.wait(0.05)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.thread.join()
        if exc[0] is None:
            assert not self.failures, self.failures
            assert self.answers > 0


class BadInputTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = WorldServer(today="2030-05-01", args=[
            "--rate", "0", "--read-timeout", "1", "--connection-timeout", "3",
            "--threads", "4"])
        cls.day = cls.server.json("GET", "/v1/daily")[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_a_body_that_never_ends_is_cut_off(self):
        cases = [
            # Announced within the limit, then nothing more: the read timeout.
            ("a length it never sends",
             b"POST /v1/scores?name=Ann HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\nCWRP"),
            # Announced over the limit: refused before a byte of it is read.
            ("a length over the limit",
             b"POST /v1/scores?name=Ann HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\n"),
        ]
        with ServedMeanwhile(self.server):
            for what, request in cases:
                with self.subTest(what):
                    started = time.monotonic()
                    with self.server.raw_socket() as sock:
                        sock.sendall(request)
                        response = read_all(sock, 10)
                    self.assertLess(time.monotonic() - started, deadline(5))
                    self.assertIn(status_of(response), (None, 400, 413), response[:200])
            # Chunks for ever: the server stops reading past its limit.
            with self.server.raw_socket() as sock:
                sock.sendall(b"POST /v1/scores?name=Ann HTTP/1.1\r\nHost: x\r\n"
                             b"Transfer-Encoding: chunked\r\n\r\n")
                chunk = b"10000\r\n" + b"\x00" * 0x10000 + b"\r\n"
                sent = 0
                try:
                    while sent < 64 * 1024 * 1024:  # 64 times the limit at most
                        sock.sendall(chunk)
                        sent += len(chunk)
                except OSError:
                    pass
                # What the sockets buffer on both sides, a few MiB, and no more.
                self.assertLess(sent, 16 * 1024 * 1024, "the server read far past its limit")
                response = read_all(sock, 10)
                self.assertIn(status_of(response), (None, 413), response[:200])

    def test_a_client_sending_a_byte_a_second_is_closed_at_the_connection_limit(self):
        # Each byte comes well within the read timeout, so only the limit on
        # a connection's life can end it.
        server = WorldServer(today="2030-05-01", args=[
            "--read-timeout", "5", "--connection-timeout", "3", "--threads", "2"])
        self.addCleanup(server.__exit__, None, None, None)
        game = bot_game(server.json("GET", "/v1/daily")[1], style=7)
        request = (b"POST /v1/scores?name=Slow HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n"
                   % len(game)) + game
        with ServedMeanwhile(server):
            started = time.monotonic()
            closed = False
            with server.raw_socket() as sock:
                # A byte, then a second's wait that ends at once when the
                # server closes; bounded by the request's length.
                for i in range(len(request)):
                    try:
                        sock.sendall(request[i:i + 1])
                    except OSError:
                        closed = True
                        break
                    sock.settimeout(1)
                    try:
                        if sock.recv(4096) == b"":
                            closed = True
                            break
                    except socket.timeout:
                        pass
                    except OSError:
                        closed = True
                        break
                    if time.monotonic() - started > deadline(20):
                        break
            elapsed = time.monotonic() - started
        self.assertTrue(closed, "the slow client was never closed")
        # --connection-timeout 3, checked a few times a second.
        self.assertLess(elapsed, deadline(6))

    def test_a_replay_of_a_million_steps_is_answered_in_bounded_time(self):
        replay = endless_game(1000000)
        self.assertLess(len(replay), 1024 * 1024)
        with ServedMeanwhile(self.server):
            started = time.monotonic()
            status, answer = self.server.json("POST", "/v1/scores?name=Long", replay)
            elapsed = time.monotonic() - started
        # It never ends: no match, or longer to prove than the server allows.
        self.assertIn((status, answer["status"]), [(400, "no-match"), (413, "too-large")])
        self.assertLess(elapsed, deadline(10))

    def test_malformed_http_is_refused_and_closed(self):
        cases = [
            ("no HTTP at all", b"HELLO\r\n\r\n"),
            ("a request line of three words and no version", b"GET / FTP/9\r\n\r\n"),
            ("a length of letters", b"POST /v1/scores?name=A HTTP/1.1\r\nContent-Length: ten\r\n\r\n"),
            ("a negative length", b"POST /v1/scores?name=A HTTP/1.1\r\nContent-Length: -5\r\n\r\n"),
            ("a path of 100 KB", b"GET /" + b"a" * 100000 + b" HTTP/1.1\r\n\r\n"),
            ("a header of 100 KB", b"GET / HTTP/1.1\r\nX: " + b"a" * 100000 + b"\r\n\r\n"),
            ("zero bytes", b"GET /\x00\x00 HTTP/1.1\r\n\x00\r\n\r\n"),
            ("a body to a path that takes none",
             b"GET /v1/daily HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10000\r\n"),
            ("a bad chunk size", b"POST /v1/scores?name=A HTTP/1.1\r\nTransfer-Encoding: chunked"
                                 b"\r\n\r\nzz\r\n"),
        ]
        with ServedMeanwhile(self.server):
            for what, request in cases:
                with self.subTest(what):
                    started = time.monotonic()
                    with self.server.raw_socket() as sock:
                        try:
                            sock.sendall(request)
                        except OSError:
                            pass
                        response = read_all(sock, 10)
                    self.assertLess(time.monotonic() - started, deadline(5))
                    self.assertIn(status_of(response), (None, 400, 404, 413, 414, 431), response[:200])

    def test_memory_stays_bounded(self):
        # After the tests above, or on its own: a flood of refused large
        # bodies does not make the server keep them.
        body = b"\x00" * (1024 * 1024)
        for _ in range(20):
            self.server.json("POST", "/v1/scores?name=Big", body)
        self.assertLess(peak_memory_kib(self.server.process.pid), 1024 * 1024)


if __name__ == "__main__":
    unittest.main()
