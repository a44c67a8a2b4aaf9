"""Writes the fuzz targets' seed inputs, and the inputs of the faults that the
fuzz targets guard against, which are kept as regression cases.

    python3 tests/fuzz/make_seeds.py

Every input is made here; none comes from anywhere else."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, kind, name, contents):
    folder = os.path.join(HERE, target, kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(contents if isinstance(contents, bytes) else contents.encode())


# ---- pictures ---------------------------------------------------------------

def bmp(width, height, bits, pixels=None, header_size=40, compression=0, colours=0,
        extra=b"", offset=None):
    """A BMP file; pixels default to a pattern filling every padded row."""
    palette = b"".join(bytes([i * 37 % 256, i * 91 % 256, i * 53 % 256, 0])
                       for i in range(colours))
    rows = abs(height)
    row_bytes = (width * bits + 31) // 32 * 4
    if pixels is None:
        # SDL refuses palette indices past the colours the header names.
        limit = colours if bits == 8 else 256
        pixels = bytes((i * 7 + i // row_bytes) % limit for i in range(row_bytes * rows))
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        palette = b"".join(p[:3] for p in (palette[i:i + 4] for i in range(0, len(palette), 4)))
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression,
                           len(pixels), 2835, 2835, colours, 0)
        info += bytes(header_size - 40)
    start = 14 + len(info) + len(extra) + len(palette)
    offset = start if offset is None else offset
    head = struct.pack("<2sIHHI", b"BM", start + len(pixels), 0, 0, offset)
    return head + info + extra + palette + pixels


def pictures():
    write("bmp_picture", "seeds", "rgb24_4x4.bmp", bmp(4, 4, 24))
    write("bmp_picture", "seeds", "rgb24_3x2_padded.bmp", bmp(3, 2, 24))
    write("bmp_picture", "seeds", "top_down_4x3.bmp", bmp(4, -3, 24))
    write("bmp_picture", "seeds", "palette8_5x4.bmp", bmp(5, 4, 8, colours=16))
    write("bmp_picture", "seeds", "palette4_7x3.bmp", bmp(7, 3, 4, colours=16))
    write("bmp_picture", "seeds", "mono_9x2.bmp", bmp(9, 2, 1, colours=2))
    write("bmp_picture", "seeds", "rgb16_4x2.bmp", bmp(4, 2, 16))
    masks = struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF)
    write("bmp_picture", "seeds", "masks32_3x3.bmp", bmp(3, 3, 32, compression=3, extra=masks))
    write("bmp_picture", "seeds", "os2_4x2.bmp", bmp(4, 2, 24, header_size=12))
    write("bmp_picture", "seeds", "v5_header_2x2.bmp", bmp(2, 2, 24, header_size=124))
    # The faults of the issue: headers claiming far more than their files hold.
    write("bmp_picture", "regressions", "claims_46341_squared.bmp",
          bmp(46341, 46341, 24, pixels=bytes(512)))
    write("bmp_picture", "regressions", "claims_8_by_1795162114.bmp",
          bmp(8, 1795162114, 8, pixels=bytes(619 - 54 - 4 * 8), colours=8))
    write("bmp_picture", "regressions", "claims_64_gib.bmp",
          bmp(131072, 131072, 32, pixels=bytes(166 - 54)))


# ---- data files -------------------------------------------------------------
# The first byte chooses the file: "F" (even) a file of the rest, "E" (odd)
# the rest over and over without end (zero bytes when there is none).

def data_files():
    for name, text in [("two_lines", "1024\n768\n"), ("word_after", "800 blah\n600\n"),
                       ("zero_width", "0\n768\n"), ("one_line", "1024\n"),
                       ("long_first_line", "1024" + " " * 61 + "768\n600\n")]:
        write("resolution_file", "seeds", name, "F" + text)
    write("resolution_file", "seeds", "endless_zeros", "E")

    for name, text in [("defaults", "4\n4\n11\n3\n1\n1\n1\n"),
                       ("out_of_limits", "9\n1\n99\n-4\n0\n5\n-2\n"),
                       ("atoi_style", "  5x\n+6\r\n12 layers\n4\r\n2\n0\n1\n"),
                       ("short", "5\n6\n")]:
        write("settings_file", "seeds", name, "F" + text)
    # Once hung the start for good: a link to /dev/zero or /dev/full.
    write("settings_file", "regressions", "endless_zeros", "E")

    table = "".join("%d\n%s\n" % (100 - 10 * i, "Player%d" % i) for i in range(10))
    for name, text in [("full_table", table), ("short", "42\nBo\n41\n"),
                       ("long_name", "9\n" + "x" * 100 + "\n8\nEve\n"),
                       ("no_final_newline", "7\nZed")]:
        write("high_score_file", "seeds", name, "F" + text)
    write("high_score_file", "regressions", "endless_zeros", "E")
    # Once passed to the font as it was: 0x1F drew the pit's grid in the table.
    write("high_score_file", "regressions", "name_with_control_bytes",
          b"F500\nA\x1f\x07\xe9B\r\n")

    # The controls file: a remap, pad inputs, lines of every kind the reader
    # ignores, and a file that never ends.
    for name, text in [("azerty", "# turn pairs by position\nq a\na q\nw z\n"),
                       ("pad_and_keys", "space pad_b return\r\nescape pad_guide p\n1 pad_x\n"),
                       ("conflicts", "n x\nd x\nq a\nbackspace pad_a\n"),
                       ("unknown_names", "jump space\nq flurb\nq\nup u i o p j k l m h\n"),
                       ("long_line", "q " + "x" * 300 + "\nw k\n")]:
        write("controls_file", "seeds", name, "F" + text)
    write("controls_file", "regressions", "endless_zeros", "E")
    # Found by the fuzzer: a digit of the table bound to a letter, which the
    # check once looked for in the menu instead of on the table.
    write("controls_file", "regressions", "table_digit_bound_to_a_letter",
          b"F0 x\nd\x00h\nq ax\na\n")
    # Found by the fuzzer: Backspace bound to a letter, which took the letter
    # from names.
    write("controls_file", "regressions", "backspace_bound_to_a_letter",
          b"Fbackspace x\n")


# ---- replays -----------------------------------------------------------------
# The format of game/replay_format.h, written here again from its description.

def number(value):
    out = b""
    while value >= 0x80:
        out += bytes([value & 0x7F | 0x80])
        value >>= 7
    return out + bytes([value])


def replay(steps, width=4, height=4, depth=11, level=3, block_set=1, seed=1, score=0,
           entered=0, pit_check=0, version=1, count=None):
    """steps: ("resume", latches, guide) or ("frames", keys, fall time)."""
    body = b""
    last = 0
    for kind, keys, value in steps:
        if kind == "resume":
            body += number(value << 2 | 2) + struct.pack("<H", keys)
        elif keys == last:
            body += number(value << 2)
        else:
            body += number(value << 2 | 1) + struct.pack("<H", keys)
            last = keys
    head = b"CWRP" + bytes([version, width, height, depth, level, block_set])
    head += struct.pack("<IiBII", seed, score, entered, pit_check,
                        len(steps) if count is None else count)
    return head + body


def replays():
    # A game of drops: Space pressed for each piece, released, then its fall.
    drops = [("resume", 0, 1)]
    for _ in range(40):
        drops += [("frames", 1 << 10, 16), ("frames", 0, 400)]
    write("replay_file", "seeds", "drops_4x4x11", replay(drops))
    turns = [("resume", 0, 0)] + [("frames", 1 << (i % 12), 30 + i) for i in range(60)]
    write("replay_file", "seeds", "turns_7x7x18_complex",
          replay(turns, width=7, height=7, depth=18, block_set=3, seed=99))
    menu = [("resume", 0, 1), ("frames", 1, 900), ("resume", 0x0FFF, 0), ("frames", 0, 5000)]
    write("replay_file", "seeds", "menu_and_back", replay(menu, width=3, height=3, depth=6))
    # Refused: a step count far beyond the bytes, a later version, a cut step.
    write("replay_file", "regressions", "claims_4g_steps", replay(drops[:3], count=0xFFFFFFFF))
    write("replay_file", "regressions", "version_2", replay(drops, version=2))
    write("replay_file", "regressions", "cut_in_a_step", replay(turns)[:-1])
    # A pit one cell wide with the Complex set: no shape fits, the single
    # cube stands in, and the game still ends.
    write("replay_file", "regressions", "complex_in_1x1x1",
          replay([("resume", 0, 0)] + [("frames", 0, 1000)] * 5, width=1, height=1, depth=1,
                 block_set=3))


def submission(name, replay_bytes):
    """A world submission: the name's length, the name, the replay."""
    name = name.encode("latin-1") if isinstance(name, str) else name
    return bytes([len(name)]) + name + replay_bytes


