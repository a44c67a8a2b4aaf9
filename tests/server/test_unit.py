"""The server's systemd unit: systemd-analyze verifies it, and its security
exposure stays low (the docs give the score)."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

UNIT = os.environ.get("CUBEWELL_SERVER_UNIT", "")
SERVER = os.environ.get("CUBEWELL_SERVER_BIN", "")


@unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
class UnitTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="cubewell-unit-")
        self.addCleanup(folder.cleanup)
        with open(UNIT) as f:
            text = f.read()
        # The unit names the installed program; this build's stands in.
        text = re.sub(r"^ExecStart=\S+", "ExecStart=" + SERVER, text, flags=re.M)
        self.unit = os.path.join(folder.name, "cubewell-server.service")
        with open(self.unit, "w") as f:
            f.write(text)

    def test_the_unit_verifies(self):
        result = subprocess.run(["systemd-analyze", "verify", self.unit],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual(result.returncode, 0, result.stdout.decode())
        self.assertEqual(result.stdout.decode().strip(), "")

    def test_the_unit_is_sandboxed(self):
        result = subprocess.run(["systemd-analyze", "security", "--offline=true", self.unit],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        found = re.search(r"Overall exposure level for \S+: ([0-9.]+)", result.stdout.decode())
        self.assertIsNotNone(found, result.stdout.decode())
        self.assertLessEqual(float(found.group(1)), 2.0, result.stdout.decode())


if __name__ == "__main__":
    unittest.main()
