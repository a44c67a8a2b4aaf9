"""Damaged, endless or linked data files as a careless player, a failing disk
or a hostile file leave them: the program starts at once, shows what it can
and saves without harm."""

import os
import re
import stat
import subprocess
import tempfile
import unittest

from harness import CubewellRun
from test_screens import high_scores_shown, is_green, menu_shown, press, wait_screen

TO_QUIT = ["Down"] * 10 + ["Return"]
TO_HIGH_SCORES = ["Down"] * 8 + ["Return"]
SETTINGS = "4\n4\n11\n3\n1\n1\n1\n"
# From "New Game", Width one up, then Quit: what the quit saves.
WIDER_THEN_QUIT = ["Down", "Right"] + ["Down"] * 9 + ["Return"]
WIDER = "4\n5\n11\n3\n1\n1\n1\n"


def font_claiming(width, height):
    """The shipped Font.bmp with its header's width and height replaced."""
    with open(os.path.join(os.environ.get("CUBEWELL_SOURCE", "../.."), "data", "Font.bmp"),
              "rb") as f:
        picture = bytearray(f.read())
    picture[18:22] = width.to_bytes(4, "little")
    picture[22:26] = height.to_bytes(4, "little")
    return bytes(picture)


def dead_pid():
    """The number of a process that has ended."""
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


class HugePicture(unittest.TestCase):
    # The documented path of a picture that cannot be loaded.
    FONT_REFUSED = ("Flipping Font.bmp\n"
                    "Converting Font.bmp\n"
                    "0 -- Error no. for getting texture\n"
                    "Flipping MenuTex.bmp\n")
    # A generous limit: a normal start stays far below it, while loading the
    # header's claim took gigabytes. AddressSanitizer keeps up to 256 MB of
    # freed memory in its quarantine by design; a build with it gets that on top.
    PEAK_MB = 300
    QUARANTINE_MB = 256

    def peak_limit_mb(self):
        linked = subprocess.run(["ldd", os.environ["CUBEWELL_BIN"]], capture_output=True,
                                text=True).stdout
        return self.PEAK_MB + (self.QUARANTINE_MB if "libasan" in linked else 0)

    def test_a_header_claiming_46341_squared_is_refused_at_once(self):
        with CubewellRun(data={"Font.bmp": font_claiming(46341, 46341)}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            peak = run.peak_memory_mb()
            run.close_window()
            self.assertEqual(run.wait_exit(), 0, run.stderr)
            with open(run.path("log.txt")) as f:
                log = f.read()
        self.assertLess(peak, self.peak_limit_mb())
        self.assertIn(self.FONT_REFUSED, log)


class PictureNoFile(unittest.TestCase):
    """Font.bmp a link to something that is no regular file: the program
    starts without waiting for it and goes on without the font."""

    def test_a_pipe_or_a_directory_is_refused_without_waiting(self):
        with open(os.path.join(os.environ.get("CUBEWELL_SOURCE", "../.."), "data",
                               "Font.bmp"), "rb") as f:
            valid_start = f.read(4096)
        for case in ("a pipe nobody writes to", "a pipe holding a valid header", "a directory"):
            with self.subTest(case), tempfile.TemporaryDirectory() as place:
                target = os.path.join(place, "Font.bmp")
                writer = None
                if case == "a directory":
                    os.mkdir(target)
                else:
                    os.mkfifo(target)
                if case == "a pipe holding a valid header":
                    # Read and write at once: the open does not wait for a reader.
                    writer = os.open(target, os.O_RDWR | os.O_NONBLOCK)
                    os.write(writer, valid_start)
                try:
                    with CubewellRun(links={"data/Font.bmp": target}) as run:
                        run.wait_for_window()
                        wait_screen(run, menu_shown)
                        run.close_window()
                        self.assertEqual(run.wait_exit(), 0, run.stderr)
                        with open(run.path("log.txt")) as f:
                            log = f.read()
                finally:
                    if writer is not None:
                        os.close(writer)
                self.assertIn(HugePicture.FONT_REFUSED, log)


class EndlessDataFile(unittest.TestCase):
    CASES = [
        ("HiScores.dat", "/dev/zero"),
        ("settings.dat", "/dev/full"),
        ("res.dat", "/dev/zero"),
    ]

    def test_start_and_quit_as_if_the_file_were_empty(self):
        for name, device in self.CASES:
            with self.subTest(name):
                with CubewellRun(data={"settings.dat": SETTINGS},
                                 links={"data/" + name: device}) as run:
                    run.wait_for_window()
                    wait_screen(run, menu_shown)
                    if name == "res.dat":
                        self.assertEqual(run.geometry()[2:], (640, 480))
                    press(run, *TO_QUIT)
                    self.assertEqual(run.wait_exit(), 0, run.stderr)
                    settings = run.path("data/settings.dat")
                    if name == "settings.dat":
                        # A save never replaces a device: the link stays.
                        self.assertEqual(os.readlink(settings), device)
                        self.assertIn("Error saving settings file\n", run.stdout)
                    else:
                        with open(settings) as f:
                            self.assertEqual(f.read(), SETTINGS)
                self.assertTrue(stat.S_ISCHR(os.stat(device).st_mode))


class PipeDataFile(unittest.TestCase):
    """A data file that is a pipe, with no writer or with one that never
    writes: the program starts without waiting for it, as if it were empty."""

    def test_start_without_waiting_for_a_pipe(self):
        for name in ("HiScores.dat", "settings.dat", "res.dat", "controls.txt"):
            for writer_case in ("no writer", "a silent writer"):
                with self.subTest(name=name, writer=writer_case), \
                        tempfile.TemporaryDirectory() as place:
                    target = os.path.join(place, name)
                    os.mkfifo(target)
                    writer = None
                    if writer_case == "a silent writer":
                        writer = os.open(target, os.O_RDWR | os.O_NONBLOCK)
                    try:
                        with CubewellRun(links={"data/" + name: target}) as run:
                            run.wait_for_window()
                            wait_screen(run, menu_shown)
                            if name == "res.dat":
                                self.assertEqual(run.geometry()[2:], (640, 480))
                            run.close_window()
                            self.assertEqual(run.wait_exit(), 0, run.stderr)
                    finally:
                        if writer is not None:
                            os.close(writer)


class NameBytes(unittest.TestCase):
    # Row 1 of the table, "1)<name>   500", from its first character on.
    ROW = (10, 30, 300, 16)

    def row_pixels(self, name):
        table = b"500\n" + name + b"\n" + b"0\n\n" * 9
        with CubewellRun(data={"HiScores.dat": table}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, *TO_HIGH_SCORES)
            shot = wait_screen(run, high_scores_shown)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0, run.stderr)
        x, y, width, height = self.ROW
        return [shot.pixel(x + dx, y + dy) for dy in range(height) for dx in range(width)]

    def test_a_name_with_control_and_high_bytes_shows_like_its_printable_part(self):
        clean = self.row_pixels(b"AB")
        self.assertTrue(any(is_green(rgb) for rgb in clean))
        damaged = self.row_pixels(b"A\x1f\x07\xe9B")
        self.assertTrue(damaged == clean, "the row, score included, reads as 1)AB   500")