def world_submissions():
    # Real games the program recorded, which the rules prove.
    recorded = os.path.join(HERE, "..", "replays")
    with open(os.path.join(recorded, "flat_3x3x6_level5.cwr"), "rb") as f:
        flat = f.read()
    with open(os.path.join(recorded, "simple_5x4x8_level2.cwr"), "rb") as f:
        simple = f.read()
    write("world_submission", "seeds", "flat_3x3x6_by_Ann", submission("Ann", flat))
    write("world_submission", "seeds", "simple_5x4x8_by_a12", submission("Zed999ZZZ9a1", simple))
    forged = flat[:14] + bytes([(flat[14] + 1) % 256]) + flat[15:]
    write("world_submission", "seeds", "forged_score", submission("Ann", forged))
    write("world_submission", "seeds", "markup_name", submission("<b>x</b>", flat))
    write("world_submission", "seeds", "empty_name", submission("", flat))
    write("world_submission", "seeds", "not_a_replay", submission("Ann", b"PNG\r\n"))
    # Bytes that are no UTF-8 in the name: refused, and the answer still
    # makes JSON.
    write("world_submission", "regressions", "latin1_name",
          submission(b"J\xfcrgen\xff", flat))
    write("world_submission", "regressions", "sql_name",
          submission("x';DROP TABLE entries;--", flat))


