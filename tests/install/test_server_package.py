"""The world table server's Debian package, cubewell-server, built from this
build with CPack (cpack --config CPackServerConfig.cmake): what it holds,
what it depends on, lintian's and hardening-check's verdicts, its systemd
unit as installed, and the server started from a copy unpacked with
dpkg-deb -x, answering on loopback, every library it loads brought in by
the package's dependencies."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

from dependency_closure import closure, installed_packages, mapped_libraries, owners
from installed import BUILD, CPACK, remove_tree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
import world_harness  # noqa: E402 (found through the path above)

# Every file the package holds, under /usr.
SERVER_FILES = sorted([
    "bin/cubewell-server",
    "lib/systemd/system/cubewell-server.service",
    "share/doc/cubewell-server/changelog.gz",
    "share/doc/cubewell-server/copyright",
    "share/doc/cubewell-server/world.md",
    "share/man/man1/cubewell-server.1.gz",
])
PROGRAM = "/usr/bin/cubewell-server"
UNIT = "usr/lib/systemd/system/cubewell-server.service"

WORK = None
DEB = None
ROOT = None


def package(into):
    subprocess.run([CPACK, "--config", os.path.join(BUILD, "CPackServerConfig.cmake"),
                    "-B", into], cwd=BUILD, check=True, stdout=subprocess.DEVNULL)
    (deb,) = glob.glob(os.path.join(into, "*.deb"))
    return deb


def setUpModule():
    global WORK, DEB, ROOT
    WORK = tempfile.mkdtemp(prefix="cubewell-server-deb-")
    DEB = package(os.path.join(WORK, "deb"))
    ROOT = os.path.join(WORK, "root")
    subprocess.run(["dpkg-deb", "-x", DEB, ROOT], check=True)


def tearDownModule():
    remove_tree(WORK)


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def control_fields(deb, *names):
    return dict(line.split(": ", 1) for line in output("dpkg-deb", "-f", deb, *names).splitlines())


def unit_settings():
    with open(os.path.join(ROOT, UNIT)) as f:
        return f.read()


class Contents(unittest.TestCase):
    def test_the_program_unit_and_documents_under_usr_owned_by_root(self):
        files = {}
        for line in output("dpkg-deb", "-c", DEB).splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            if not mode.startswith("d"):
                files[path] = (mode, owner)
        self.assertEqual(sorted(files), ["./usr/" + path for path in SERVER_FILES])
        for path in SERVER_FILES:
            self.assertEqual(files["./usr/" + path],
                             ("-rwxr-xr-x" if path.startswith("bin/") else "-rw-r--r--",
                              "root/root"), path)

    def test_control_fields_and_the_libraries_the_program_needs(self):
        fields = control_fields(DEB, "Package", "Version", "Section", "Architecture", "Depends")
        self.assertEqual(fields["Package"], "cubewell-server")
        self.assertEqual(fields["Section"], "net")
        self.assertEqual(fields["Architecture"], output("dpkg", "--print-architecture").strip())
        # Released together with the game, under the same changelog entry.
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "packaging",
                               "changelog")) as f:
            self.assertEqual(fields["Version"], re.match(r"cubewell \(([^)]+)\)", f.read())[1])
        # Filled in by dpkg-shlibdeps, with each release's names: libssl3 on
        # Debian 12, libssl3t64 on Debian 13. (Whatever else the running
        # server loads is checked below, in Unpacked.)
        depends = [alternatives.split()[0] for alternatives in
                   fields.get("Depends", "").replace("|", ",").split(",")]
        for library in ("libc6", "libstdc++6", "libsqlite3-0", "libpq5"):
            self.assertIn(library, depends)
        self.assertTrue(any(re.fullmatch(r"libssl3(t64)?", name) for name in depends), depends)
        # None of the game's: no window, no sound, no OpenGL.
        self.assertEqual([name for name in depends if re.match(r"libsdl|libgl|libx11", name)], [])

    def test_lintian_is_silent_at_every_level(self):
        result = subprocess.run(["lintian", "--info", "--pedantic", "--display-experimental",
                                 "--fail-on", "error,warning,info,pedantic,experimental", DEB],
                                capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

    def test_the_manual_page_is_clean(self):
        page = os.path.join(ROOT, "usr", "share", "man", "man1", "cubewell-server.1.gz")
        result = subprocess.run(["mandoc", "-Tlint", page], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_the_packaged_program_is_hardened(self):
        report = subprocess.run(["hardening-check", os.path.join(ROOT, PROGRAM.lstrip("/"))],
                                capture_output=True, text=True).stdout
        verdicts = dict(line.strip().split(": ", 1) for line in report.splitlines()[1:])
        # The lines that Debian's hardening=+all passes on Debian 12 and 13
        # (test_package says why the others do not).
        for line in ("Position Independent Executable", "Stack protected",
                     "Fortify Source functions", "Read-only relocations", "Immediate binding"):
            with self.subTest(line):
                self.assertTrue(verdicts.get(line, "").startswith("yes"), report)


class Unit(unittest.TestCase):
    def test_the_unit_names_the_packaged_program_and_page(self):
        settings = unit_settings()
        start = re.search(r"^ExecStart=(\S+)", settings, re.M)
        documentation = re.search(r"^Documentation=file://(\S+)", settings, re.M)
        self.assertEqual(start and start[1], PROGRAM, settings)
        self.assertEqual(documentation and documentation[1],
                         "/usr/share/doc/cubewell-server/world.md", settings)
        for path in (start[1], documentation[1]):
            self.assertTrue(os.path.isfile(os.path.join(ROOT, path.lstrip("/"))), path)

    def test_the_packaged_unit_verifies(self):
        # /usr/bin/cubewell-server is not installed here: the unpacked copy
        # stands in, in a copy of the unit.
        unit = os.path.join(WORK, "cubewell-server.service")
        with open(unit, "w") as f:
            f.write(unit_settings().replace("ExecStart=" + PROGRAM,
                                            "ExecStart=" + os.path.join(ROOT, PROGRAM[1:])))
        result = subprocess.run(["systemd-analyze", "verify", unit],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual((result.returncode, result.stdout.strip()), (0, ""))

    def test_the_package_leaves_the_unit_disabled(self):
        # No maintainer script enables or starts it: the administrator does,
        # with systemctl enable --now cubewell-server.
        scripts = subprocess.run(["dpkg-deb", "--ctrl-tarfile", DEB], capture_output=True,
                                 check=True).stdout
        listing = subprocess.run(["tar", "t"], input=scripts, capture_output=True,
                                 check=True).stdout.decode().split()
        self.assertEqual([name for name in listing
                          if os.path.basename(name) in ("preinst", "postinst", "prerm", "postrm")],
                         [])


class Unpacked(unittest.TestCase):
    def test_the_unpacked_server_answers_on_loopback_with_the_dependencies_libraries(self):
        world_harness.SERVER = os.path.join(ROOT, PROGRAM[1:])
        with world_harness.WorldServer(today="2030-05-01") as server:
            status, day = server.json("GET", "/v1/daily")
            libraries = mapped_libraries(server.process.pid)
        self.assertEqual(status, 200, day)
        self.assertEqual(day["date"], "2030-05-01", day)
        for key in ("width", "height", "depth", "level", "set", "seed"):
            self.assertIn(key, day)
        self.assertTrue(any("/libsqlite3.so" in path for path in libraries), sorted(libraries))
        owned = owners(libraries)
        self.assertEqual(sorted(libraries - set(owned)), [], "libraries no package owns")
        reached = closure(output("dpkg-deb", "-f", DEB, "Depends").strip(), installed_packages())
        self.assertEqual(sorted("%s (%s)" % (path, ", ".join(sorted(owned[path])))
                                for path in libraries if not owned[path] & reached), [],
                         "loaded, but from outside the dependencies")


class Reproducible(unittest.TestCase):
    def test_packed_again_later_it_is_the_same_to_the_byte(self):
        # Every time stamp in it is SOURCE_DATE_EPOCH's, not the install's.
        # (The program's own bytes do not depend on where it was built: it is
        # compiled with the game's flags, which test_reproducible_package
        # checks on the game.)
        again = package(os.path.join(WORK, "again"))
        with open(DEB, "rb") as a, open(again, "rb") as b:
            self.assertTrue(a.read() == b.read(),
                            output("dpkg-deb", "-c", DEB) + output("dpkg-deb", "-c", again))


if __name__ == "__main__":
    unittest.main()
