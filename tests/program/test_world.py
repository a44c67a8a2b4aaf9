"""The world table on the real program against the real cubewell-server on
loopback: the pit of the day from the menu, games sent and shown in the
world's tables, another player's replay watched from there; a server that
hangs costs no frame; nothing is lost while the server is down, across a
restart, or when the game is killed mid-send; a server's bad replay is not
played and its hostile names are shown safely; and without a server set the
game opens no network socket and shows nothing new.

The screens are told apart by their pictures (test_screens.py). What a world
table's row says is read against the local table, which draws its rows the
same way: a row of the world's table shows exactly the pixels of the local
row with that name and score, followed by the " (you)" mark for the
player's own entries."""

import hashlib
import http.server
import json
import os
import signal
import socket
import socketserver
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

from harness import CubewellRun, HarnessError, wait_until
from test_replays import verify
from test_screens import (EMPTY_TABLE, high_scores_shown, menu_shown, name_entry_shown,
                          playing, press, screens_in, wait_screen, is_green, is_red)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from world_harness import WorldServer, bot_game  # noqa: E402

TODAY = "2030-05-01"
# The pit of the day a game ends in quickly: 3 x 3 x 6 at level 9, flat.
DAY_ARGS = ["--rate", "0", "--width", "3", "--height", "3", "--depth", "6", "--level", "9",
            "--set", "flat"]
# The menu's setup: the same small pit, so a New Game ends as quickly.
SMALL_PIT = "3\n3\n6\n9\n1\n1\n1\n"
DEADLINE = 180

# The high score screen's rows, in window pixels from the top: row i's text
# stands between these lines (printText at windowHeight - 46 - 32 i).
ROW_TOP, ROW_STEP, ROW_HEIGHT = 30, 32, 16
NOTE_ROW = 12


def row_box(row):
    return (0, ROW_TOP + ROW_STEP * row, 640, ROW_HEIGHT)


def green_columns(shot, row):
    """The columns of a row that hold green text."""
    x0, y0, width, height = row_box(row)
    return sorted({x for x in range(x0, x0 + width) for y in range(y0, y0 + height)
                   if is_green(shot.pixel(x, y))})


def world_table_shown(shot):
    """The high score screen with a world table's title right of the heading."""
    return high_scores_shown(shot) and any(is_green(c) for c in shot.region_colours(250, 4, 150, 16))


def says_why_not_played(shot):
    """The table, with a line under it longer than "Loading replay"."""
    return high_scores_shown(shot) and (green_columns(shot, NOTE_ROW) or [0])[-1] > 10 + 13 * 20


def row_pixels(shot, row, x0, x1):
    _, y0, _, height = row_box(row)
    return [shot.pixel(x, y) for y in range(y0, y0 + height) for x in range(x0, x1)]


# "1)" is two glyphs wide in every place up to 9: the text after it is
# compared, so a row may stand at another place in the other table.
AFTER_PLACE = 36


def shows_row_of(world, world_row, local, local_row, mine):
    """Whether the world table's row shows the local row's name and score
    (after the place), and after them the " (you)" mark or nothing."""
    local_cols = green_columns(local, local_row)
    world_cols = green_columns(world, world_row)
    if not local_cols or not world_cols:
        return False
    end = local_cols[-1] + 1
    if row_pixels(world, world_row, AFTER_PLACE, end) != row_pixels(local, local_row,
                                                                    AFTER_PLACE, end):
        return False
    beyond = [x for x in world_cols if x > end + 4]
    return bool(beyond) == mine


def world_data(port, settings=SMALL_PIT, table=EMPTY_TABLE):
    return {"world.txt": "http://127.0.0.1:%d\n" % port, "settings.dat": settings,
            "HiScores.dat": table}


def local_scores(run):
    with open(run.path("data/HiScores.dat")) as f:
        lines = f.read().split("\n")
    return [(lines[2 * i + 1], int(lines[2 * i])) for i in range(10) if lines[2 * i + 1]]