def world_reply(reader, body, status=0):
    """A world answer for one reader: its number, a status byte, the body."""
    return bytes([reader, status]) + (body.encode("latin-1") if isinstance(body, str) else body)


def world_replies():
    pit = '"width": 4, "height": 4, "depth": 11, "level": 3, "set": "flat"'
    replay_id = "a" * 64
    entry = '{"place": 1, "name": "Ann", "score": 120, "replay": "%s"}' % replay_id
    write("world_replies", "seeds", "daily", world_reply(
        0, '{"date": "2030-05-01", %s, "seed": 4294967295}' % pit))
    write("world_replies", "seeds", "daily_table", world_reply(
        1, '{"table": "daily", "date": "2030-05-01", "pit": {%s, "date": "2030-05-01"}, '
           '"entries": [%s, %s]}' % (pit, entry, entry.replace("Ann", "Bob"))))
    write("world_replies", "seeds", "setup_table_empty", world_reply(
        1, '{"table": "setup", "pit": {%s}, "entries": []}' % pit))
    write("world_replies", "seeds", "stored", world_reply(
        2, '{"table": "setup", "place": 3, "score": 250, "replay": "%s"}' % replay_id, 1))
    write("world_replies", "seeds", "refused", world_reply(
        2, '{"error": "A name is 1 to 12 letters or digits.", "status": "bad-name"}', 200))
    write("world_replies", "seeds", "outbox_entry", world_reply(
        3, b"Cubewell outbox entry 1\nname Ann\nreplay 4\nCWR\x01"))
    # Hostile answers: names of control bytes and great length, a deep nest.
    write("world_replies", "regressions", "hostile_names", world_reply(
        1, '{"table": "setup", "pit": {%s}, "entries": [%s]}'
           % (pit, entry.replace("Ann", "\\u001b[2J" + "W" * 3000))))
    write("world_replies", "regressions", "deep_nest", world_reply(1, "[" * 50000))


if __name__ == "__main__":
    pictures()
    data_files()
    replays()
    world_submissions()
    world_replies()
