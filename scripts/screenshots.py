"""Makes the pictures in docs/screenshots/ with the game itself: the real
program, built in build/, runs under an X server of its own (Xvfb, 640 x 480,
no sound device) in a window (--nofullscreen), and is walked through four
screens:

    play.png         a game in play: settled layers, the falling piece and
                     the drop guide (a committed replay, watched)
    menu.png         the menu
    high-scores.png  the high score table, with names
    help.png         the help page that lists the keys

    python3 scripts/screenshots.py [--build DIR] [--out DIR]

from the project root, after a build with the tests (sh scripts/run_tests.sh,
or cmake -S . -B build && cmake --build build). It writes --out (default
docs/screenshots) and prints each file. Run it and commit the pictures
whenever what these screens show changes.

Every picture comes from the same state every time: the game watches the
start of tests/replays/simple_5x4x8_level2.cwr, the table and the settings
are the fixed ones below, and the game's wall clock stands still
(libfaketime), since the menu stands over a piece drawn from a generator
seeded by it. Nothing waits a number of seconds: the game in play is the
replay's last picture, held until the menu follows, and every other picture
is taken once its screen shows and two screenshots in a row agree (the
harness's waits, in tests/program/harness.py). The PNG files are written here, with zlib and no
time stamp, so that two runs on the same machine give the same bytes. Another
machine's Mesa may round a few pixels differently.
"""

import argparse
import glob
import os
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "program"))

from harness import CubewellRun, HarnessError, wait_until  # noqa: E402
from replay_bytes import HEADER, steps as replay_steps  # noqa: E402
from test_screens import high_scores_shown, menu_shown, playing, press  # noqa: E402

WIDTH, HEIGHT = 640, 480

# The game shown in play: the first PLAY_STEPS steps of a pinned game (a 5 x 4
# x 8 pit, the Simple set, the drop guide on), where cubes have settled up to
# the middle of the pit and a piece is on its way down.
REPLAY = os.path.join(ROOT, "tests", "replays", "simple_5x4x8_level2.cwr")
PLAY_STEPS = 43
# The watched game's last picture stays while the replay's last step lasts
# and 1.5 s more. The step added at the cut holds it long enough for several
# screenshots even on a busy machine.
HOLD_MS = 4000

# The high score table in the file's own form: twenty lines, a score and then
# a name for each place, best first.
HIGH_SCORES = "".join("%d\n%s\n" % entry for entry in [
    (1460, "Mira"), (1210, "Tobin"), (980, "Aster"), (875, "Quill"), (640, "Juno"),
    (512, "Pike"), (388, "Wren"), (240, "Oskar"), (162, "Lumi"), (75, "Bea")])
# The menu's settings: height, width, depth, level, block set, sound, guide.
SETTINGS = "5\n5\n12\n3\n2\n1\n1\n"


# The game seeds its pieces from the clock, and the menu stands over a pit
# that holds the first of them: the clock is held at one time for the game
# (libfaketime; its own frame clock, a monotonic one, runs on).
FAKETIME = "2026-12-17 12:00:00"


class StillClockRun(CubewellRun):
    """A run of the game whose wall clock stands still."""

    def program_environment(self):
        env = super().program_environment()
        found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
        if not found:
            raise HarnessError("libfaketime is missing: sh scripts/install_packages.sh test")
        env["LD_PRELOAD"] = " ".join(filter(None, [env.get("LD_PRELOAD"), found[0]]))
        env["FAKETIME"] = FAKETIME
        env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        return env


def help_shown(shot):
    # The background picture covers the whole window, left and right of the
    # menu's column too.
    return all(b > 35 and b > r + 15 for r, _, b in (shot.pixel(40, 20), shot.pixel(600, 20)))


# ---- the replay, cut ---------------------------------------------------------