def outbox_files(run):
    folder = run.path("data/outbox")
    if not os.path.isdir(folder):
        return []
    return sorted(name for name in os.listdir(folder) if not name.endswith(".tmp"))


def outbox_contents(run):
    """The outbox's files, as a CubewellRun's data for the next start."""
    contents = {}
    for name in outbox_files(run):
        with open(os.path.join(run.path("data/outbox"), name), "rb") as f:
            contents["outbox/" + name] = f.read()
    return contents


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def drop_until_end(run):
    """Drops pieces until the name entry or the high score screen shows."""
    shots = []

    def ended():
        press(run, "space")
        shots[:] = [run.screenshot()]
        return name_entry_shown(shots[0]) or high_scores_shown(shots[0])

    wait_until("the game to end", ended, DEADLINE, seen=lambda: screens_in(shots[0]),
               gone=run.why_ended)
    return shots[0]


def play_new_game(run, name):
    """New Game from the menu (the cursor on it), played to its end, the name
    entered; returns the local table's screenshot."""
    press(run, "Return")
    wait_screen(run, playing)
    return finish_game(run, name)


def finish_game(run, name):
    end = drop_until_end(run)
    if not name_entry_shown(end):
        raise HarnessError("the game did not enter the local table")
    press(run, *name)
    press(run, "Return")
    return wait_screen(run, high_scores_shown)


def play_the_day(run, name):
    """The pit of the day, from the menu's line above New Game."""
    wait_screen(run, menu_shown)
    press(run, "Up", "Return")
    wait_screen(run, playing)
    return finish_game(run, name)


def wait_world_row(run, world_row, local, local_row, mine=True, timeout=60):
    """Presses nothing; screenshots until the world table's row shows the
    local row's entry (the table is fetched in the background)."""
    shots = []

    def shown():
        shots[:] = [run.screenshot()]
        return shows_row_of(shots[0], world_row, local, local_row, mine)

    wait_until("world row %d to show local row %d" % (world_row + 1, local_row + 1), shown,
               timeout, seen=lambda: "green columns %r" % green_columns(shots[0], world_row)[:4],
               gone=run.why_ended)
    return shots[0]


def daily_table(server, date=TODAY):
    status, body = server.json("GET", "/v1/scores?date=%s&limit=100" % date)
    return body["entries"] if status == 200 else []


def setup_table(server):
    status, body = server.json(
        "GET", "/v1/scores?width=3&height=3&depth=6&level=9&set=flat&limit=100")
    return body["entries"] if status == 200 else []


def named(entries, name):
    return [e for e in entries if e["name"] == name]


class WholeDay(unittest.TestCase):
    def test_the_day_played_sent_shown_proved_and_another_players_game_watched(self):
        with WorldServer(today=TODAY, args=DAY_ARGS) as server, \
                CubewellRun(data=world_data(server.port)) as run:
            run.wait_for_window()
            local = play_the_day(run, "Ann")
            (name, score), = local_scores(run)
            self.assertEqual(name, "Ann")
            # Tab: today's world table shows the entry, marked as the player's.
            press(run, "Tab")
            wait_world_row(run, 0, local, 0)
            entries = wait_until("the server to have Ann's entry",
                                 lambda: named(daily_table(server), "Ann"), 30)
            self.assertEqual(entries[0]["score"], score)
            # The replay the server holds proves its score.
            status, _, replay = server.request("GET", "/v1/replays/" + entries[0]["replay"])
            self.assertEqual(status, 200)
            path = run.path("ann.cwr")
            with open(path, "wb") as f:
                f.write(replay)
            status, out, err = verify(path)
            self.assertEqual(status, 0, out + err)
            self.assertIn("score %d, recorded %d, match" % (score, score), out)

            # A New Game that enters the local table shows in its setup's
            # all-time world table (Tab twice more from the local table).
            press(run, "Escape")
            wait_screen(run, menu_shown)
            press(run, "Down")
            local = play_new_game(run, "Bo")
            place = [n for n, _ in local_scores(run)].index("Bo")
            press(run, "Tab", "Tab")
            wait_world_row(run, 0, local, place)
            self.assertEqual(named(setup_table(server), "Bo")[0]["score"],
                             local_scores(run)[place][1])

            # Another player's game of the day, put in through the API, is
            # watched from the world table to its end.
            status, day = server.json("GET", "/v1/daily")
            other = bot_game(day, style=2)
            status, stored = server.json("POST", "/v1/scores?name=Cy", other)
            self.assertIn(status, (200, 201), stored)
            press(run, "Tab")  # back to the local table
            wait_screen(run, high_scores_shown)
            press(run, "Tab")  # today's, fetched again
            cy_row = stored["place"] - 1
            self.assertLess(cy_row, 9)
            # Two rows: the table has come (while it loads, one line says so).
            wait_until("the day's two entries", lambda: world_table_shown(run.screenshot())
                       and green_columns(run.screenshot(), 1), 30)
            press(run, str(cy_row + 1))
            wait_screen(run, playing, timeout=60)
            # It plays to its end and comes back to the world table.
            back = wait_screen(run, high_scores_shown, timeout=DEADLINE)
            self.assertTrue(green_columns(back, 0))
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


