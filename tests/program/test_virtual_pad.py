"""The virtual game controller the program tests play with (virtual_pad.c,
driven through harness.VirtualPad), proved on pad_echo, a small SDL 1.2
program that writes out every joystick event and state change it sees: what
a test presses is what an SDL 1.2 program gets, in both of sdl12-compat's
layouts, with a pad plugged in late, one pulled out while held, and two."""

import os
import unittest

from harness import (PAD_AXES, PAD_BUTTONS, CubewellRun, HarnessError, KEY_FRAMES,
                     wait_until)

DEADLINE = 30
# SDL 1.2's view of a pad in each layout: axes and buttons.
PLAIN = {"name": "plain", "env": {"SDL12COMPAT_USE_GAME_CONTROLLERS": None},
         "shape": "6|15|0"}
CONTROLLER = {"name": "controller", "env": {"SDL12COMPAT_USE_GAME_CONTROLLERS": "1"},
              "shape": "7|22|0"}
LAYOUTS = (PLAIN, CONTROLLER)

# Each axis pushed to a value and let go: (axis, value pushed, what SDL 1.2
# reports at the push and at rest, in the plain layout, then the controller's).
# A trigger's rest is the bottom of the plain axis, and 0 for a controller;
# pulled to 10000 of 32767, it stands at -12767 of the plain axis's -32768 to
# 32767, which SDL2 gives a controller as 10000 again.
AXIS_MOVES = (
    ("leftx", -32768, (-32768, 0), (-32768, 0)),
    ("lefty", 32767, (32767, 0), (32767, 0)),
    ("rightx", 12345, (12345, 0), (12345, 0)),
    ("righty", -20000, (-20000, 0), (-20000, 0)),
    ("lefttrigger", 32767, (32767, -32768), (32767, 0)),
    ("righttrigger", 10000, (-12767, -32768), (10000, 0)),
)


def echo_run(layout, pads=1, args=()):
    binary = os.environ.get("CUBEWELL_PAD_ECHO")
    if not binary:
        raise HarnessError("CUBEWELL_PAD_ECHO is not set: run the program tests through ctest")
    return CubewellRun(command=[binary], args=list(args), pads=pads, env=layout["env"])


class Echo:
    """pad_echo's output, read from a mark on."""

    def __init__(self, test, run):
        self.test = test
        self.run = run
        self.mark = 0

    def since_mark(self):
        return self.run.stdout.splitlines()[self.mark:]

    def expect(self, expected, what=None, in_any_order=False):
        """Waits until pad_echo has written as many lines since the mark as
        expected, lets it draw two more frames (in which a line too many
        would come), checks the lines and moves the mark past them."""
        wait_until("pad_echo to write %d lines" % len(expected),
                   lambda: len(self.since_mark()) >= len(expected), DEADLINE,
                   gone=self.run.why_ended,
                   seen=lambda: "%r, where %r was expected" % (self.since_mark(), expected))
        self.run.wait_frames()
        lines = self.since_mark()
        if in_any_order:
            lines, expected = sorted(lines), sorted(expected)
        self.test.assertEqual(lines, expected, what)
        self.mark += len(lines)


def rest_lines(layout, pad):
    """What pad_echo finds on a pad at rest once it has opened it: the plain
    axes start from 0, where the triggers do not rest."""
    return [] if layout is CONTROLLER else ["state axis %d 4 -32768" % pad,
                                            "state axis %d 5 -32768" % pad]


def opened_lines(layout, pads):
    """What pad_echo writes when it finds pads 0 .. pads-1, at rest."""
    return (["joysticks %d" % pads] +
            ["open %d Cubewell virtual pad %d|%s" % (slot, slot, layout["shape"])
             for slot in range(pads)] +
            [line for slot in range(pads) for line in rest_lines(layout, slot)])


def started(test, run, layout, pads):
    """Waits for pad_echo's window and for it to open the pads at rest;
    returns its output, marked past that."""
    run.wait_for_window()
    echo = Echo(test, run)
    echo.expect(opened_lines(layout, pads), "pads at the start")
    return echo


def button_lines(layout, pad, button, down):
    """What pad_echo writes for a button going down or up: an event in the
    plain layout (sdl12-compat sends none in the controller's), and the
    state it polls in both."""
    event = ["event button %d %d %s" % (pad, button, "down" if down else "up")]
    return (event if layout is PLAIN else []) + ["state button %d %d %d" % (pad, button, down)]


def axis_lines(layout, pad, axis, value):
    event = ["event axis %d %d %d" % (pad, axis, value)]
    return (event if layout is PLAIN else []) + ["state axis %d %d %d" % (pad, axis, value)]


