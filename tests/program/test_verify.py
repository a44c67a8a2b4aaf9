"""cubewell --verify on the real program, with no display: each status the
README gives it, the line it prints for each file, and the status of several
files at once (the first file's that did not match)."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from harness import _binary, _source_dir, scaled
import replay_bytes
from replay_bytes import HEADER

SCORE_AT, PIT_AT, COUNT_AT = 14, 19, 23
PINNED = os.path.join(_source_dir(), "tests", "replays", "flat_3x3x6_level5.cwr")
PINNED_SCORE = 120


def verify(*arguments):
    """Runs the program with these arguments and no display at all; (status,
    stdout, stderr)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_AUDIODRIVER")}
    result = subprocess.run([_binary()] + list(arguments), capture_output=True, text=True,
                            timeout=scaled(120), env=env, stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout, result.stderr


def step_spans(data):
    """(start, end) of each step's bytes."""
    spans = [(start, end) for start, end, _, _, _ in replay_bytes.steps(data)]
    assert len(spans) == struct.unpack_from("<I", data, COUNT_AT)[0], \
        "the pinned replay ends after its last step"
    return spans


def changed(data, at, fmt, change):
    out = bytearray(data)
    struct.pack_into(fmt, out, at, change(struct.unpack_from(fmt, data, at)[0]))
    return bytes(out)


def with_steps(data, count, steps):
    """The header of data with another step count, then the given step bytes."""
    return changed(data[:HEADER], COUNT_AT, "<I", lambda _: count) + steps


class VerifyStatuses(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PINNED, "rb") as f:
            cls.good = f.read()
        spans = step_spans(cls.good)
        count = len(spans)
        steps = cls.good[HEADER:]
        longest = max(spans, key=lambda span: span[1] - span[0])
        cls.dir = tempfile.mkdtemp(prefix="cubewell-verify-")
        cls.files = {
            "good": cls.good,
            "good again": cls.good,
            "other score": changed(cls.good, SCORE_AT, "<i", lambda s: s + 1),
            "other pit": changed(cls.good, PIT_AT, "<I", lambda p: p ^ 1),
            # A frames step (1 ms, the keys of before) after the last: the
            # game ends a step before the replay does.
            "a step more": with_steps(cls.good, count + 1, steps + b"\x04"),
            # The same of 0 ms changes nothing: one game, one encoding.
            "a step that changes nothing": with_steps(cls.good, count + 1, steps + b"\x00"),
            "the last step lost": with_steps(cls.good, count - 1,
                                             cls.good[HEADER:spans[-1][0]]),
            "not a replay": b"4\n4\n11\n3\n1\n1\n1\n",
            "version 2": changed(cls.good, 4, "B", lambda _: 2),
            "cut between steps": cls.good[:spans[count // 2][0]],
            "cut inside a step": cls.good[:longest[0] + 1],
            "cut in the header": cls.good[:HEADER - 1],
            "a byte after the last step": cls.good + b"\x00",
            "a pit 8 high": changed(cls.good, 6, "B", lambda _: 8),
            "a pit 19 deep": changed(cls.good, 7, "B", lambda _: 19),
            "a pit 2 wide": changed(cls.good, 5, "B", lambda _: 2),
        }
        assert longest[1] - longest[0] >= 2, "a step of more than one byte to cut inside"
        for name, data in cls.files.items():
            with open(cls.path(name), "wb") as f:
                f.write(data)
        os.mkfifo(cls.path("a fifo"))  # with no writer: an open would wait
        os.mkdir(cls.path("a directory"))
        with open(cls.path("past the bound"), "wb") as f:
            f.truncate(4 * 1024 * 1024 + 1)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    @classmethod
    def path(cls, name):
        return os.path.join(cls.dir, name.replace(" ", "_") + ".cwr")

    def test_a_replay_that_reaches_its_score_and_pit_matches(self):
        # Arguments before --verify are the game's, and ignored.
        status, out, err = verify("--nofullscreen", "--verify", self.path("good"))
        self.assertEqual((status, out, err),
                         (0, "%s: score %d, recorded %d, match\n"
                          % (self.path("good"), PINNED_SCORE, PINNED_SCORE), ""))

    def test_no_file_named(self):
        status, out, err = verify("--verify")
        self.assertEqual((status, out), (2, ""))
        self.assertEqual(err, "cubewell: --verify needs the replay files to check\n")

    def test_a_replay_that_does_not_match_says_why(self):
        # (file, the score the game reached, the reason)
        cases = [
            ("other score", PINNED_SCORE, "the score differs"),
            ("other pit", PINNED_SCORE, "the pit differs"),
            ("a step more", PINNED_SCORE, "the game ended before its last step"),
            ("the last step lost", None, "the game did not end at its last step"),
        ]
        for name, score, why in cases:
            with self.subTest(name):
                path = self.path(name)
                recorded = struct.unpack_from("<i", self.files[name], SCORE_AT)[0]
                status, out, err = verify("--verify", path)
                self.assertEqual((status, err), (3, ""), out)
                prefix = "%s: score " % path
                self.assertTrue(out.startswith(prefix), out)
                reached = out[len(prefix):].split(",")[0]
                if score is not None:
                    self.assertEqual(reached, str(score), out)
                self.assertEqual(out, "%s%s, recorded %d, no match (%s)\n"
                                 % (prefix, reached, recorded, why))

    def test_a_file_that_cannot_be_checked_gives_its_status_and_one_line(self):
        # (file, status, words of its line on standard error)
        cases = [
            ("missing", 4, "cannot open it"),
            ("a fifo", 4, "not a regular file"),
            ("a directory", 4, "not a regular file"),
            ("past the bound", 4, "larger than any replay"),
            ("not a replay", 5, "not a replay"),
            ("version 2", 6, "version 2, newer"),
            ("cut between steps", 7, "truncated"),
            ("cut inside a step", 7, "truncated"),
            ("cut in the header", 7, "truncated"),
            ("a byte after the last step", 8, "damaged"),
            ("a step that changes nothing", 8, "damaged: a step of no time and no new keys"),
            ("a pit 8 high", 8, "damaged"),
            ("a pit 19 deep", 8, "damaged"),
            ("a pit 2 wide", 8, "damaged"),
        ]
        for name, expected, words in cases:
            with self.subTest(name):
                path = self.path(name)
                status, out, err = verify("--verify", path)
                self.assertEqual((status, out), (expected, ""), err)
                self.assertTrue(err.startswith(path + ": ") and words in err, err)
                self.assertEqual(err.count("\n"), 1, err)

    def test_several_files_answer_with_the_first_that_did_not_match(self):
        # (files, status): each file gets its line all the same.
        cases = [
            (["good", "good again"], 0),
            (["good", "other score", "a byte after the last step"], 3),
            (["a byte after the last step", "other score", "good"], 8),
            (["good", "missing", "cut inside a step"], 4),
            (["cut inside a step", "version 2"], 7),
        ]
        for names, expected in cases:
            with self.subTest(" + ".join(names)):
                paths = [self.path(name) for name in names]
                status, out, err = verify("--verify", *paths)
                self.assertEqual(status, expected, out + err)
                lines = (out + err).splitlines()
                self.assertEqual(len(lines), len(paths), out + err)
                for path in paths:
                    self.assertEqual(sum(line.startswith(path + ": ") for line in lines), 1,
                                     out + err)


if __name__ == "__main__":
    unittest.main()
