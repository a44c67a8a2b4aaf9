"""scripts/play.sh run in a copy of the clone against stand-ins for the
package installer, cmake, id and stat, so that nothing is installed, built or
started: a player runs it as themselves, and it builds in a directory of its
own; run as root it plays as ever, but through sudo in a player's own clone
it says how to run it instead of leaving root's files there."""

import os
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "play.sh")

# Each stand-in appends what it was asked to the one log, so the order of the
# calls shows. cmake --build leaves a stand-in for the game in the build
# directory; the game notes its arguments and where it was started.
FAKES = {
    "cmake": """#!/bin/sh
echo "cmake $*" >> "$FAKE_LOG"
if [ "$1" = --build ]; then
    mkdir -p "$2"
    printf '#!/bin/sh\\necho "game $*" from "$(pwd)" >> "$FAKE_LOG"\\n' > "$2/cubewell"
    chmod +x "$2/cubewell"
fi
""",
    "id": """#!/bin/sh
echo "$FAKE_UID"
""",
    "stat": """#!/bin/sh
echo "$FAKE_OWNER"
""",
}

INSTALLER = """#!/bin/sh
echo "install_packages $*" >> "$FAKE_LOG"
"""


class Play(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="cubewell-play-script-")
        self.bin = os.path.join(self.top, "bin")
        self.clone = os.path.join(self.top, "clone")
        os.makedirs(os.path.join(self.clone, "scripts"))
        os.mkdir(self.bin)
        for name, text in FAKES.items():
            self.write(os.path.join(self.bin, name), text)
        self.write(os.path.join(self.clone, "scripts", "install_packages.sh"), INSTALLER)
        shutil.copy(SCRIPT, os.path.join(self.clone, "scripts", "play.sh"))
        self.log = os.path.join(self.top, "calls")

    def tearDown(self):
        shutil.rmtree(self.top)

    def write(self, path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def run_script(self, uid, owner, sudo_user=None):
        """Runs play.sh from elsewhere as uid, in a clone that owner owns,
        through sudo by sudo_user if given; (status, output, calls)."""
        open(self.log, "w").close()
        env = dict(os.environ, PATH=self.bin + os.pathsep + "/usr/bin:/bin",
                   FAKE_LOG=self.log, FAKE_UID=str(uid), FAKE_OWNER=owner)
        env.pop("SUDO_USER", None)
        if sudo_user:
            env["SUDO_USER"] = sudo_user
        result = subprocess.run(["sh", os.path.join(self.clone, "scripts", "play.sh")],
                                env=env, cwd=self.top, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        with open(self.log) as f:
            calls = f.read().splitlines()
        return result.returncode, result.stdout + result.stderr, calls

    def test_it_installs_builds_in_its_own_directory_and_plays(self):
        played = [
            "install_packages play",
            "cmake -S . -B build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUBEWELL_TESTS=OFF",
            "cmake --build build-play -j2 --target cubewell",
            "game --nofullscreen from " + os.path.realpath(self.clone),
        ]
        # (case, uid, the clone's owner, the user sudo was run by)
        cases = [
            ("a player, as themselves", 1000, "alice", None),
            ("root, in a container or a fresh root", 0, "root", None),
            ("root through sudo, in root's own clone", 0, "root", "alice"),
            ("root through sudo by root", 0, "root", "root"),
        ]
        for case, uid, owner, sudo_user in cases:
            with self.subTest(case):
                status, output, calls = self.run_script(uid, owner, sudo_user)
                self.assertEqual(status, 0, output)
                self.assertEqual(calls, played)
                self.assertFalse(os.path.exists(os.path.join(self.clone, "build")),
                                 "build/ is left for a build by hand with its tests")

    def test_through_sudo_in_a_players_clone_it_says_to_run_it_as_the_player(self):
        status, output, calls = self.run_script(0, "alice", sudo_user="alice")
        self.assertEqual(status, 1, output)
        self.assertIn("play.sh: this clone is alice's; run it as alice, without sudo:", output)
        self.assertEqual(calls, [], "nothing installed, built or played as root")


if __name__ == "__main__":
    unittest.main()
