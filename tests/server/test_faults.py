"""The server under load, killed with SIGKILL at random moments and started
again, and stopped with SIGTERM: nothing it acknowledged is lost, its
database stays whole, and the requests in flight at a SIGTERM finish. A burst
of clients connecting while it is busy is queued, not turned away."""

import http.client
import os
import random
import signal
import socket
import sqlite3
import tempfile
import threading
import unittest

from world_harness import STORE, WorldServer, bot_game, deadline, wait_until

SUBMITTERS = 6
ROUNDS = 4
GAMES = 40
SEED = 20301


def check_integrity(test, db):
    """SQLite's own check of its file. A PostgreSQL store has no file of the
    server's: a server killed leaves the database's own crash safety alone,
    and there only what it acknowledged is checked."""
    if STORE != "sqlite":
        return
    connection = sqlite3.connect(db)
    try:
        test.assertEqual(connection.execute("PRAGMA integrity_check").fetchall(), [("ok",)])
    finally:
        connection.close()


class Load:
    """Submitters sending games one after another until told to stop; every
    201 or 200 is kept with its replay ID."""

    def __init__(self, server, games):
        self.server = server
        self.games = list(games)
        self.acknowledged = {}
        self.garbled = []
        self.lock = threading.Lock()
        self.stop = threading.Event()
        self.threads = [threading.Thread(target=self._submit, args=(i,)) for i in range(SUBMITTERS)]

    def _submit(self, index):
        for n in range(index, len(self.games), SUBMITTERS):
            if self.stop.is_set():
                return
            name, game = self.games[n]
            try:
                status, body = self.server.json("POST", "/v1/scores?name=" + name, game,
                                                timeout=10)
            except (OSError, http.client.HTTPException):
                continue  # the server went away: not acknowledged
            except ValueError as e:
                with self.lock:
                    self.garbled.append(repr(e))
                continue
            if status in (200, 201):
                with self.lock:
                    self.acknowledged[body["replay"]] = (name, body["score"])

    def start(self):
        for t in self.threads:
            t.start()

    def join(self):
        self.stop.set()
        for t in self.threads:
            t.join(timeout=deadline(60))


def games_of(day, first_style, count):
    return [("P%d" % style, bot_game(day, style=style))
            for style in range(first_style, first_style + count)]


class KillTest(unittest.TestCase):
    def test_acknowledged_entries_survive_sigkill_at_random_moments(self):
        rng = random.Random(SEED)
        acknowledged = {}
        folder = tempfile.TemporaryDirectory(prefix="cubewell-kill-")
        self.addCleanup(folder.cleanup)
        db = os.path.join(folder.name, "world.db")
        with WorldServer(today="2030-05-01", db=db, args=["--rate", "0"]) as first:
            day = first.json("GET", "/v1/daily")[1]
            other = dict(day, seed=day["seed"] ^ 1)
        for round_ in range(ROUNDS):
            server = WorldServer(today="2030-05-01", db=db, args=["--rate", "0"])
            try:
                pit = day if round_ % 2 == 0 else other
                load = Load(server, games_of(pit, 100 + GAMES * round_, GAMES))
                load.start()
                # A random moment while the load runs: after a random number
                # of acknowledgements, with others on their way.
                enough = rng.randrange(1, GAMES - 2 * SUBMITTERS)
                wait_until(lambda: len(load.acknowledged) >= enough, 60, "acknowledgements")
                server.kill()
                load.join()
                self.assertEqual(load.garbled, [])
                acknowledged.update(load.acknowledged)
            finally:
                server.__exit__(None, None, None)
            check_integrity(self, db)
        self.assertLess(len(acknowledged), ROUNDS * GAMES, "no kill came during the load")
        with WorldServer(today="2030-05-01", db=db) as last:
            for replay, (name, score) in acknowledged.items():
                status, _, data = last.request("GET", "/v1/replays/" + replay)
                self.assertEqual(status, 200, replay)
            day_entries = last.json("GET", "/v1/scores?limit=100")[1]["entries"]
            setup = last.json("GET", "/v1/scores?width=4&height=4&depth=11&level=3&set=flat"
                                     "&limit=100")[1]["entries"]
            stored = {e["replay"]: (e["name"], e["score"]) for e in day_entries + setup}
            for replay, entry in acknowledged.items():
                self.assertEqual(stored.get(replay), entry)


