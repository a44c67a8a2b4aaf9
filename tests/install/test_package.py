"""The Debian package, built from this build with CPack: what it holds, what
it depends on, lintian's verdict, and the game played from a copy unpacked
with dpkg-deb -x, started by the command of its desktop entry."""

import glob
import os
import shlex
import subprocess
import tempfile
import unittest

from installed import (BUILD, CPACK, EXECUTABLES, INSTALLED_FILES, journey, make_read_only,
                       readable_dir, remove_tree)

WORK = None
DEB = None


def setUpModule():
    global WORK, DEB
    WORK = tempfile.mkdtemp(prefix="cubewell-deb-")
    subprocess.run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                    "-B", WORK], cwd=BUILD, check=True, stdout=subprocess.DEVNULL)
    (DEB,) = glob.glob(os.path.join(WORK, "*.deb"))


def tearDownModule():
    remove_tree(WORK)


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


class Contents(unittest.TestCase):
    def test_the_installed_tree_under_usr_owned_by_root(self):
        files = {}
        for line in output("dpkg-deb", "-c", DEB).splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            if not mode.startswith("d"):
                files[path] = (mode, owner)
        self.assertEqual(sorted(files), ["./usr/" + path for path in INSTALLED_FILES])
        for path in INSTALLED_FILES:
            self.assertEqual(files["./usr/" + path],
                             ("-rwxr-xr-x" if path in EXECUTABLES else "-rw-r--r--", "root/root"),
                             path)

    def test_control_fields_and_the_libraries_the_program_needs(self):
        fields = dict(line.split(": ", 1) for line in
                      output("dpkg-deb", "-f", DEB, "Package", "Section", "Architecture",
                             "Depends").splitlines())
        self.assertEqual(fields["Package"], "cubewell")
        self.assertEqual(fields["Section"], "games")
        self.assertEqual(fields["Architecture"], output("dpkg", "--print-architecture").strip())
        # Filled in by dpkg-shlibdeps: the C and C++ runtimes, SDL, SDL_mixer,
        # OpenGL, GLU and X11, the libraries the program links.
        depends = [alternatives.split()[0] for alternatives in
                   fields["Depends"].replace("|", ",").split(",")]
        for library in ("libc6", "libstdc++6", "libsdl1.2debian", "libsdl-mixer1.2",
                        "libopengl0", "libglu1-mesa", "libx11-6"):
            self.assertIn(library, depends)

    def test_lintian_finds_no_errors_or_warnings(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", DEB],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)


class Unpacked(unittest.TestCase):
    def test_the_menu_entrys_command_plays_from_an_unpacked_copy(self):
        root = readable_dir("cubewell-root-")
        try:
            subprocess.run(["dpkg-deb", "-x", DEB, root], check=True)
            make_read_only(root)
            with open(os.path.join(root, "usr", "share", "applications",
                                   "cubewell.desktop")) as f:
                line = next(line for line in f if line.startswith("Exec="))
            # Field codes (%f, %u, ...) stand for files the menu would pass; none here.
            command = [word for word in shlex.split(line[len("Exec="):])
                       if not word.startswith("%")]
            # A package's commands are found on PATH, /usr/games among them.
            path = os.path.join(root, "usr", "games") + os.pathsep + os.environ["PATH"]
            journey(self, command, root, env={"PATH": path})
        finally:
            remove_tree(root)


if __name__ == "__main__":
    unittest.main()
