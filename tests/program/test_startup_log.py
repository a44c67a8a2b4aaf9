"""The start-up log of the real program, line for line: with every picture
present, with Font.bmp missing, and with a menu picture that is not 24-bit."""

import re
import struct
import unittest

from harness import CubewellRun

BANNER = re.compile(r"Logging Started at : \d\d/\d\d/\d{4} \d\d:\d\d:\d\d\n\*\t\*\t\*\t\n")

FONT_LOADED = ("Flipping Font.bmp\n"
               "Converting Font.bmp\n"
               "data/Font.bmp--Filename\n"
               "\n")
FONT_MISSING = ("Flipping Font.bmp\n"
                "Converting Font.bmp\n"
                "0 -- Error no. for getting texture\n")
MENU_LOADED = ("Flipping MenuTex.bmp\n"
               "Converting MenuTex.bmp\n"
               "data/MenuTex.bmp--Filename\n"
               "\n")


def start_up_log(font_lines):
    return ("Loading Textures....\n"
            + font_lines
            + MENU_LOADED
            + "Font Created\n"
            "Loading Sounds....\n"
            "Loading Menu....\n"
            "Loading High Scores....\n")


def eight_bit_bmp(width=64, height=64, rgb=(40, 160, 60)):
    """A palette picture in one colour, the kind a player might put in place
    of MenuTex.bmp."""
    palette = bytes([rgb[2], rgb[1], rgb[0], 0]) * 256
    row = bytes(width) + bytes(-width % 4)
    pixels = row * height
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835,
                       256, 0)
    return header + info + palette + pixels


class StartUpLog(unittest.TestCase):
    CASES = [
        ("every picture present", {}, start_up_log(FONT_LOADED)),
        ("Font.bmp missing", {"Font.bmp": None}, start_up_log(FONT_MISSING)),
        ("an 8-bit MenuTex.bmp", {"MenuTex.bmp": "eight-bit"}, start_up_log(FONT_LOADED)),
    ]
    # The menu's background panel (x 215 to 439 of the 640 x 480 overlay)
    # below its last line: the menu picture shows there.
    PANEL = (320, 470)

    def test_log_reads_line_for_line(self):
        for name, data, expected in self.CASES:
            with self.subTest(name):
                data = {k: (eight_bit_bmp() if v == "eight-bit" else v)
                        for k, v in data.items()}
                with CubewellRun(data=data) as run:
                    run.wait_for_window()
                    if "MenuTex.bmp" in data:
                        # Brought into the upload's layout, in its own colours.
                        run.wait_for_pixel(*self.PANEL, predicate=lambda rgb: all(
                            abs(got - want) <= 12 for got, want in zip(rgb, (40, 160, 60))))
                    else:
                        run.wait_for_frames()
                    run.close_window()
                    self.assertEqual(run.wait_exit(), 0, run.stderr)
                    with open(run.path("log.txt")) as f:
                        log = f.read()
                banner = BANNER.match(log)
                self.assertIsNotNone(banner, repr(log[:120]))
                self.assertEqual(log[banner.end():].splitlines(keepends=True),
                                 expected.splitlines(keepends=True))



if __name__ == "__main__":
    unittest.main()