class SavedFiles(unittest.TestCase):
    def test_leftover_temporary_files_of_earlier_runs_are_removed(self):
        leftovers = ["settings.dat.tmp",  # the name earlier versions used
                     "settings.dat.%d-0.tmp" % dead_pid()]
        kept = "HiScores.dat.%d-0.tmp" % dead_pid()  # another file's
        files = {"data/" + name: "half a save" for name in leftovers + [kept]}
        with CubewellRun(data={"settings.dat": SETTINGS}, files=files) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, *WIDER_THEN_QUIT)
            self.assertEqual(run.wait_exit(), 0, run.stderr)
            left = sorted(os.listdir(run.path("data")))
            with open(run.path("data/settings.dat")) as f:
                saved = f.read()
        self.assertEqual(saved, WIDER)
        self.assertEqual([n for n in left if n.endswith(".tmp")], [kept])

    def test_a_directory_at_a_temporary_name_is_passed_over(self):
        # The names this run's saves would try first, taken by directories
        # that no clean-up may remove: the save must make a name of its own
        # rather than open one that is already there.
        with CubewellRun(data={"settings.dat": SETTINGS}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            taken = ["settings.dat.%d-%d.tmp" % (run.process.pid, n) for n in range(5)]
            for name in taken:
                os.mkdir(run.path("data/" + name))
            press(run, *WIDER_THEN_QUIT)
            self.assertEqual(run.wait_exit(), 0, run.stderr)
            with open(run.path("data/settings.dat")) as f:
                saved = f.read()
            left = sorted(n for n in os.listdir(run.path("data")) if n.endswith(".tmp"))
        self.assertNotIn("Error saving settings file", run.stdout)
        self.assertEqual(saved, WIDER)
        self.assertEqual(left, sorted(taken))

    def test_a_save_through_a_link_replaces_the_linked_file_and_keeps_the_link(self):
        files = {"shared/settings.dat": SETTINGS}
        with CubewellRun(files=files, links={"data/settings.dat": "../shared/settings.dat"}) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, *WIDER_THEN_QUIT)
            self.assertEqual(run.wait_exit(), 0, run.stderr)
            link = run.path("data/settings.dat")
            link = os.readlink(link) if os.path.islink(link) else "no link"
            with open(run.path("shared/settings.dat")) as f:
                saved = f.read()
            temporary = [n for d in ("data", "shared") for n in os.listdir(run.path(d))
                         if re.search(r"\.tmp$", n)]
        self.assertEqual(link, "../shared/settings.dat")
        self.assertEqual(saved, WIDER)
        self.assertEqual(temporary, [])


if __name__ == "__main__":
    unittest.main()
