"""The package is reproducible: built again from a second copy of the
source, in another directory and later, it is the same to the byte as the
one made from this build."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from installed import BUILD, CMAKE, CPACK, remove_tree

SOURCE = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def package(build, into):
    subprocess.run([CPACK, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                    "-B", into], cwd=build, check=True, stdout=subprocess.DEVNULL)
    (deb,) = glob.glob(os.path.join(into, "*.deb"))
    return deb


def copy_source(to):
    """The project's files, without build trees or git's, all with new times."""
    def skip(directory, names):
        if os.path.realpath(directory) == SOURCE:
            return [name for name in names if name.startswith("build") or name == ".git"]
        return []
    shutil.copytree(SOURCE, to, ignore=skip, copy_function=shutil.copyfile, symlinks=True)


def cached(build, name):
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return ""


def members(deb, into):
    """What differs shows in the members' listings: unpacks the .deb there."""
    os.makedirs(into)
    subprocess.run(["ar", "x", os.path.abspath(deb)], cwd=into, check=True)
    listing = subprocess.run(["ar", "tv", deb], capture_output=True, text=True).stdout
    for member in sorted(glob.glob(os.path.join(into, "*.tar.*"))):
        listing += subprocess.run(["tar", "tvf", member], capture_output=True,
                                  text=True).stdout
    for part in ("control", "md5sums"):
        listing += subprocess.run(["dpkg-deb", "-I", deb, part], capture_output=True,
                                  text=True).stdout
    return listing


class Reproducible(unittest.TestCase):
    maxDiff = None

    def test_a_second_build_elsewhere_and_later_makes_the_same_package(self):
        work = tempfile.mkdtemp(prefix="cubewell-again-")
        try:
            first = package(BUILD, os.path.join(work, "first"))
            source = os.path.join(work, "elsewhere", "cubewell")
            copy_source(source)
            # The build tree lies where this build's lies, relative to its source.
            place = os.path.relpath(os.path.realpath(BUILD), SOURCE)
            build = os.path.join(source if not place.startswith("..") else work,
                                 place if not place.startswith("..") else "build")
            # Only what the package holds: no tests, no benchmark.
            subprocess.run([CMAKE, "-S", source, "-B", build, "-DCUBEWELL_TESTS=OFF",
                            "-DCMAKE_BUILD_TYPE=" + cached(BUILD, "CMAKE_BUILD_TYPE")],
                           check=True, stdout=subprocess.DEVNULL)
            subprocess.run([CMAKE, "--build", build, "-j2"], check=True,
                           stdout=subprocess.DEVNULL)
            second = package(build, os.path.join(work, "second"))
            with open(first, "rb") as a, open(second, "rb") as b:
                same = a.read() == b.read()
            if not same:
                self.assertEqual(members(first, os.path.join(work, "a")),
                                 members(second, os.path.join(work, "b")))
            self.assertTrue(same, "the archives list alike, but their bytes differ")
        finally:
            remove_tree(work)


if __name__ == "__main__":
    unittest.main()
