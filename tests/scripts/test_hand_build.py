"""A build made without its tests (as a build only to play, or an old
scripts/play.sh that used build/, leaves in the cache) does not let ctest pass
with no test found: configuring it and running ctest says how to turn the
tests on, and ctest fails. Only configured, never compiled."""

import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
HINT = "This build has no tests: CUBEWELL_TESTS is OFF. Turn them on with: cmake -DCUBEWELL_TESTS=ON "


class HandBuild(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.mkdtemp(prefix="cubewell-hand-build-")

    def tearDown(self):
        shutil.rmtree(self.build)

    def run_command(self, *command):
        result = subprocess.run(list(command), cwd=self.build, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=600)
        return result.returncode, result.stdout + result.stderr

    def test_ctest_in_a_build_without_tests_fails_and_says_how_to_turn_them_on(self):
        status, output = self.run_command("cmake", "-S", SOURCE, "-B", ".", "-DCUBEWELL_TESTS=OFF")
        self.assertEqual(status, 0, output)
        self.assertIn(HINT + self.build, output, "configuring says it")
        status, output = self.run_command("ctest")
        self.assertNotEqual(status, 0, output)
        self.assertIn(HINT + self.build, output, "ctest says it")
        self.assertNotIn("No tests were found", output)

    def test_turned_on_the_hint_is_gone(self):
        for tests in ("OFF", "ON"):
            status, output = self.run_command("cmake", "-S", SOURCE, "-B", ".",
                                              "-DCUBEWELL_TESTS=" + tests)
            self.assertEqual(status, 0, output)
        self.assertNotIn(HINT, output)
        status, output = self.run_command("ctest", "-N")
        self.assertEqual(status, 0, output)
        self.assertNotIn(HINT, output)
        self.assertIn("rules.layers", output)


if __name__ == "__main__":
    unittest.main()
