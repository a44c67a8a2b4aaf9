"""The packages a package's Depends bring in on this machine, and the
packages that own files: for checking that everything a running program
loads came with the package's dependencies.

The walk follows Depends and Pre-Depends through the installed packages. A
name stands for the installed package of that name and for every installed
package that provides it (a virtual package); of the alternatives in one
dependency ("a | b"), every one that is installed counts, since any of them
may be what satisfies it here. Versions are not compared: what is installed
satisfied dpkg already."""

import re
import subprocess

FIELDS = "${Package}\\t${Status}\\t${Provides}\\t${Depends}\\t${Pre-Depends}\\n"


def names(field):
    """Each package name a Depends-style field mentions, without versions or
    architecture qualifiers."""
    found = []
    for relation in re.split(r"[,|]", field):
        relation = relation.strip()
        if relation:
            found.append(re.split(r"[\s(:]", relation, maxsplit=1)[0])
    return found


def installed_packages():
    """{name: (names it provides, names it depends on)} for every installed package."""
    listing = subprocess.run(["dpkg-query", "-W", "-f", FIELDS], capture_output=True,
                             text=True, check=True).stdout
    packages = {}
    for line in listing.splitlines():
        name, status, provides, depends, pre_depends = line.split("\t")
        if status.endswith(" installed"):
            packages[name] = (names(provides), names(depends) + names(pre_depends))
    return packages


def closure(depends, packages):
    """The installed packages that the field `depends` brings in, directly
    or through theirs."""
    providers = {}
    for name, (provides, _) in packages.items():
        providers.setdefault(name, set()).add(name)
        for virtual in provides:
            providers.setdefault(virtual, set()).add(name)
    reached = set()
    pending = names(depends)
    while pending:
        for package in providers.get(pending.pop(), ()):
            if package not in reached:
                reached.add(package)
                pending += packages[package][1]
    return reached


def owners(paths):
    """{path: set of packages owning it} for the paths dpkg knows. A path
    under /usr/lib may be recorded as /lib (before the /usr merge), and the
    other way round."""
    spellings = {}
    for path in paths:
        for spelling in (path, re.sub(r"^/usr(/s?bin|/lib)", r"\1", path),
                         re.sub(r"^(/s?bin|/lib)", r"/usr\1", path)):
            spellings.setdefault(spelling, path)
    found = subprocess.run(["dpkg", "-S"] + sorted(spellings), capture_output=True,
                           text=True).stdout
    owned = {}
    for line in found.splitlines():
        if line.startswith("diversion by") or ": " not in line:
            continue
        packages, spelling = line.split(": ", 1)
        if spelling in spellings:
            owned.setdefault(spellings[spelling], set()).update(
                package.strip().split(":")[0] for package in packages.split(","))
    return owned


def mapped_libraries(pid):
    """The shared objects mapped into a running process."""
    libraries = set()
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            fields = line.split(None, 5)
            if len(fields) == 6:
                path = fields[5].strip()
                if path.startswith("/") and re.search(r"\.so(\.|$)", path):
                    libraries.add(path)
    return libraries
