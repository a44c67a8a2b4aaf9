"""The swap interval the real program asks for: 1, before its video mode is
set, in a window and in fullscreen, and whatever the player set for
sdl12-compat, whose own SDL12COMPAT_SYNC_TO_VBLANK decides over the request
when the mode is set. The probe preloaded into the program records the
request and ends the program at its first swap."""

import unittest

import test_scaling


class SwapInterval(unittest.TestCase):
    def test_asked_for_before_the_video_mode(self):
        cases = [
            # arguments, environment
            (["--nofullscreen"], {}),
            ([], {}),
            (["--nofullscreen"], {"SDL12COMPAT_SYNC_TO_VBLANK": "0"}),
        ]
        for args, env in cases:
            with self.subTest(args=args, env=env):
                status, fields = test_scaling.first_frame_report(args, env)
                self.assertEqual(status, 0)
                self.assertEqual(fields[4], "1", "probe line %s" % fields)


if __name__ == "__main__":
    unittest.main()