def _number_bytes(value):
    out = bytearray()
    while value >= 0x80:
        out.append(value & 0x7F | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def cut_replay(data, steps, hold_ms):
    """The replay's first `steps` steps, then one of hold_ms with the same
    keys: watched, it plays the game up to the cut and holds that picture
    (the last step's fall is never shown). The header's step count follows;
    its score and fingerprint stay the whole game's, which watching does not
    read."""
    if data[:4] != b"CWRP":
        raise ValueError("not a replay")
    count = struct.unpack_from("<I", data, HEADER - 4)[0]
    if steps >= count:
        raise ValueError("the replay has only %d steps" % count)
    at = list(replay_steps(data))[steps - 1][1] if steps > 0 else HEADER
    closing = _number_bytes(hold_ms << 2)  # kind 0: the same keys for hold_ms
    return data[:HEADER - 4] + struct.pack("<I", steps + 1) + data[HEADER:at] + closing


# ---- PNG ---------------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def png_bytes(width, height, rgb):
    """An 8-bit RGB PNG: no time, no text, no filter, nothing but the pixels,
    so the same pixels give the same bytes."""
    row = width * 3
    raw = b"".join(b"\x00" + rgb[y * row:(y + 1) * row] for y in range(height))
    return (PNG_SIGNATURE
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def read_png(data):
    """(width, height, rgb) of a PNG as png_bytes writes them."""
    if data[:8] != PNG_SIGNATURE:
        raise ValueError("not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height = header[:2]
    if header[2:] != (8, 2, 0, 0, 0):
        raise ValueError("not an 8-bit RGB PNG without interlace")
    raw = zlib.decompress(idat)
    row = width * 3
    if len(raw) != height * (row + 1) or any(raw[y * (row + 1)] for y in range(height)):
        raise ValueError("rows with filters, or the wrong size")
    return width, height, b"".join(raw[y * (row + 1) + 1:(y + 1) * (row + 1)]
                                   for y in range(height))


# ---- the run -----------------------------------------------------------------

class Window:
    """The window's pixels alone, cut from a screenshot of the screen."""

    def __init__(self, shot):
        self.shot = shot
        left, top = shot.origin
        rows = []
        for y in range(top, top + HEIGHT):
            start = (y * shot.width + left) * 3
            rows.append(bytes(shot.rgb[start:start + WIDTH * 3]))
        self.rgb = b"".join(rows)

    def pixel(self, x, y):
        return self.shot.pixel(x, y)

    def region_colours(self, x, y, width, height):
        return self.shot.region_colours(x, y, width, height)


def _window(run):
    return Window(run.screenshot())


def steady(run, shown, what):
    """Screenshots until shown() holds and two in a row are the same."""
    last = []

    def settled():
        window = _window(run)
        same = shown(window) and last and last[0].rgb == window.rgb
        last[:] = [window]
        return window if same else None

    return wait_until(what, settled, 30, seen=lambda: "a picture still changing, or another "
                      "screen", gone=run.why_ended)


def held_play_picture(run):
    """Watches the cut replay to its end and returns its last picture, which
    stays until the menu follows: the last picture of play seen before the
    menu, seen at least twice, so that it is the held one."""
    seen = {"last": None, "times": 0}

    def menu_after_play():
        window = _window(run)
        if playing(window):
            if seen["last"] is not None and seen["last"].rgb == window.rgb:
                seen["times"] += 1
            else:
                seen["last"], seen["times"] = window, 1
            return None
        return menu_shown(window) and seen["last"] is not None

    wait_until("the watched replay to end in the menu", menu_after_play, 300,
               seen=lambda: "play seen: %s" % (seen["last"] is not None), gone=run.why_ended)
    if seen["times"] < 2:
        raise HarnessError("the replay's last picture was seen only once before the menu; "
                           "raise HOLD_MS or CUBEWELL_TEST_TIME_FACTOR")
    return seen["last"]


def capture():
    """The four pictures, as (file name, Window) in the order taken. Needs
    CUBEWELL_BIN and CUBEWELL_PROBE (main sets them from --build)."""
    with open(REPLAY, "rb") as f:
        replay = cut_replay(f.read(), PLAY_STEPS, HOLD_MS)
    data = {"res.dat": "%d\n%d\n" % (WIDTH, HEIGHT), "settings.dat": SETTINGS,
            "HiScores.dat": HIGH_SCORES}
    with StillClockRun(args=["--nofullscreen", "--replay", "shown.cwr"], data=data,
                     files={"shown.cwr": replay}, screen="%dx%dx24" % (WIDTH, HEIGHT)) as run:
        run.wait_for_window()
        if run.geometry() != (0, 0, WIDTH, HEIGHT):
            raise HarnessError("the window is at %r, not the whole screen" % (run.geometry(),))
        pictures = [("play.png", held_play_picture(run))]
        pictures.append(("menu.png", steady(run, menu_shown, "the menu")))
        press(run, *["Down"] * 8, "Return")  # "High Scores", the ninth line
        pictures.append(("high-scores.png", steady(run, high_scores_shown, "the table")))
        # Down past the last line stops on "Quit"; "Help" is the line above.
        press(run, "Escape", *["Down"] * 10, "Up", "Return", "Right")
        pictures.append(("help.png", steady(run, help_shown, "help page 2, the keys")))
        press(run, "space", "Escape")
        run.close_window()
        run.wait_exit()
    return pictures


def write_atomically(path, data):
    scratch = "%s.%d.tmp" % (path, os.getpid())
    with open(scratch, "wb") as f:
        f.write(data)
    os.replace(scratch, path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="the build directory (default: build/)")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"),
                        help="where the PNG files go (default: docs/screenshots/)")
    args = parser.parse_args(argv)
    build = os.path.abspath(args.build)
    os.environ.setdefault("CUBEWELL_BIN", os.path.join(build, "cubewell"))
    os.environ.setdefault("CUBEWELL_PROBE",
                          os.path.join(build, "tests", "libfirst_swap_probe.so"))
    for name in ("CUBEWELL_BIN", "CUBEWELL_PROBE"):
        if not os.path.isfile(os.environ[name]):
            sys.exit("screenshots.py: %s is missing; build the game with its tests first"
                     % os.environ[name])
    os.makedirs(args.out, exist_ok=True)
    for name, window in capture():
        path = os.path.join(args.out, name)
        write_atomically(path, png_bytes(WIDTH, HEIGHT, window.rgb))
        print(path)


if __name__ == "__main__":
    main()