class DayGameWithoutAName(unittest.TestCase):
    def test_a_game_of_the_day_too_low_for_the_local_table_goes_under_the_last_name(self):
        # Nine places far out of reach and one free: a New Game in a deep
        # pit with the Complex set, whose pieces score three times as much,
        # takes the free place under "Max"; the day's shallow flat pit then
        # scores too little for the full table, and shows the table at once.
        table = "".join("%d\nTop%d\n" % (10 ** 6 - i, i) for i in range(9)) + "0\n\n"
        deep = "3\n3\n14\n9\n3\n1\n1\n"
        with WorldServer(today=TODAY, args=DAY_ARGS) as server, \
                CubewellRun(data=world_data(server.port, settings=deep, table=table)) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            play_new_game(run, "Max")
            kept = dict(local_scores(run))["Max"]
            press(run, "Escape")
            wait_screen(run, menu_shown)
            press(run, "Up", "Return")
            wait_screen(run, playing)
            end = drop_until_end(run)
            self.assertTrue(high_scores_shown(end), "the day's game scored more than %d" % kept)
            entries = wait_until("the day's game on the server",
                                 lambda: daily_table(server), 60)
            self.assertEqual([e["name"] for e in entries], ["Max"])
            self.assertLess(entries[0]["score"], kept)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


    def test_a_game_of_the_day_closed_on_its_name_entry_waits_in_the_outbox(self):
        # The server gives the day's pit and stops; the window is closed on
        # the name entry, before a name is typed in this run: the game goes
        # to the outbox under "Player".
        port = free_port()
        with CubewellRun(data=world_data(port)) as run:
            run.wait_for_window()
            with WorldServer(today=TODAY, args=DAY_ARGS, port=port):
                wait_screen(run, menu_shown)
                press(run, "Up", "Return")
                wait_screen(run, playing)
            self.assertTrue(name_entry_shown(drop_until_end(run)))
            self.assertEqual(outbox_files(run), [])
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
            entries = list(outbox_contents(run).values())
        self.assertEqual(len(entries), 1)
        self.assertIn(b"\nname Player\n", entries[0])


