"""sdl12-compat's OpenGL scaling in the real program: off in a window, kept in
fullscreen, and left alone when the user has set SDL12COMPAT_OPENGL_SCALING.
The probe preloaded into the program reports, at its first swap, the frame
buffer that frame was drawn into (0 is the window itself) and the variable
as the program left it, then ends the program."""

import os
import unittest

from harness import CubewellRun


def first_frame_report(args, env=None):
    """The exit status and the probe's fields: start-up CPU, peak memory, the
    scaling switch, the frame buffer and the swap interval asked for."""
    probe = os.environ.get("CUBEWELL_PROBE")
    if not probe:
        raise unittest.SkipTest("CUBEWELL_PROBE is not set: run the program tests through ctest")
    extra = {"LD_PRELOAD": probe, "CUBEWELL_PROBE_OUT": "probe.txt"}
    # The probe is built without the sanitizers; their runtime would
    # otherwise refuse to come second in a sanitized program.
    asan = os.environ.get("ASAN_OPTIONS", "")
    extra["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
    extra.update(env or {})
    with CubewellRun(args=args, env=extra) as run:
        status = run.wait_exit(timeout=60)
        with open(run.path("probe.txt")) as f:
            return status, f.read().split()


def first_frame(args, env=None):
    status, fields = first_frame_report(args, env)
    _cpu, _peak, scaling, framebuffer = fields[:4]
    return status, scaling, int(framebuffer)


class OpenGLScaling(unittest.TestCase):
    def test_each_mode_and_a_users_setting(self):
        cases = [
            # arguments, environment, variable at the first swap, offscreen
            (["--nofullscreen"], {}, "0", False),
            ([], {}, "unset", True),
            (["--nofullscreen"], {"SDL12COMPAT_OPENGL_SCALING": "1"}, "1", True),
            ([], {"SDL12COMPAT_OPENGL_SCALING": "0"}, "0", False),
        ]
        for args, env, scaling, offscreen in cases:
            with self.subTest(args=args, env=env):
                status, seen, framebuffer = first_frame(args, env)
                self.assertEqual(status, 0)
                self.assertEqual(seen, scaling)
                self.assertEqual(framebuffer != 0, offscreen, "frame buffer %d" % framebuffer)


if __name__ == "__main__":
    unittest.main()