class TermTest(unittest.TestCase):
    def test_a_request_in_flight_at_sigterm_finishes_and_the_exit_is_clean(self):
        folder = tempfile.TemporaryDirectory(prefix="cubewell-term-")
        self.addCleanup(folder.cleanup)
        server = WorldServer(today="2030-05-01", db=os.path.join(folder.name, "world.db"),
                             args=["--rate", "0"])
        try:
            day = server.json("GET", "/v1/daily")[1]
            game = bot_game(day, style=9)
            load = Load(server, games_of(day, 300, 40))
            load.start()
            with server.raw_socket() as sock:
                # The server answers "100 Continue" once it is reading this
                # request: from then on the request is in flight.
                sock.sendall(b"POST /v1/scores?name=Last HTTP/1.1\r\nHost: x\r\n"
                             b"Expect: 100-continue\r\nContent-Type: application/octet-stream\r\n"
                             b"Content-Length: %d\r\n\r\n" % len(game))
                sock.settimeout(deadline(10))
                # Its status line and the blank line after it may come apart.
                interim = b""
                while b"\r\n\r\n" not in interim:
                    chunk = sock.recv(1)
                    if not chunk:
                        break
                    interim += chunk
                self.assertTrue(interim.startswith(b"HTTP/1.1 100 Continue"), interim)
                server.process.terminate()
                sock.sendall(game)
                response = b""
                while b"\r\n\r\n" not in response or not response.rstrip().endswith(b"}"):
                    chunk = sock.recv(65536)
                    if not chunk:
                        break
                    response += chunk
            self.assertTrue(response.startswith(b"HTTP/1.1 201 "), response)
            self.assertEqual(server.process.wait(timeout=deadline(30)), 0)
            load.join()
            self.assertEqual(load.garbled, [])
        finally:
            server.__exit__(None, None, None)
        check_integrity(self, server.db)
        with WorldServer(today="2030-05-01", db=server.db) as again:
            names = {e["name"] for e in again.json("GET", "/v1/scores?limit=100")[1]["entries"]}
            self.assertIn("Last", names)
            for replay in list(load.acknowledged) :
                self.assertEqual(again.request("GET", "/v1/replays/" + replay)[0], 200)


def listener_queue(port):
    """How many connections wait in the accept queue of the listener on
    127.0.0.1:port (for a listening socket, /proc/net/tcp's rx_queue)."""
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            fields = line.split()
            if fields[1] == "0100007F:%04X" % port and fields[3] == "0A":
                return int(fields[4].split(":")[1], 16)
    raise AssertionError("no listener on port %d" % port)


def process_state(pid):
    """The state letter of /proc/PID/stat: "T" once a SIGSTOP has stopped it."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


class BurstTest(unittest.TestCase):
    CLIENTS = 32

    def test_a_burst_of_connections_is_queued_while_the_server_takes_none(self):
        # Stopped, the server accepts nothing, so every connection must wait
        # in the listener's queue. A queue of 5 drops the others' SYNs, and
        # each of those clients waits a second or more for its retry.
        with WorldServer() as server:
            server.process.send_signal(signal.SIGSTOP)
            # Until it has stopped, it may still take a connection or two.
            wait_until(lambda: process_state(server.process.pid) == "T", 10,
                       "the server to stop")
            socks = []
            try:
                for _ in range(self.CLIENTS):
                    sock = socket.socket()
                    sock.setblocking(False)
                    sock.connect_ex(("127.0.0.1", server.port))
                    socks.append(sock)
                wait_until(lambda: listener_queue(server.port) == self.CLIENTS, 10,
                           "%d connections in the listener's queue" % self.CLIENTS)
            finally:
                for sock in socks:
                    sock.close()
                server.process.send_signal(signal.SIGCONT)
            self.assertEqual(server.json("GET", "/v1/daily")[0], 200)

if __name__ == "__main__":
    unittest.main()
