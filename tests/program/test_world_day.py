"""The menu's pit of the day on the real program, as its network meets it:
what the line says while the pit is asked for and once that failed, read
from the drawing of its text; a pit that arrives after the player moved off
its line; and a whole day played, named and looked up by pad alone against
the real cubewell-server.

What the line says is read from its pixels. The run gets a font of its own
in which every glyph is a solid square of one grey, a different one for each
character, and a black menu picture: the program draws the line through its
own text call, and each glyph's square shows its grey where no later glyph
covers it, so the line's middle row spells the text it drew."""

import os
import socket
import struct
import sys
import threading
import unittest

from harness import CubewellRun, wait_until
from test_screens import high_scores_shown, menu_shown, name_entry_shown, playing, wait_screen
from test_world import (AFTER_PLACE, DAY_ARGS, TODAY, HangingListener, daily_table, free_port,
                        local_scores, named, row_box, row_pixels, world_data,
                        world_table_shown)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from world_harness import WorldServer  # noqa: E402

# The grey of character c's glyph (in both glyph sets): every printable
# character has its own, none is black.
FIRST_GREY, GREY_STEP = 30, 2


def grey_of(c):
    return FIRST_GREY + GREY_STEP * (ord(c) - 32)


def picture(cell_grey):
    """A 256 x 256 24-bit BMP of 16 x 16 cells, cell i (row by row from the
    top left) filled with the grey cell_grey(i)."""
    rows = []
    for y in range(256):
        row = b"".join(bytes((cell_grey((y // 16) * 16 + x // 16),) * 3) * 16
                       for x in range(0, 256, 16))
        rows.append(row)
    pixels = b"".join(reversed(rows))  # a BMP stores the bottom row first
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 256, 256, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


# Glyph i of either set draws character i % 128 + 32; the cells past "~"
# draw no character a line holds, and take the last grey.
CODED_FONT = picture(lambda i: grey_of(chr(min(i % 128, 126 - 32) + 32)))
BLACK_MENU = picture(lambda i: 0)

# The pit of the day's line, a line's height above "New Game", in window
# pixels from the top; the menu picture spans x 215 to 439.
DAY_LINE = (215, 90, 225, 28)


def day_line(shot):
    """What the pit of the day's line says in a run with the coded font, and
    whether it is drawn wholly in green (the cursor's colour: True), wholly
    in red (False) or neither (None). The text is the runs of one grey along
    its middle row, each as many characters as the glyph's advance goes into
    its length. ("", None) when nothing is drawn."""
    x0, y0, width, height = DAY_LINE
    rows = [y for y in range(y0, y0 + height)
            if any(max(shot.pixel(x, y)) for x in range(x0, x0 + width))]
    if not rows:
        return "", None
    y = (rows[0] + rows[-1]) // 2
    pixels = [shot.pixel(x, y) for x in range(x0, x0 + width)]
    runs = []
    for pixel in pixels:
        if runs and runs[-1][0] == pixel:
            runs[-1][1] += 1
        else:
            runs.append([pixel, 1])
    runs = [run for run in runs if max(run[0])]
    # Every glyph but the last shows its advance; the last shows its whole
    # square, 16 units to the advance's 13.
    lengths = sorted(length for _, length in runs)
    advance = lengths[len(lengths) // 2]
    text = ""
    for (r, g, b), length in runs:
        grey = max(r, g, b)
        character = chr((grey - FIRST_GREY) // GREY_STEP + 32) if grey >= FIRST_GREY else "?"
        text += character * max(1, round(length / advance))
    colours = {(r > 0, g > 0) for (r, g, b), _ in runs}
    green = {frozenset({(False, True)}): True, frozenset({(True, False)}): False}
    return text, green.get(frozenset(colours))


def coded_data(port):
    data = world_data(port)
    data.update({"Font.bmp": CODED_FONT, "MenuTex.bmp": BLACK_MENU})
    return data


def wait_line(run, text, green, timeout=30):
    """Screenshots until the day's line says text in the colour given."""
    seen = []

    def says():
        seen[:] = [day_line(run.screenshot())]
        return seen[0] == (text, green)

    wait_until("the day's line to say %r in %s" % (text, "green" if green else "red"), says,
               timeout, seen=lambda: "%r, %s" % (seen[0][0], "green" if seen[0][1] else "red"),
               gone=run.why_ended)


def press(run, *keys):
    for key in keys:
        run.hold_key(key)


IDLE = "Pit of the Day"
LOADING = "Pit of the Day  Loading"
OFFLINE = "Pit of the Day  Offline"


class DayLineSays(unittest.TestCase):
    # The server the line meets, what it says in turn once chosen, and what
    # it says when the cursor moves on: a listener that takes the request
    # and never answers (left while it loads, or waited on until the game
    # gives up), and a port nobody listens on.
    CASES = [
        ("a listener that never answers, left", HangingListener, [LOADING], IDLE),
        ("a listener that never answers, waited on", HangingListener, [LOADING, OFFLINE],
         OFFLINE),
        ("a closed port", None, [OFFLINE], OFFLINE),
    ]

    def test_the_line_says_what_its_ask_came_to(self):
        for name, listen, said, left in self.CASES:
            with self.subTest(name):
                listener = listen() if listen else None
                port = listener.port if listener else free_port()
                try:
                    self.check_line(port, said, left, listener)
                finally:
                    if listener:
                        listener.close()

    def check_line(self, port, said, left, listener):
        with CubewellRun(data=coded_data(port)) as run:
            run.wait_for_window()
            # New Game under the cursor: the day's line is red.
            wait_line(run, IDLE, False)
            press(run, "Up")
            wait_line(run, IDLE, True)
            press(run, "Return")
            wait_line(run, said[0], True)
            if listener:
                # Still asking, still drawing: the request hangs at the listener.
                wait_until("the ask to reach the listener",
                           lambda: listener.got(b"GET /v1/daily"), 30, gone=run.why_ended)
                run.wait_frames(10)
                self.assertEqual(day_line(run.screenshot()), (said[0], True))
            for text in said[1:]:
                wait_line(run, text, True, timeout=60)
            press(run, "Down")
            wait_line(run, left, False)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


class GatedProxy:
    """A loopback listener in front of a server: each connection it takes is
    passed on to the server, both ways, only once the gate is opened."""

    def __init__(self, target_port):
        self.target = target_port
        self.gate = threading.Event()
        self.lock = threading.Lock()
        self.accepted = 0
        self.answers = 0  # connections on which the server's bytes came back
        self.asked = b""  # what the program sent
        self.sockets = []
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.accepted += 1
                self.sockets.append(client)
            threading.Thread(target=self._pass_on, args=(client,), daemon=True).start()

    def _pass_on(self, client):
        self.gate.wait()
        try:
            server = socket.create_connection(("127.0.0.1", self.target))
        except OSError:
            client.close()
            return
        with self.lock:
            self.sockets.append(server)
        threading.Thread(target=self._pump, args=(client, server, False), daemon=True).start()
        self._pump(server, client, True)

    def _pump(self, source, sink, answer):
        counted = False
        while True:
            try:
                chunk = source.recv(65536)
                if not chunk:
                    break
                sink.sendall(chunk)
            except OSError:
                break
            with self.lock:
                if not answer:
                    self.asked += chunk
                elif not counted:
                    counted = True
                    self.answers += 1
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def asks(self, request):
        with self.lock:
            return self.asked.count(request)

    def close(self):
        self.gate.set()
        self.listener.close()
        with self.lock:
            for s in self.sockets:
                s.close()


class LateDayPit(unittest.TestCase):
    # Frames drawn after the late pit arrived, each one a chance for the
    # program to start its game.
    FRAMES_AFTER = 30

    def test_a_pit_that_arrives_after_the_cursor_moved_on_starts_nothing(self):
        with WorldServer(today=TODAY, args=DAY_ARGS) as server:
            proxy = GatedProxy(server.port)
            self.addCleanup(proxy.close)
            with CubewellRun(data=world_data(proxy.port)) as run:
                run.wait_for_window()
                wait_screen(run, menu_shown)
                press(run, "Up", "Return")
                wait_until("the pit to be asked for", lambda: proxy.accepted, 30,
                           gone=run.why_ended)
                press(run, "Down")
                proxy.gate.set()
                wait_until("the pit to reach the program", lambda: proxy.answers, 30,
                           gone=run.why_ended)
                run.wait_frames(self.FRAMES_AFTER)
                self.assertTrue(menu_shown(run.screenshot()), "a game started from a pit given up")
                # Back on its line, the pit given up still starts nothing ...
                press(run, "Up")
                run.wait_frames(self.FRAMES_AFTER)
                self.assertTrue(menu_shown(run.screenshot()),
                                "a game started when the cursor came back to the line")
                # ... until it is chosen again, and asked for again.
                press(run, "Return")
                wait_screen(run, playing)
                self.assertEqual(proxy.asks(b"GET /v1/daily"), 2, "the pit is asked for again")
                run.close_window()
                self.assertEqual(run.wait_exit(), 0)


PAD_NAME = "cc"


def lit_columns(shot, row):
    """The columns of a table's row that hold text: green, or yellow where
    the pad's chosen place stands."""
    x0, y0, width, height = row_box(row)
    return sorted({x for x in range(x0, x0 + width) for y in range(y0, y0 + height)
                   if shot.pixel(x, y)[1] > 150 and shot.pixel(x, y)[2] < 80})


def shows_own_row(world, local, row):
    """Whether the world table's row shows the local row's name and score,
    pixel for pixel after the place, and the " (you)" mark after them."""
    local_cols, world_cols = lit_columns(local, row), lit_columns(world, row)
    if not local_cols or not world_cols:
        return False
    end = local_cols[-1] + 1
    same = row_pixels(world, row, AFTER_PLACE, end) == row_pixels(local, row, AFTER_PLACE, end)
    return same and any(x > end + 4 for x in world_cols)


class WholeDayByPad(unittest.TestCase):
    def test_the_day_started_played_named_and_looked_up_with_the_pad_alone(self):
        with WorldServer(today=TODAY, args=DAY_ARGS) as server, \
                CubewellRun(data=world_data(server.port), pads=1) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            pad = run.pad(0)
            pad.press("dpup")                      # New Game -> Pit of the Day
            pad.press("a")
            wait_screen(run, playing)
            shots = []

            def ended():
                pad.press("a")                     # drop
                shots[:] = [run.screenshot()]
                return name_entry_shown(shots[0]) or high_scores_shown(shots[0])

            wait_until("the day's game to end", ended, 180, gone=run.why_ended)
            self.assertTrue(name_entry_shown(shots[0]), "the day's game entered the table")
            # A drop pressed as the game ended may have added a letter: B
            # takes back what there is. Up twice from a is c; A adds it, and
            # the letter stays c for the next A; Start enters the name.
            for _ in range(3):
                pad.press("b")
            pad.press("dpup")
            pad.press("dpup")
            pad.press("a")
            pad.press("a")
            pad.press("start")
            local = wait_screen(run, high_scores_shown)
            (name, score), = local_scores(run)
            self.assertEqual(name, PAD_NAME)
            entries = wait_until("the server's day table to hold %s" % PAD_NAME,
                                 lambda: named(daily_table(server), PAD_NAME), 60,
                                 gone=run.why_ended)
            self.assertEqual([e["score"] for e in entries], [score])
            # Y: today's world table shows the entry as the player's.
            pad.press("y")
            wait_until("the world table", lambda: world_table_shown(run.screenshot()), 30,
                       gone=run.why_ended)
            wait_until("the world table's first row to show the local one's, as the player's",
                       lambda: shows_own_row(run.screenshot(), local, 0), 60, gone=run.why_ended)
            # A, on the pad's place (the first): the server's replay of the
            # game plays to its end, and the world table comes back.
            pad.press("a")
            wait_screen(run, playing, timeout=60)
            back = wait_screen(run, high_scores_shown, timeout=180)
            self.assertTrue(world_table_shown(back), "the replay ends on the world table")
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
