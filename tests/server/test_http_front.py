"""The HTTP front against the attacks it must outlast, on the real server
over loopback: idle and trickling connections, one address holding many, a
request for hundreds of ranges, a request line without end, a body announced
over the limit, a body where none belongs, a half-closed connection, a line
end in the path, heavy proofs from many addresses, and more proofs than the
server can queue.

Clients from other addresses bind 127.0.0.2 and up as their source, as
clients of other machines would arrive."""

import http.client
import json
import re
import resource
import socket
import statistics
import threading
import time
import unittest

from world_harness import WorldServer, bot_game, deadline, endless_game, wait_until


def raise_descriptor_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < hard:
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def resident_kib(pid):
    """The most the server has held resident so far (VmHWM, the peak of its
    VmRSS): an answer built whole and freed once sent still shows."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM")


def connect_from(server, address, timeout=30):
    return socket.create_connection(("127.0.0.1", server.port), timeout=deadline(timeout),
                                    source_address=(address, 0))


def read_answer(sock, seconds):
    """What the server sends until it closes the connection or a whole answer
    (head and the body its length announces) has come."""
    sock.settimeout(deadline(seconds))
    data = b""
    while True:
        head, found, body = data.partition(b"\r\n\r\n")
        length = re.search(rb"\r\nContent-Length: (\d+)", head, re.I)
        if found and not head.startswith(b"HTTP/1.1 100") and length and \
                len(body) >= int(length.group(1)):
            return data
        try:
            chunk = sock.recv(65536)
        except ConnectionResetError:
            return data
        if not chunk:
            return data
        data += chunk


def send_endless_request_lines(socks, most=8 * 1024 * 1024):
    """Starts a request line on each socket and sends on with no line end,
    until each is closed or has sent `most` bytes. The bytes each sent, and
    the indexes of the sockets still taking them."""
    for sock in socks:
        sock.sendall(b"GET /")
    sent = [0] * len(socks)
    open_ = set(range(len(socks)))
    piece = b"a" * 4096
    while open_ and min(sent[i] for i in open_) < most:
        for i in list(open_):
            try:
                socks[i].sendall(piece)
                sent[i] += len(piece)
            except OSError:
                open_.discard(i)
    return sent, open_


def status_of(answer):
    found = re.match(rb"HTTP/1\.[01] (\d{3}) ", answer)
    return int(found.group(1)) if found else None


def timed_daily(server, source="127.0.0.1"):
    """Seconds GET /v1/daily took from the given source, and its status."""
    started = time.monotonic()
    conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=deadline(30),
                                      source_address=(source, 0))
    try:
        conn.request("GET", "/v1/daily")
        response = conn.getresponse()
        response.read()
        return time.monotonic() - started, response.status
    finally:
        conn.close()


class Trickle:
    """Clients that each send a request's head a byte at a time, one byte
    every half second, until stopped or closed."""

    def __init__(self, server, sources, each):
        self.socks = [connect_from(server, source) for source in sources for _ in range(each)]
        self.stop = threading.Event()
        self.sent = 0
        self.thread = threading.Thread(target=self._run)

    def _run(self):
        request = b"GET /v1/daily HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 1000
        i = 0
        while not self.stop.wait(0.5) and i < len(request):
            for sock in self.socks:
                try:
                    sock.send(request[i:i + 1])
                    self.sent += 1
                except OSError:
                    pass
            i += 1

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()
        for sock in self.socks:
            sock.close()


class SlowClientsTest(unittest.TestCase):
    def test_idle_and_trickling_connections_hold_up_no_read(self):
        raise_descriptor_limit()
        with WorldServer(today="2030-05-01") as server:
            # 256 idle connections from eight addresses, 32 each.
            idle = [connect_from(server, "127.0.0.%d" % (2 + n % 8)) for n in range(256)]
            try:
                with Trickle(server, ["127.0.0.%d" % a for a in range(10, 14)], 16) as trickle:
                    wait_until(lambda: trickle.sent >= 64, 10, "the slow clients to start")
                    # Reads for five seconds of trickling; each within 2 s.
                    end = time.monotonic() + 5
                    times = []
                    while time.monotonic() < end:
                        took, status = timed_daily(server)
                        self.assertEqual(status, 200)
                        times.append(took)
                    self.assertLess(max(times), deadline(2), times)
            finally:
                for sock in idle:
                    sock.close()


class ConnectionLimitTest(unittest.TestCase):
    def test_one_address_holds_no_more_connections_than_its_share(self):
        with WorldServer(today="2030-05-01", args=["--per-address", "4"]) as server:
            held = [connect_from(server, "127.0.0.40") for _ in range(4)]
            try:
                # The four are taken: the last one opened is answered.
                held[-1].sendall(b"GET /v1/daily HTTP/1.1\r\nHost: x\r\n\r\n")
                self.assertEqual(status_of(read_answer(held[-1], 10)), 200)
                with connect_from(server, "127.0.0.40") as fifth:
                    fifth.sendall(b"GET /v1/daily HTTP/1.1\r\nHost: x\r\n\r\n")
                    # Closed unanswered, well before any timeout of the server's.
                    started = time.monotonic()
                    self.assertEqual(read_answer(fifth, 10), b"")
                    self.assertLess(time.monotonic() - started, deadline(3))
                # Another address is served meanwhile.
                self.assertEqual(timed_daily(server, "127.0.0.41")[1], 200)
            finally:
                for sock in held:
                    sock.close()


class RangesTest(unittest.TestCase):
    def test_overlapping_ranges_are_ignored_and_cost_no_memory(self):
        with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
            day = server.json("GET", "/v1/daily")[1]
            status, entry = server.json("POST", "/v1/scores?name=Ann", bot_game(day, style=3))
            self.assertEqual(status, 201, entry)
            # A replay as large as the server takes, written by other means:
            # 500 ranges over the whole of it would be 500 MiB built at once.
            big = bytes(range(256)) * 4096
            server.execute("UPDATE replays SET bytes = ? WHERE replay = ?", (big, entry["replay"]))
            before = resident_kib(server.process.pid)
            ranges = ",".join("%d-" % (n * 7) for n in range(500))
            with server.raw_socket() as sock:
                sock.sendall(b"GET /v1/replays/%s HTTP/1.1\r\nHost: x\r\nRange: bytes=%s\r\n"
                             b"Connection: close\r\n\r\n" % (entry["replay"].encode(),
                                                             ranges.encode()))
                answer = read_answer(sock, 30)
            grown = resident_kib(server.process.pid) - before
            self.assertLess(grown, 64 * 1024, "grew by %d KiB" % grown)
            self.assertEqual(status_of(answer), 200, answer[:200])
            self.assertEqual(answer.partition(b"\r\n\r\n")[2], big)


class MalformedRequestTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = WorldServer(today="2030-05-01", args=["--rate", "0"])
        cls.day = cls.server.json("GET", "/v1/daily")[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def test_a_request_line_without_end_is_refused_at_a_few_kilobytes(self):
        before = resident_kib(self.server.process.pid)
        sources = ["127.0.0.%d" % a for a in range(20, 24)]
        socks = [connect_from(self.server, source) for source in sources]
        sent, open_ = send_endless_request_lines(socks)
        answers = [read_answer(sock, 10) for sock in socks]
        grown = resident_kib(self.server.process.pid) - before
        for sock in socks:
            sock.close()
        self.assertEqual(open_, set(), "still reading after %s bytes" % sent)
        self.assertLess(max(sent), 4 * 1024 * 1024, sent)
        for answer in answers:
            self.assertIn(status_of(answer), (None, 414), answer[:200])
        self.assertLess(grown, 16 * 1024, "grew by %d KiB" % grown)
        # Each refusal is logged with the address it came from.
        for source in sources:
            wait_until(lambda: re.search(r"^%s \S+ \S+ 414 " % re.escape(source),
                                         self.server.stderr(), re.M), 10,
                       "the refusal of %s in the log" % source)

    def test_a_body_announced_over_the_limit_is_refused_before_it_is_sent(self):
        for expect in (b"", b"Expect: 100-continue\r\n"):
            with self.subTest(expect=expect):
                started = time.monotonic()
                with self.server.raw_socket() as sock:
                    sock.sendall(b"POST /v1/scores?name=Ann HTTP/1.1\r\nHost: x\r\n%s"
                                 b"Content-Length: %d\r\n\r\n" % (expect, 1024 * 1024 + 1))
                    answer = read_answer(sock, 10)
                self.assertLess(time.monotonic() - started, deadline(3))
                self.assertNotIn(b"100 Continue", answer)
                self.assertEqual(status_of(answer), 413, answer[:200])
                body = json.loads(answer.partition(b"\r\n\r\n")[2])
                self.assertEqual(body["status"], "too-large")

    def test_a_read_with_a_body_in_chunks_is_answered(self):
        with self.server.raw_socket() as sock:
            sock.sendall(b"GET /v1/daily HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                         b"5\r\nhello\r\n0\r\n\r\n")
            answer = read_answer(sock, 10)
        self.assertEqual(status_of(answer), 400, answer[:200])
        self.assertEqual(json.loads(answer.partition(b"\r\n\r\n")[2])["status"], "bad-request")

    def test_a_connection_half_closed_after_its_submission_gets_its_answer(self):
        game = bot_game(self.day, style=11)
        with self.server.raw_socket() as sock:
            sock.sendall(b"POST /v1/scores?name=Half HTTP/1.1\r\nHost: x\r\n"
                         b"Content-Length: %d\r\n\r\n" % len(game) + game)
            sock.shutdown(socket.SHUT_WR)
            answer = read_answer(sock, 30)
        self.assertEqual(status_of(answer), 201, answer[:300])
        names = [e["name"] for e in self.server.json("GET", "/v1/scores")[1]["entries"]]
        self.assertIn("Half", names)

    def test_a_line_end_in_the_path_forges_no_log_line(self):
        forged = "127.0.0.9 POST /v1/scores 201 88"
        path = "/forged%0A" + forged.replace(" ", "%20") + "%0D%1B[2J"
        status, _, _ = self.server.request("GET", path)
        self.assertEqual(status, 404)
        log = wait_until(lambda: (lambda text: "/forged" in text and text)(
            self.server.stderr()), 10, "the request's log line")
        self.assertNotRegex(log, r"(?m)^127\.0\.0\.9 ")
        self.assertNotIn("\x1b", log)
        self.assertNotIn("\r", log)


class ProofsTest(unittest.TestCase):
    def test_heavy_proofs_from_sixteen_addresses_leave_reads_fast(self):
        heavy = endless_game(1000000)
        # One thread for every read: a read waits behind no proof only if no
        # proof runs there.
        with WorldServer(today="2030-05-01", args=["--rate", "0", "--threads", "1"]) as server:
            statuses = []
            stop = threading.Event()

            def prove(address):
                # Three heavy proofs each, one after another.
                for _ in range(3):
                    if stop.is_set():
                        return
                    conn = http.client.HTTPConnection("127.0.0.1", server.port,
                                                      timeout=deadline(60),
                                                      source_address=(address, 0))
                    try:
                        conn.request("POST", "/v1/scores?name=Heavy", body=heavy)
                        response = conn.getresponse()
                        response.read()
                        statuses.append(response.status)
                    finally:
                        conn.close()

            senders = [threading.Thread(target=prove, args=("127.0.0.%d" % (30 + n),))
                       for n in range(16)]
            for sender in senders:
                sender.start()
            try:
                wait_until(lambda: len(statuses) >= 1, 60, "a first proof to end")
                times = []
                while len(statuses) < 16 and len(times) < 200:
                    times.append(timed_daily(server)[0])
                    time.sleep(0.05)
            finally:
                stop.set()
                for sender in senders:
                    sender.join(timeout=deadline(120))
            self.assertLess(max(times), deadline(2), times)
            self.assertLess(statistics.median(times), deadline(0.25), times)
            self.assertGreater(len(times), 5)
            # The proof finds the game over long before its million steps.
            self.assertTrue(set(statuses) <= {400, 413}, statuses)

    def test_a_full_proof_queue_answers_busy_with_when_to_send_again(self):
        heavy = endless_game(1000000)
        with WorldServer(today="2030-05-01", args=[
                "--rate", "0", "--proof-threads", "1", "--proof-queue", "1"]) as server:
            # Six submissions from six addresses, all but their last byte
            # sent, then the six last bytes at once: one proof runs, one
            # waits, and the others find no room.
            socks = [connect_from(server, "127.0.0.%d" % (60 + n)) for n in range(6)]
            try:
                for sock in socks:
                    sock.sendall(b"POST /v1/scores?name=Heavy HTTP/1.1\r\nHost: x\r\n"
                                 b"Content-Length: %d\r\n\r\n" % len(heavy) + heavy[:-1])
                for sock in socks:
                    sock.sendall(heavy[-1:])
                answers = [read_answer(sock, 60) for sock in socks]
            finally:
                for sock in socks:
                    sock.close()
            statuses = [status_of(a) for a in answers]
            busy = [a for a in answers if status_of(a) == 503]
            self.assertTrue(busy, statuses)
            for answer in busy:
                retry = re.search(rb"\r\nRetry-After: (\d+)\r\n", answer)
                self.assertTrue(retry and int(retry.group(1)) >= 1, answer[:300])
                self.assertEqual(json.loads(answer.partition(b"\r\n\r\n")[2])["status"], "busy")
            # The proofs that had room were made: the game is over long
            # before its million steps.
            self.assertIn(400, statuses)
            self.assertEqual(set(statuses) - {400, 503}, set(), statuses)
            self.assertEqual(server.json("GET", "/v1/daily")[0], 200)


if __name__ == "__main__":
    unittest.main()