class HangingListener:
    """A loopback listener that accepts every connection, reads what comes
    and never answers, until closed."""

    def __init__(self, port=0):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.received = b""
        self.lock = threading.Lock()
        self.held = []
        self.accepted = 0
        self.open = True
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while self.open:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(conn)
            self.accepted += 1
            threading.Thread(target=self._read, args=(conn,), daemon=True).start()

    def _read(self, conn):
        while True:
            try:
                chunk = conn.recv(65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.received += chunk

    def connected(self):
        """Whether a connection it took is still open at the other end."""
        for conn in self.held:
            try:
                conn.setblocking(False)
                data = conn.recv(1, socket.MSG_PEEK)
                if data:
                    return True
            except BlockingIOError:
                return True
            except OSError:
                pass
            finally:
                conn.setblocking(True)
        return False

    def got(self, text):
        with self.lock:
            return text in self.received

    def close(self):
        self.open = False
        self.sock.close()
        for conn in self.held:
            conn.close()


def seconds_for_frames(run, count):
    start = time.monotonic()
    run.wait_frames(count, timeout=60)
    return time.monotonic() - start


class NeverStalls(unittest.TestCase):
    FRAMES = 60

    def test_frames_go_on_while_a_send_hangs(self):
        # The game first finds nothing listening (its send fails at once and
        # waits to be tried again): the frames drawn then on the world table,
        # which asks the link for its state in every frame, are the measure. Then a listener that takes the request and
        # never answers comes up on the port; while the send hangs there,
        # the same number of frames takes about as long.
        port = free_port()
        with CubewellRun(data=world_data(port)) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            play_new_game(run, "Hal")
            wait_until("the game in the outbox", lambda: outbox_files(run), 30)
            # The world table, whose state every frame asks the link for.
            press(run, "Tab")
            wait_until("the world table to say it is offline",
                       lambda: world_table_shown(run.screenshot())
                       and green_columns(run.screenshot(), 0), 30)
            without = seconds_for_frames(run, self.FRAMES)
            listener = HangingListener(port)
            try:
                wait_until("the send to hang at the listener",
                           lambda: listener.got(b"POST /v1/scores"), 120)
                hanging = seconds_for_frames(run, self.FRAMES)
                # A frame loop that waited for the network would draw none of
                # these frames until the send gave up (30 s).
                self.assertLess(hanging, 3 * without + 1.0,
                                "%d frames took %.2f s while a send hung, %.2f s without"
                                % (self.FRAMES, hanging, without))
                # Still hanging: the listener has answered nothing, and the
                # game's time limit for a send is far longer than that.
                self.assertTrue(listener.connected())
            finally:
                listener.close()
            self.assertEqual(len(outbox_files(run)), 1, "unanswered: it stays")
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


class NothingLost(unittest.TestCase):
    def test_games_entered_while_the_server_is_down_arrive_in_the_same_run_and_after_a_restart(
            self):
        port = free_port()
        folder = tempfile.TemporaryDirectory(prefix="cubewell-world-")
        self.addCleanup(folder.cleanup)
        db = os.path.join(folder.name, "world.db")
        with CubewellRun(data=world_data(port)) as run:
            run.wait_for_window()
            # Down: the pit of the day's line says so, and the menu plays on.
            wait_screen(run, menu_shown)
            before = run.screenshot()
            press(run, "Up", "Return")
            wait_until("the line to change", lambda: differs_above_new_game(
                run.screenshot(), before), 30)
            press(run, "Down")
            play_new_game(run, "Dee")
            self.assertEqual([n for n, _ in local_scores(run)], ["Dee"])
            wait_until("Dee's game in the outbox", lambda: len(outbox_files(run)) == 1, 30)
            press(run, "Tab")  # the world table says it is offline, in its first row
            wait_until("the world table's first row",
                       lambda: world_table_shown(run.screenshot())
                       and green_columns(run.screenshot(), 0), 30)
            # The server starts: the next answer sends what waited.
            with WorldServer(today=TODAY, args=DAY_ARGS, port=port, db=db) as server:
                press(run, "Tab")
                wait_until("Dee's entry on the server",
                           lambda: named(setup_table(server), "Dee"), 90)
                wait_until("the outbox to empty", lambda: not outbox_files(run), 30)
            # Down again: the next game waits in the outbox when the game
            # closes, and arrives after the game starts again.
            press(run, "Escape")
            wait_screen(run, menu_shown)
            play_new_game(run, "Eve")
            wait_until("Eve's game in the outbox", lambda: len(outbox_files(run)) == 1, 30)
            waiting = outbox_contents(run)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        data = world_data(port)
        data.update(waiting)
        with WorldServer(today=TODAY, args=DAY_ARGS, db=db, port=port) as server, \
                CubewellRun(data=data) as run:
            run.wait_for_window()
            entries = wait_until("Eve's entry on the server",
                                 lambda: named(setup_table(server), "Eve"), 90)
            self.assertEqual(len(entries), 1)
            self.assertEqual(len(named(setup_table(server), "Dee")), 1)
            wait_until("the outbox to empty", lambda: not outbox_files(run), 30)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)

    def test_a_game_killed_during_its_send_arrives_once_at_the_next_start(self):
        listener = HangingListener()
        try:
            with CubewellRun(data=world_data(listener.port)) as run:
                run.wait_for_window()
                wait_screen(run, menu_shown)
                play_new_game(run, "Kim")
                wait_until("the send to hang", lambda: listener.got(b"POST /v1/scores"), 60)
                run.process.send_signal(signal.SIGKILL)
                run.process.wait()
                waiting = outbox_contents(run)
        finally:
            listener.close()
        self.assertEqual(len(waiting), 1, "killed mid-send: the game waits in the outbox")
        with WorldServer(today=TODAY, args=DAY_ARGS) as server:
            data = world_data(server.port)
            data.update(waiting)
            with CubewellRun(data=data) as run:
                run.wait_for_window()
                wait_until("Kim's entry", lambda: named(setup_table(server), "Kim"), 90)
                wait_until("the outbox to empty", lambda: not outbox_files(run), 30)
                run.close_window()
                self.assertEqual(run.wait_exit(), 0)
            self.assertEqual(len(named(setup_table(server), "Kim")), 1)
            posts = server.stderr().count("POST /v1/scores")
            self.assertEqual(posts, 1, server.stderr())


