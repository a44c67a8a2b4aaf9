"""scripts/install_packages.sh run against stand-ins for dpkg-query, apt-cache
and apt-get, so that nothing on the machine is installed or asked for: it
installs only what is missing, takes the first name of an "a|b" word that
the release has, and stops when the release has none of them."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "install_packages.sh")

# Each stand-in appends what it was asked to the one log, so the order of
# the calls shows; dpkg-query and apt-cache answer from the lists the test
# writes into the environment.
FAKES = {
    "dpkg-query": """#!/bin/sh
for name do :; done
echo "dpkg-query $name" >> "$FAKE_LOG"
case " $FAKE_MISSING " in
*" $name "*) echo "dpkg-query: no packages found matching $name" >&2; exit 1 ;;
esac
printf 'install ok installed'
""",
    "apt-cache": """#!/bin/sh
for name do :; done
echo "apt-cache $*" >> "$FAKE_LOG"
case " $FAKE_UNKNOWN " in
*" $name "*) exit 0 ;;
esac
printf 'Package: %s\\nVersion: 1.0\\n' "$name"
""",
    "apt-get": """#!/bin/sh
echo "apt-get $*" >> "$FAKE_LOG"
""",
    "id": """#!/bin/sh
echo "${FAKE_UID:-0}"
""",
    "sudo": """#!/bin/sh
echo "sudo $*" >> "$FAKE_LOG"
exec "$@"
""",
}


def words(set_name):
    """The words of one of the script's package sets, as the script lists them."""
    with open(SCRIPT) as f:
        text = f.read()
    found = re.search(r'^%s="([^"]*)"' % set_name, text, re.M)
    if not found:
        raise AssertionError("no %s set in %s" % (set_name, SCRIPT))
    return found.group(1).split()


def alternatives():
    """The "a|b" words of the test set, split into their names."""
    return [word.split("|") for word in words("PLAY") + words("TEST") if "|" in word]


class InstallPackages(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="cubewell-install-script-")
        self.bin = os.path.join(self.top, "bin")
        os.mkdir(self.bin)
        for name, text in FAKES.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.log = os.path.join(self.top, "calls")

    def tearDown(self):
        shutil.rmtree(self.top)

    def run_script(self, missing, unknown=(), argument=None, uid=0):
        """Runs the script as uid with the packages named in missing not
        installed and those in unknown absent from the release; (status,
        standard output and error, the calls the stand-ins saw)."""
        open(self.log, "w").close()
        env = dict(os.environ, PATH=self.bin + os.pathsep + "/usr/bin:/bin",
                   FAKE_LOG=self.log, FAKE_MISSING=" ".join(missing),
                   FAKE_UNKNOWN=" ".join(unknown), FAKE_UID=str(uid))
        command = ["sh", SCRIPT] + ([argument] if argument else [])
        result = subprocess.run(command, env=env, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        with open(self.log) as f:
            calls = f.read().splitlines()
        return result.returncode, result.stdout + result.stderr, calls

    def installs(self, calls):
        """The packages of the apt-get install call, or None without one."""
        lines = [line.split() for line in calls if line.startswith("apt-get install")]
        self.assertLessEqual(len(lines), 1, calls)
        return [word for word in lines[0][2:] if not word.startswith("-")] if lines else None

    def test_the_sets_hold_words_with_alternatives(self):
        # The cases below walk every "a|b" word; without any they would
        # prove nothing.
        self.assertTrue(alternatives())
        self.assertTrue(all(len(names) == 2 for names in alternatives()), alternatives())

    def test_nothing_missing_asks_apt_nothing(self):
        status, output, calls = self.run_script(missing=[])
        self.assertEqual(status, 0, output)
        self.assertEqual([line for line in calls if not line.startswith("dpkg-query")], [])

    def test_only_what_is_missing_is_installed_after_an_update(self):
        # (case, missing, the argument, the packages installed)
        cases = [
            ("one of the play set", ["cmake"], "play", ["cmake"]),
            ("the test set by default", ["cmake", "xvfb"], None, ["cmake", "xvfb"]),
            ("a test package is no play package", ["xvfb"], "play", None),
        ]
        for case, missing, argument, installed in cases:
            with self.subTest(case):
                status, output, calls = self.run_script(missing, argument=argument)
                self.assertEqual(status, 0, output)
                self.assertEqual(self.installs(calls), installed, calls)
                if installed:
                    self.assertEqual(calls.index("apt-get update -q"),
                                     min(i for i, line in enumerate(calls)
                                         if line.startswith("apt-")),
                                     "apt learns the release's names before it is asked")

    def test_a_player_who_is_not_root_installs_through_sudo(self):
        # scripts/play.sh is run as the player, who owns the clone.
        status, output, calls = self.run_script(["cmake"], argument="play", uid=1000)
        self.assertEqual(status, 0, output)
        self.assertEqual([line for line in calls if line.startswith(("sudo", "apt-get"))],
                         ["sudo apt-get update -q", "apt-get update -q",
                          "sudo apt-get install -y -q --no-install-recommends cmake",
                          "apt-get install -y -q --no-install-recommends cmake"])

    def test_a_word_takes_the_first_of_its_names_that_the_release_has(self):
        for first, second in alternatives():
            # (case, not installed, not in the release, installed, or the
            # words of the refusal)
            cases = [
                ("both in the release", [first, second], [], [first]),
                ("only the second in the release", [first, second], [first], [second]),
                ("the second installed already", [first], [], None),
                ("the first installed already", [second], [], None),
            ]
            for case, missing, unknown, installed in cases:
                with self.subTest(word=first + "|" + second, case=case):
                    status, output, calls = self.run_script(missing, unknown)
                    self.assertEqual(status, 0, output)
                    self.assertEqual(self.installs(calls), installed, calls)

    def test_a_word_none_of_whose_names_the_release_has_stops_the_install(self):
        first, second = alternatives()[0]
        status, output, calls = self.run_script([first, second, "cmake"], [first, second])
        self.assertEqual(status, 1, output)
        self.assertIn("None of %s|%s is in this release's package lists." % (first, second),
                      output)
        self.assertIsNone(self.installs(calls), calls)

    def test_an_unknown_set_is_refused(self):
        status, output, calls = self.run_script(["cmake"], argument="everything")
        self.assertEqual(status, 2)
        self.assertIn("usage: sh scripts/install_packages.sh [play|test]", output)
        self.assertEqual(calls, [])


if __name__ == "__main__":
    unittest.main()
