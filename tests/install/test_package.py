"""The Debian package, built from this build with CPack: what it holds, what
it depends on, lintian's and hardening-check's verdicts, and the game played
from a copy unpacked with dpkg-deb -x, started by the command of its desktop
entry, with every library it loads checked against the package's
dependencies."""

import glob
import os
import re
import shlex
import subprocess
import tempfile
import unittest

from dependency_closure import closure, installed_packages, mapped_libraries, owners
from installed import (BUILD, CPACK, EXECUTABLES, INSTALLED_FILES, LauncherRun, as_player,
                       journey, make_read_only, player_owned_dir, readable_dir, remove_tree)
from test_screens import menu_shown, wait_screen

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
        # libcurl, for the world table, with each release's name: libcurl4 on
        # Debian 12, libcurl4t64 on Debian 13.
        self.assertTrue(any(re.fullmatch(r"libcurl4(t64)?", name) for name in depends), depends)
        # Added by hand: what sdl12-compat opens while it runs, Mesa's GLX first.
        groups = [group.strip() for group in fields["Depends"].split(",")]
        self.assertIn("libgl1", groups)
        self.assertIn("libglx-mesa0 | libglx-vendor", groups)

    def test_lintian_is_silent_at_every_level(self):
        # Tags kept on purpose are in the package's overrides file, each with
        # the reason; lintian shows no overridden tag unless asked.
        result = subprocess.run(["lintian", "--info", "--pedantic", "--display-experimental",
                                 "--fail-on", "error,warning,info,pedantic,experimental", DEB],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)


class Hardening(unittest.TestCase):
    def test_the_packaged_program_is_hardened(self):
        root = tempfile.mkdtemp(prefix="cubewell-hardening-")
        try:
            subprocess.run(["dpkg-deb", "-x", DEB, root], check=True)
            report = subprocess.run(
                ["hardening-check", os.path.join(root, "usr", "lib", "cubewell", "cubewell")],
                capture_output=True, text=True).stdout
        finally:
            remove_tree(root)
        verdicts = dict(line.strip().split(": ", 1) for line in report.splitlines()[1:])
        # What hardening=+all gives on Debian 12 and 13 alike. hardening-check
        # prints more lines, which no program built with Debian's flags passes
        # (a plain C program shows the same): stack clash protection
        # "unknown" (it finds no probe instructions), control-flow integrity
        # "no" (Debian's glibc start files carry no CET marking, so the linker
        # leaves it out) and, on Debian 13, branch protection "no" (an arm64
        # feature). Debian 13's flags ask for the first two all the same.
        for line in ("Position Independent Executable", "Stack protected",
                     "Fortify Source functions", "Read-only relocations", "Immediate binding"):
            with self.subTest(line):
                self.assertTrue(verdicts.get(line, "").startswith("yes"), report)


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

    def test_every_library_the_game_loads_comes_with_the_dependencies(self):
        # sdl12-compat opens SDL 2 and libGL, and libGL its GLX and Mesa
        # drivers, only at run time: the running game's memory map shows them.
        root = readable_dir("cubewell-root-")
        home = player_owned_dir("cubewell-home-")
        try:
            subprocess.run(["dpkg-deb", "-x", DEB, root], check=True)
            with LauncherRun(command=as_player([os.path.join(root, "usr", "games", "cubewell")]),
                             cwd=home,
                             # Nothing preloaded: the test harness's frame
                             # counter would bring libGL in by itself.
                             env={"HOME": home, "XDG_DATA_HOME": None,
                                  "LD_PRELOAD": None}) as run:
                run.wait_for_window()
                wait_screen(run, menu_shown)
                libraries = mapped_libraries(run.game)
            fields = output("dpkg-deb", "-f", DEB, "Depends", "Pre-Depends")
        finally:
            remove_tree(root)
            remove_tree(home)
        self.assertTrue(any("/libGL.so" in path for path in libraries), sorted(libraries))
        owned = owners(libraries)
        self.assertEqual(sorted(libraries - set(owned)), [], "libraries no package owns")
        packages = installed_packages()

        def outside(depends):
            reached = closure(depends, packages)
            return sorted("%s (%s)" % (path, ", ".join(sorted(owned[path])))
                          for path in libraries if not owned[path] & reached)

        depends = [group.strip() for line in fields.splitlines()
                   for group in line.split(": ", 1)[1].split(",")]
        self.assertEqual(outside(", ".join(depends)), [],
                         "loaded, but from outside the dependencies")
        # The same check on the package as it was without libgl1 in its
        # Depends names the library that was missing on a clean system.
        without_gl = ", ".join(group for group in depends if group != "libgl1")
        self.assertIn("libGL.so", " ".join(outside(without_gl)))


if __name__ == "__main__":
    unittest.main()