class VirtualPadTest(unittest.TestCase):
    def test_every_button_and_axis_reaches_the_program_once_in_both_layouts(self):
        for layout in LAYOUTS:
            with self.subTest(layout=layout["name"]), echo_run(layout) as run:
                echo = started(self, run, layout, 1)
                pad = run.pad(0)
                for index, button in enumerate(PAD_BUTTONS):
                    pad.press(button)
                    echo.expect(button_lines(layout, 0, index, True) +
                                button_lines(layout, 0, index, False), button)
                for axis, value, plain, controller in AXIS_MOVES:
                    pushed, rest = plain if layout is PLAIN else controller
                    index = PAD_AXES.index(axis)
                    pad.push_stick(axis, value)
                    pad.center(axis)
                    echo.expect(axis_lines(layout, 0, index, pushed) +
                                axis_lines(layout, 0, index, rest), axis)

    def test_a_held_button_stays_down_until_released(self):
        with echo_run(PLAIN) as run:
            echo = started(self, run, PLAIN, 1)
            pad = run.pad(0)
            pad.hold("leftshoulder")
            run.wait_frames(3 * KEY_FRAMES)
            echo.expect(button_lines(PLAIN, 0, 9, True))
            pad.release("leftshoulder")
            echo.expect(button_lines(PLAIN, 0, 9, False))

    def test_a_pad_plugged_in_after_the_start_is_found_when_the_program_scans_again(self):
        for layout in LAYOUTS:
            with self.subTest(layout=layout["name"]), echo_run(layout, pads=0) as run:
                echo = started(self, run, layout, 0)
                run.pad(0).attach()
                echo.expect(opened_lines(layout, 1), "the pad plugged in")
                run.pad(0).press("start")
                echo.expect(button_lines(layout, 0, 6, True) + button_lines(layout, 0, 6, False))

    def test_a_pad_pulled_out_lets_go_of_what_it_held(self):
        for layout in LAYOUTS:
            with self.subTest(layout=layout["name"]), echo_run(layout) as run:
                echo = started(self, run, layout, 1)
                pad = run.pad(0)
                pad.hold("dpdown")
                pad.push_stick("leftx", 30000)
                pad.push_stick("lefttrigger", 32767)
                echo.expect(button_lines(layout, 0, 12, True) + axis_lines(layout, 0, 0, 30000) +
                            axis_lines(layout, 0, 4, 32767))
                pad.detach()
                # All in the same update: events first, then the polled state.
                trigger_rest = -32768 if layout is PLAIN else 0
                echo.expect(button_lines(layout, 0, 12, False) + axis_lines(layout, 0, 0, 0) +
                            axis_lines(layout, 0, 4, trigger_rest), in_any_order=True)

    def test_two_pads_play_apart(self):
        for layout in LAYOUTS:
            with self.subTest(layout=layout["name"]), echo_run(layout, pads=2) as run:
                echo = started(self, run, layout, 2)
                first, second = run.pad(0), run.pad(1)
                first.hold("x")
                second.press("b")
                second.push_stick("righty", -32768)
                first.release("x")
                echo.expect(button_lines(layout, 0, 2, True) +
                            button_lines(layout, 1, 1, True) +
                            button_lines(layout, 1, 1, False) +
                            axis_lines(layout, 1, 3, -32768) +
                            button_lines(layout, 0, 2, False))

    def test_the_library_refuses_what_no_pad_can_do(self):
        refused = (
            ("button 0 turbo 1", "no such button"),
            ("button 0 15 1", "no such button"),
            ("button 0 a 2", "a button is 0 (up) or 1 (down)"),
            ("axis 0 lefttrigger -1", "a trigger runs from 0 to 32767"),
            ("axis 0 leftx 32768", "a stick runs from -32768 to 32767"),
            ("button 1 a 1", "that pad is not plugged in"),
            ("attach 0", "that pad is plugged in already"),
            ("detach 4", "expected a command and a pad 0 to 3"),
            ("shake 0", "unknown command"),
            ("x" * 300, "an empty or overlong line"),
        )
        with echo_run(PLAIN) as run:
            echo = started(self, run, PLAIN, 1)
            for command, reason in refused:
                with self.subTest(command=command[:20]):
                    with self.assertRaises(HarnessError) as caught:
                        run.pad_command(command)
                    self.assertTrue(str(caught.exception).endswith(": " + reason),
                                    str(caught.exception))
            # None of them touched the pad, which still works.
            run.pad(0).press("y")
            echo.expect(button_lines(PLAIN, 0, 3, True) + button_lines(PLAIN, 0, 3, False))


if __name__ == "__main__":
    unittest.main()
