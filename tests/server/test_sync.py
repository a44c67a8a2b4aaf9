"""An acknowledgement follows the sync: under --sync full (the default) the
entry's write-ahead log reaches the disk between the request's arrival and
its 201, as strace sees the server's system calls; under --sync normal it
does not, which shows the trace tells the two apart."""

import os
import re
import shutil
import tempfile
import unittest

from world_harness import WorldServer, bot_game

# The calls that sync a file, read a request and send an answer.
TRACED = ("fsync,fdatasync,sync_file_range,read,readv,recvfrom,recvmsg,write,writev,sendto,"
          "sendmsg")
SYNCS = ("fsync", "fdatasync", "sync_file_range")
READS = ("read", "readv", "recvfrom", "recvmsg")
WRITES = ("write", "writev", "sendto", "sendmsg")

CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)$")
RESUMED = re.compile(r"^(\d+)\s+<\.\.\. (\w+) resumed>(.*)$")


def calls(trace):
    """(call, text, index where it began, index where it returned) of every
    call in an `strace -f` output, a call cut by another thread's put back
    together."""
    begun = {}
    found = []
    for index, line in enumerate(trace.splitlines()):
        resumed = RESUMED.match(line)
        if resumed:
            pid, name, rest = resumed.groups()
            start, text = begun.pop((pid, name), (index, ""))
            found.append((name, text + rest, start, index))
            continue
        call = CALL.match(line)
        if not call:
            continue
        pid, name, text = call.groups()
        if text.endswith("<unfinished ...>"):
            begun[pid, name] = (index, text[:-len("<unfinished ...>")])
        else:
            found.append((name, text, index, index))
    return found


def traced_submission(test, sync):
    """The calls of a server under strace, from its start to its stop, that
    stored one game and answered 201."""
    strace = shutil.which("strace")
    test.assertIsNotNone(strace, "strace is missing: sh scripts/install_packages.sh test")
    folder = tempfile.TemporaryDirectory(prefix="cubewell-trace-")
    test.addCleanup(folder.cleanup)
    path = os.path.join(folder.name, "trace.txt")
    wrapper = [strace, "-f", "-yy", "-s", "32", "-e", "trace=" + TRACED, "-o", path]
    with WorldServer(today="2030-05-01", args=["--sync", sync], wrapper=wrapper) as server:
        day = server.json("GET", "/v1/daily")[1]
        status, entry = server.json("POST", "/v1/scores?name=Ann", bot_game(day, style=1))
        test.assertEqual(status, 201, entry)
        test.assertEqual(server.stop(), 0, server.stderr())
    with open(path) as f:
        return calls(f.read())


class SyncTest(unittest.TestCase):
    def test_the_log_reaches_the_disk_before_the_201_under_full_sync_only(self):
        for sync, synced in [("full", True), ("normal", False)]:
            with self.subTest(sync=sync):
                found = traced_submission(self, sync)
                arrived = [end for name, text, _, end in found
                           if name in READS and "TCP:" in text and '"POST /v1/scores' in text]
                answered = [start for name, text, start, _ in found
                            if name in WRITES and "TCP:" in text and '"HTTP/1.1 201' in text]
                self.assertEqual((len(arrived), len(answered)), (1, 1),
                                 "strace saw no request or no answer: %r" % found[-20:])
                # A sync of the log that returned, after the request came
                # and before the answer began to leave.
                syncs = [(name, text) for name, text, _, end in found
                         if name in SYNCS and "-wal>" in text and text.endswith("= 0")
                         and arrived[0] < end < answered[0]]
                if synced:
                    self.assertTrue(syncs, "the 201 left before the log was synced")
                else:
                    self.assertEqual(syncs, [])


if __name__ == "__main__":
    unittest.main()
