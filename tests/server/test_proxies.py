"""The reverse proxies of docs/world.md, run from the files an operator
copies (packaging/nginx/cubewell-server.conf, packaging/haproxy/
cubewell-server.cfg), in front of the real server, against the attacks
test_http_front.py makes on the server itself: a body announced over the
limit and sent on regardless, idle and trickling connections, a request line
without end, hundreds of overlapping ranges, a line end in the path; and what
the proxies take over from the server: the client's address passed on, and
the rate of submissions per address.

Every case runs against both proxies. nginx and HAProxy are in the test set
of scripts/install_packages.sh: a missing one fails here, it is not skipped.
Clients from other addresses bind 127.0.0.2 and up as their source."""

import http.client
import http.server
import json
import socket
import sqlite3
import sys
import threading
import time
import unittest

from proxy_harness import BEHIND_A_PROXY, PROXIES
from test_http_front import (Trickle, connect_from, raise_descriptor_limit, read_answer,
                             resident_kib, send_endless_request_lines, status_of,
                             timed_daily)
from world_harness import WorldServer, bot_game, deadline, wait_until

LIMIT = 1024 * 1024


def peak_kib(pids):
    return sum(resident_kib(pid) for pid in pids)


def sent_into_a_refused_body(proxy, seconds, chunked):
    """Sends a head announcing 16 GiB, or a body in chunks, then the body as
    fast as the proxy takes it, for `seconds` at most or until the proxy
    closes the connection: (bytes the proxy took, whether it closed, what it
    answered)."""
    sock = socket.create_connection(("127.0.0.1", proxy.port), timeout=deadline(10))
    # A small send buffer, so that what counts is what the proxy took.
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 64 * 1024)
    with sock:
        sock.sendall(b"POST /v1/scores?name=Ann HTTP/1.1\r\nHost: x\r\n" +
                     (b"Transfer-Encoding: chunked\r\n\r\n" if chunked
                      else b"Content-Length: %d\r\n\r\n" % (1 << 34)))
        sock.settimeout(0.2)
        piece = b"10000\r\n" + bytes(0x10000) + b"\r\n" if chunked else bytes(0x10000)
        sent = 0
        closed = False
        end = time.monotonic() + seconds
        while time.monotonic() < end and sent < 1 << 34:
            try:
                # Where the last piece stopped: the chunks' frames stay whole.
                sent += sock.send(piece[sent % len(piece):])
            except socket.timeout:
                continue
            except OSError:
                closed = True
                break
        answer = b""
        try:
            answer = read_answer(sock, 1)
        except OSError:
            pass
        return sent, closed, answer


class RecordingUpstream:
    """An upstream that answers every request 200 and keeps its headers."""

    def __init__(self):
        seen = self.seen = []

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                seen.append(dict((name.lower(), value) for name, value in self.headers.items()))
                self.send_response(200)
                self.send_header("Content-Type", "application/json; charset=utf-8")
                self.send_header("Content-Length", "2")
                self.end_headers()
                self.wfile.write(b"{}")

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.thread.join()
        self.httpd.server_close()


class ProxiesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = WorldServer(today="2030-05-01", args=BEHIND_A_PROXY)
        cls.proxies = []
        try:
            for proxy in PROXIES:
                cls.proxies.append(proxy(cls.server.port))
            cls.day = cls.server.json("GET", "/v1/daily")[1]
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for proxy in cls.proxies:
            proxy.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def test_a_game_sent_through_the_proxy_is_stored(self):
        for style, proxy in enumerate(self.proxies, start=1):
            with self.subTest(proxy=proxy.name):
                name = "Via%s" % proxy.name[:5]
                status, entry = proxy.json("POST", "/v1/scores?name=%s" % name,
                                           bot_game(self.day, style=style))
                self.assertEqual(status, 201, entry)
                names = [e["name"] for e in proxy.json("GET", "/v1/scores")[1]["entries"]]
                self.assertIn(name, names)

    def test_a_body_announced_over_the_limit_is_refused_at_its_head(self):
        for proxy in self.proxies:
            with self.subTest(proxy=proxy.name):
                for expect in (b"", b"Expect: 100-continue\r\n"):
                    with self.subTest(expect=expect):
                        started = time.monotonic()
                        with proxy.raw_socket() as sock:
                            sock.sendall(b"POST /v1/scores?name=Ann HTTP/1.1\r\nHost: x\r\n%s"
                                         b"Content-Length: %d\r\n\r\n" % (expect, LIMIT + 1))
                            answer = read_answer(sock, 10)
                        self.assertLess(time.monotonic() - started, deadline(3))
                        self.assertNotIn(b"100 Continue", answer)
                        self.assertEqual(status_of(answer), 413, answer[:300])
                        body = json.loads(answer.partition(b"\r\n\r\n")[2])
                        self.assertEqual(body["status"], "too-large")

    def test_a_body_at_the_limit_passes_to_the_server(self):
        for proxy in self.proxies:
            with self.subTest(proxy=proxy.name):
                # Not a replay: the server's refusal, not the proxy's.
                status, _, body = proxy.request("POST", "/v1/scores?name=Ann", b"x" * LIMIT)
                self.assertEqual(status, 400, body[:300])
                self.assertEqual(json.loads(body)["status"], "not-a-replay")

    def test_a_body_sent_on_past_the_limit_is_not_read_on(self):
        # Before nginx's lingering_time 0, nginx took some 3 GB in 3 s of a
        # body announced over the limit, after its 413. A body in chunks
        # announces no size: nginx counts it; HAProxy passes it on, and the
        # server cuts it off past the limit, which HAProxy answers 502.
        for proxy in self.proxies:
            for chunked in (False, True):
                with self.subTest(proxy=proxy.name, chunked=chunked):
                    started = time.monotonic()
                    sent, closed, answer = sent_into_a_refused_body(proxy, deadline(3), chunked)
                    took = time.monotonic() - started
                    print("%s took %d bytes of a refused %s body in %.2f s, closed: %s, "
                          "answered %s" % (proxy.name, sent, "chunked" if chunked else "announced",
                                           took, closed, status_of(answer)), file=sys.stderr)
                    self.assertLess(sent, 16 * 1024 * 1024, "%s took %d bytes in %.1f s"
                                    % (proxy.name, sent, took))
                    self.assertTrue(closed, "%s still open after taking %d bytes in %.1f s"
                                    % (proxy.name, sent, took))
                    self.assertIn(status_of(answer), (None, 413, 502), answer[:300])

    def test_idle_and_trickling_connections_hold_up_no_read(self):
        raise_descriptor_limit()
        for proxy in self.proxies:
            with self.subTest(proxy=proxy.name):
                # 256 idle connections from eight addresses, 32 each, and 64
                # sending their heads a byte every half second from four more.
                idle = [connect_from(proxy, "127.0.0.%d" % (2 + n % 8)) for n in range(256)]
                try:
                    with Trickle(proxy, ["127.0.0.%d" % a for a in range(10, 14)], 16) as trickle:
                        wait_until(lambda: trickle.sent >= 64, 10, "the slow clients to start")
                        end = time.monotonic() + 5
                        times = []
                        while time.monotonic() < end:
                            took, status = timed_daily(proxy)
                            self.assertEqual(status, 200)
                            times.append(took)
                        print("%s: %d reads under idle and trickling connections, the slowest "
                              "%.3f s" % (proxy.name, len(times), max(times)), file=sys.stderr)
                        self.assertLess(max(times), deadline(2), times)
                finally:
                    for sock in idle:
                        sock.close()

    def test_a_request_line_without_end_is_refused_at_a_few_kilobytes(self):
        for proxy in self.proxies:
            with self.subTest(proxy=proxy.name):
                before = peak_kib(proxy.pids())
                socks = [connect_from(proxy, "127.0.0.%d" % a) for a in range(20, 24)]
                sent, open_ = send_endless_request_lines(socks)
                answers = [read_answer(sock, 10) for sock in socks]
                grown = peak_kib(proxy.pids()) - before
                for sock in socks:
                    sock.close()
                self.assertEqual(open_, set(), "still reading after %s bytes" % sent)
                self.assertLess(max(sent), 4 * 1024 * 1024, sent)
                for answer in answers:
                    # nginx says 414; HAProxy, 400.
                    self.assertIn(status_of(answer), (None, 400, 414), answer[:200])
                self.assertLess(grown, 16 * 1024, "grew by %d KiB" % grown)

    def test_overlapping_ranges_get_the_whole_replay_and_cost_no_memory(self):
        status, entry = self.server.json("POST", "/v1/scores?name=Ranges",
                                         bot_game(self.day, style=7))
        self.assertEqual(status, 201, entry)
        # A replay as large as the server takes, written by other means:
        # 500 ranges over the whole of it would be 500 MiB built at once.
        big = bytes(range(256)) * 4096
        db = sqlite3.connect(self.server.db, timeout=30)
        with db:
            db.execute("UPDATE replays SET bytes = ? WHERE replay = ?", (big, entry["replay"]))
        db.close()
        ranges = ",".join("%d-" % (n * 7) for n in range(500))
        for proxy in self.proxies:
            with self.subTest(proxy=proxy.name):
                pids = [self.server.process.pid] + proxy.pids()
                before = peak_kib(pids)
                with proxy.raw_socket() as sock:
                    sock.sendall(b"GET /v1/replays/%s HTTP/1.1\r\nHost: x\r\nRange: bytes=%s\r\n"
                                 b"Connection: close\r\n\r\n" % (entry["replay"].encode(),
                                                                 ranges.encode()))
                    answer = read_answer(sock, 30)
                grown = peak_kib(pids) - before
                self.assertLess(grown, 64 * 1024, "grew by %d KiB" % grown)
                self.assertEqual(status_of(answer), 200, answer[:200])
                head, _, body = answer.partition(b"\r\n\r\n")
                self.assertNotIn(b"multipart", head.lower())
                self.assertEqual(body, big)

    def test_a_line_end_in_the_path_forges_no_log_line(self):
        forged = "127.0.0.9 POST /v1/scores 201 88"
        for proxy in self.proxies:
            with self.subTest(proxy=proxy.name):
                marker = "/forged-%s" % proxy.name
                path = marker + "%0A" + forged.replace(" ", "%20") + "%0D%1B[2J"
                status, _, _ = proxy.request("GET", path)
                self.assertEqual(status, 404)
                for name, read in (("the server's log", self.server.stderr),
                                   ("the proxy's log", proxy.access_log)):
                    log = wait_until(lambda: (lambda text: marker in text and text)(read()), 10,
                                     "the request in %s" % name)
                    self.assertNotRegex(log, r"(?m)^127\.0\.0\.9 ", name)
                    self.assertNotIn("\x1b", log, name)
                    self.assertNotIn("\r", log, name)

    def test_submissions_from_one_address_are_limited_at_the_proxy(self):
        for n, proxy in enumerate(self.proxies):
            with self.subTest(proxy=proxy.name):
                busy, other = "127.0.0.%d" % (50 + 2 * n), "127.0.0.%d" % (51 + 2 * n)
                statuses = []
                # Not a replay: the server answers at once, 400. 120 a minute
                # pass; the proxy refuses the next. nginx's bucket refills
                # two a second, so a slow machine sends a few more first.
                while len(statuses) < 200 and 429 not in statuses:
                    status, _, body = proxy.request("POST", "/v1/scores?name=Rate", b"x",
                                                    source=busy)
                    statuses.append(status)
                self.assertEqual(statuses[-1], 429, statuses)
                self.assertEqual(set(statuses[:-1]), {400}, statuses)
                self.assertGreaterEqual(len(statuses) - 1, 120, statuses)
                self.assertEqual(json.loads(body)["status"], "too-many")
                # Reads from that address, and submissions from another, pass.
                self.assertEqual(proxy.request("GET", "/v1/daily", source=busy)[0], 200)
                self.assertEqual(proxy.request("POST", "/v1/scores?name=Rate", b"x",
                                               source=other)[0], 400)

    def test_the_client_address_is_passed_on_and_ranges_are_not(self):
        with RecordingUpstream() as upstream:
            for kind in PROXIES:
                with kind(upstream.port) as proxy, self.subTest(proxy=proxy.name):
                    conn = http.client.HTTPConnection("127.0.0.1", proxy.port,
                                                      timeout=deadline(30),
                                                      source_address=("127.0.0.7", 0))
                    conn.request("GET", "/v1/replays/ab", headers={
                        "X-Forwarded-For": "192.0.2.1", "Range": "bytes=0-1,0-1",
                        "If-Range": "x"})
                    self.assertEqual(conn.getresponse().status, 200)
                    conn.close()
                    headers = [h for h in upstream.seen if "x-forwarded-for" in h][-1]
                    self.assertEqual(headers["x-forwarded-for"], "127.0.0.7")
                    self.assertNotIn("range", headers)
                    self.assertNotIn("if-range", headers)


if __name__ == "__main__":
    unittest.main()