def differs_above_new_game(shot, before):
    # The pit of the day's line, a line's height above "New Game".
    box = (215, 96, 224, 20)
    return shot.region_colours(*box) != before.region_colours(*box)


class FakeServer:
    """A server of our own making that answers as the tests ask: a table of
    hostile names, and a replay that does not prove its score."""

    def __init__(self, table, replay):
        answers = {"table": table, "replay": replay}

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                path = urllib.parse.urlparse(self.path).path
                if path == "/v1/scores":
                    self.reply(200, "application/json", json.dumps(answers["table"]).encode())
                elif path.startswith("/v1/replays/"):
                    self.reply(200, "application/octet-stream", answers["replay"])
                else:
                    self.reply(404, "application/json", b'{"status": "not-found"}')

            def reply(self, status, kind, body):
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def table_of(*entries):
    return {"table": "daily", "date": TODAY,
            "pit": {"date": TODAY, "width": 3, "height": 3, "depth": 6, "level": 9,
                    "set": "flat"},
            "entries": [{"place": i + 1, "name": name, "score": score, "replay": replay}
                        for i, (name, score, replay) in enumerate(entries)]}


class BadServer(unittest.TestCase):
    def test_a_replay_that_fails_the_proof_is_not_played_and_hostile_names_show_safely(self):
        pit = {"width": 3, "height": 3, "depth": 6, "level": 9, "set": "flat", "seed": 7}
        game = bytearray(bot_game(pit, style=1))
        # The recorded score (bytes 14 to 17 of the header, after "CWRP",
        # the version, the five settings and the seed) raised by one: the
        # rules end the game with another score.
        score = int.from_bytes(game[14:18], "little", signed=True)
        game[14:18] = (score + 1).to_bytes(4, "little", signed=True)
        hostile = "\x1b[31m<b>%s%n" + "\x01" * 40 + "X" * 5000
        replay_id = hashlib.sha256(bytes(game)).hexdigest()
        server = FakeServer(table_of(("Liar", score + 1, replay_id), (hostile, 5, "0" * 64),
                                     ("Ok", 4, "1" * 64)), bytes(game))
        try:
            # All from the pad: Y turns to the world's table, A watches the
            # place chosen (the first).
            with CubewellRun(data=world_data(server.port), pads=1) as run:
                run.wait_for_window()
                wait_screen(run, menu_shown)
                press(run, "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                      "Return")
                wait_screen(run, high_scores_shown)
                pad = run.pad(0)
                pad.press("y")
                wait_until("the world table's rows", lambda: world_table_shown(run.screenshot())
                           and green_columns(run.screenshot(), 2), 60)
                shot = run.screenshot()
                # The hostile name is cut to the twelve characters a name
                # has, of the glyphs the font draws: its row ends before a
                # row of 12 wide glyphs and its score would.
                self.assertLess(green_columns(shot, 1)[-1], 10 + 13 * (2 + 12 + 3 + 1 + 1) + 14)
                pad.press("a")
                # "Not played: ..." is longer than "Loading replay".
                wait_until("one line under the table to say why it is not played",
                           lambda: says_why_not_played(run.screenshot()), 60)
                # It was never played: no frame of play since.
                for _ in range(5):
                    shot = run.wait_for_frames()
                    self.assertTrue(high_scores_shown(shot), screens_in(shot))
                run.close_window()
                self.assertEqual(run.wait_exit(), 0)
        finally:
            server.close()


class WithoutServer(unittest.TestCase):
    def test_no_socket_no_file_no_line_and_tab_changes_nothing(self):
        # Every proxy variable names a listener that would take any request
        # the game made, however short-lived its socket: libcurl honours them.
        proxy = HangingListener()
        self.addCleanup(proxy.close)
        url = "http://127.0.0.1:%d" % proxy.port
        env = {name: url for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                      "all_proxy", "ALL_PROXY")}
        env.update({"no_proxy": None, "NO_PROXY": None})
        with CubewellRun(data={"settings.dat": SMALL_PIT, "HiScores.dat": EMPTY_TABLE},
                         env=env) as run:
            run.wait_for_window()
            menu = wait_screen(run, menu_shown)
            # Nothing above New Game: the menu's picture there is its own.
            self.assertFalse(any(is_red(c) or is_green(c)
                                 for c in menu.region_colours(215, 96, 224, 20)))
            press(run, "Up")
            self.assertEqual(run.wait_for_frames().region_colours(215, 96, 224, 20),
                             menu.region_colours(215, 96, 224, 20))
            self.assertEqual(network_sockets(run.process.pid), [])
            play_new_game(run, "Nia")
            table = run.wait_for_frames()
            press(run, "Tab")
            after = run.wait_for_frames()
            self.assertFalse(world_table_shown(after))
            self.assertEqual(row_pixels(after, 0, 0, 640), row_pixels(table, 0, 0, 640))
            self.assertEqual(network_sockets(run.process.pid), [])
            self.assertEqual(sorted(os.listdir(run.path("data"))),
                             sorted(os.listdir(os.path.join(os.environ["CUBEWELL_SOURCE"], "data"))
                                    + ["HiScores.dat", "HiScores.lock", "replays",
                                       "settings.dat"]))
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(proxy.accepted, 0, "the game connected to the proxy")


def network_sockets(pid):
    """The process's IPv4 and IPv6 sockets (TCP, UDP or raw): its X
    connection is a Unix socket, SDL's device watch a netlink one."""
    inet = set()
    for table in ("tcp", "tcp6", "udp", "udp6", "raw", "raw6"):
        try:
            with open("/proc/net/" + table) as f:
                lines = f.readlines()[1:]
        except OSError:
            continue
        inet.update(line.split()[9] for line in lines if len(line.split()) > 9)
    found = []
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
        except OSError:
            continue
        if target.startswith("socket:[") and target[len("socket:["):-1] in inet:
            found.append(target)
    return found


if __name__ == "__main__":
    unittest.main()
