"""Start-up and shut-down of the real program: greeting, log, window size,
close button, resize, and the fatal start-up failures."""

import datetime
import re
import unittest

from harness import CubewellRun, wait_until

GREETING = ("Welcome to Cubewell\n"
            "-------------------\n"
            "To not use fullscreen use --nofullscreen flag\n"
            "If you have errors please try this first\n")
FATAL_TAIL = "Quitting with error code 1"
BANNER = re.compile(r"Logging Started at : (\d\d)/(\d\d)/(\d{4}) (\d\d):(\d\d):(\d\d)\n"
                    r"\*\t\*\t\*\t\n")


def is_dark(rgb):
    return max(rgb) < 8


class GreetingAndLog(unittest.TestCase):
    def test_greeting_option_and_fresh_log(self):
        stale = "an old run's log\n" * 500
        before = datetime.datetime.now().replace(microsecond=0)
        with CubewellRun(args=["--nofullscreen", "--nofullscreen"],
                         files={"log.txt": stale}) as run:
            run.wait_for_window()
            run.wait_for_frames()
            after = datetime.datetime.now()
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
            with open(run.path("log.txt")) as f:
                log = f.read()
        self.assertTrue(run.stdout.startswith(GREETING + "No fullscreen\nNo fullscreen\n"),
                        run.stdout)
        self.assertNotIn("an old run", log)
        match = BANNER.match(log)
        self.assertIsNotNone(match, repr(log[:120]))
        month, day, year, hour, minute, second = map(int, match.groups())
        started = datetime.datetime(year, month, day, hour, minute, second)
        self.assertLessEqual(before - datetime.timedelta(seconds=1), started)
        self.assertLessEqual(started, after)

    def test_other_arguments_are_ignored_and_fullscreen_starts(self):
        with CubewellRun(args=["--NOFULLSCREEN", "-nofullscreen", "--nofullscreenx"]) as run:
            run.wait_for_window()
            run.wait_for_frames()
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(run.stdout.split("\n")[:4], GREETING.split("\n")[:4])
        self.assertNotIn("No fullscreen", run.stdout)

    def test_log_that_cannot_be_created_does_not_stop_the_program(self):
        # A directory named log.txt cannot be opened for writing.
        with CubewellRun(files={"log.txt/keep": ""}) as run:
            run.wait_for_window()
            run.wait_for_frames()
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertTrue(run.stdout.startswith(GREETING), run.stdout)


class WindowSize(unittest.TestCase):
    CASES = [
        ("two lines", "1024\n768\n", (1024, 768)),
        ("words after the number", "800 blah\n600\n", (800, 600)),
        ("missing file", None, (640, 480)),
        ("zero width", "0\n768\n", (640, 480)),
    ]

    def test_res_dat_sets_the_window(self):
        for name, contents, size in self.CASES:
            with self.subTest(name):
                with CubewellRun(data={"res.dat": contents}) as run:
                    run.wait_for_window()
                    self.assertEqual(run.geometry()[2:], size)
                    run.close_window()
                    self.assertEqual(run.wait_exit(), 0)


class Ending(unittest.TestCase):
    def test_close_button_ends_with_status_zero(self):
        with CubewellRun() as run:
            run.wait_for_window()
            run.wait_for_frames()
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(run.stderr, "")

    def test_lost_display_ends_with_status_one(self):
        with CubewellRun() as run:
            run.wait_for_window()
            run.wait_for_frames()
            run.xvfb.stop()
            run.xvfb = None
            self.assertEqual(run.wait_exit(), 1)
        self.assertTrue(run.stderr.endswith("Quitting with error code 1"),
                        repr(run.stderr[-200:]))
        self.assertTrue(run.stdout.startswith(GREETING), run.stdout)

    def test_resize_keeps_running_and_drawing(self):
        with CubewellRun(data={"res.dat": "640\n480\n"}) as run:
            run.wait_for_window()
            shot = run.wait_for_frames()
            self.assertTrue(is_dark(shot.pixel(450, 690)), "outside the window at first")
            run.resize(900, 700)
            wait_until("the window at 900 x 700", lambda: run.geometry()[2:] == (900, 700), 20,
                       seen=lambda: "%d x %d" % run.geometry()[2:], gone=run.why_ended)
            run.wait_frames()
            self.assertTrue(run.running(), run.stderr)
            # Below the old 480 rows, in the middle, the menu's background
            # now reaches: the overlay is stretched over the new window.
            shot = run.wait_for_pixel(450, 690, lambda rgb: not is_dark(rgb))
            self.assertFalse(is_dark(shot.pixel(450, 690)))
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)


class FatalStart(unittest.TestCase):
    def check_fatal(self, run, message):
        self.assertEqual(run.wait_exit(), 1)
        self.assertTrue(run.stdout.startswith(GREETING), run.stdout)
        self.assertTrue(run.stderr.endswith(FATAL_TAIL), repr(run.stderr[-200:]))
        self.assertIn(message, run.stderr)

    def test_no_display(self):
        with CubewellRun(display=False) as run:
            self.check_fatal(run, "Video initialization failed: ")

    def test_named_video_driver_that_cannot_start(self):
        with CubewellRun(env={"SDL_VIDEODRIVER": "nosuchdriver"}) as run:
            self.check_fatal(run, "Video initialization failed: ")

    def test_no_audio_device(self):
        with CubewellRun(env={"SDL_AUDIODRIVER": "nosuchdriver"}) as run:
            self.check_fatal(run, "Sound initialization failed: ")


if __name__ == "__main__":
    unittest.main()
