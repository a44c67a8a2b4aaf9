"""What the install tests share: a tree installed into a temporary prefix, a
player who is not root, what a tree looks like on disk, and a player's way
through the installed game.

An installed launcher stays the game's parent (see LauncherRun).

The tests run with CUBEWELL_BUILD (the build directory), CMAKE_COMMAND and
CPACK_COMMAND set, and tests/program on PYTHONPATH for the program harness;
CTest sets all of them.

Run as root (as CI does), every launcher runs as the unprivileged user
nobody through setpriv, so that a read-only prefix or player directory is
read-only for it as it is for a player; run as anyone else, it runs as that
user.
"""

import os
import shutil
import signal
import stat
import subprocess
import tempfile

from harness import CubewellRun, wait_until
from test_screens import (high_scores_shown, menu_shown, name_entry_shown, play_to_the_end,
                          press, type_name, wait_screen)

BUILD = os.environ.get("CUBEWELL_BUILD", "")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
CPACK = os.environ.get("CPACK_COMMAND", "cpack")

NOBODY = 65534

# Every file under the prefix, as the install lays it out.
INSTALLED_FILES = sorted([
    "games/cubewell",
    "lib/cubewell/cubewell",
    "share/applications/cubewell.desktop",
    "share/doc/cubewell/changelog.gz",
    "share/doc/cubewell/copyright",
    "share/games/cubewell/BlockHit.wav",
    "share/games/cubewell/Font.bmp",
    "share/games/cubewell/LastRow.wav",
    "share/games/cubewell/MenuTex.bmp",
    "share/games/cubewell/RowDone.wav",
    "share/games/cubewell/res.dat",
    "share/lintian/overrides/cubewell",
    "share/man/man6/cubewell.6.gz",
    "share/metainfo/org.example.cubewell.metainfo.xml",
] + ["share/icons/hicolor/%dx%d/apps/cubewell.png" % (n, n) for n in (16, 32, 48, 64, 128, 256)])
EXECUTABLES = {"games/cubewell", "lib/cubewell/cubewell"}
ASSETS = ["BlockHit.wav", "Font.bmp", "LastRow.wav", "MenuTex.bmp", "RowDone.wav"]

# From the menu's "New Game": the smallest pit (width 3, height 3, depth 6),
# sound off, then "Quit". A small pit keeps the game that follows short.
SMALL_PIT_KEYS = (["Down", "Left", "Down", "Left", "Down"] + ["Left"] * 5
                  + ["Down"] * 3 + ["Left"] + ["Down"] * 4 + ["Return"])
SMALL_PIT = "3\n3\n6\n3\n1\n0\n1\n"  # height, width, depth, level, set, sound, guide
# Down past the last line stops on it: "Quit", wherever the cursor was.
TO_QUIT = ["Down"] * 10 + ["Return"]


class LauncherRun(CubewellRun):
    """A run of an installed launcher. The launcher starts the game as its
    child and stays, to keep the game's standard error and report a failed
    start, so the window, the memory map and a kill are the game's own
    process's: a descendant of the launcher that runs the installed
    program."""

    def game_pid(self):
        """The game's process id, or None while there is none (yet)."""
        children = {}
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            children.setdefault(parent, []).append(int(entry))
        pending = list(children.get(self.process.pid, []))
        while pending:
            pid = pending.pop()
            try:
                if os.readlink("/proc/%d/exe" % pid).endswith("/lib/cubewell/cubewell"):
                    return pid
            except OSError:
                pass
            pending += children.get(pid, [])
        return None

    def wait_for_window(self, timeout=30):
        def find():
            game = self.game_pid()
            found = game and self.xdotool("search", "--onlyvisible", "--pid", game,
                                          check=False).split()
            return (game, found) if found else None

        game, found = wait_until(
            "the game's window to be mapped", find, timeout,
            seen=lambda: "game process %s, no visible window of it" % self.game_pid(),
            gone=self.why_ended)
        self.game = game
        self.window = int(found[-1])
        self._focus()
        return self.window

    def cleanup(self):
        if self.running():
            game = self.game_pid()
            if game:
                os.kill(game, signal.SIGKILL)
        super().cleanup()


DIALOG_TOOLS = ("zenity", "kdialog", "xmessage")


class DialogTools:
    """Stand-ins for the dialog tools the launcher may call, each recording
    its arguments and standard input. `fakes` is the directory that holds the
    given ones; `path` is a PATH with them and every other command of the
    system (through links) but no real dialog tool."""

    RECORDER = '#!/bin/sh\n{ printf "%%s\\n" "$@"; cat; } > "%s/$(basename "$0").$$"\n'

    def __init__(self, present):
        self.top = tempfile.mkdtemp(prefix="cubewell-tools-")
        os.chmod(self.top, 0o755)
        self.fakes, system, self.record = (os.path.join(self.top, name)
                                           for name in ("fakes", "system", "calls"))
        for path in (self.fakes, system, self.record):
            os.mkdir(path)
        os.chmod(self.record, 0o777)  # the player's tool writes there
        for name in present:
            tool = os.path.join(self.fakes, name)
            with open(tool, "w") as f:
                f.write(self.RECORDER % self.record)
            os.chmod(tool, 0o755)
        for directory in ("/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"):
            for name in os.listdir(directory) if os.path.isdir(directory) else []:
                link = os.path.join(system, name)
                if name not in DIALOG_TOOLS and not os.path.lexists(link):
                    os.symlink(os.path.join(directory, name), link)
        self.path = self.fakes + os.pathsep + system

    def calls(self):
        """(tool, its arguments and standard input as text) for each call."""
        return [(name.split(".")[0], read(os.path.join(self.record, name)))
                for name in sorted(os.listdir(self.record))]

    def remove(self):
        shutil.rmtree(self.top)


def as_player(command):
    if os.geteuid() == 0:
        return ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups",
                "--"] + list(command)
    return list(command)


def player_owned_dir(prefix):
    """A new empty directory that the player may write in."""
    path = tempfile.mkdtemp(prefix=prefix)
    if os.geteuid() == 0:
        os.chown(path, NOBODY, NOBODY)
    return path


def give_to_player(top):
    """Makes everything under top the player's (when the tests run as root)."""
    if os.geteuid() != 0:
        return
    for dirpath, _, filenames in os.walk(top):
        for path in [dirpath] + [os.path.join(dirpath, f) for f in filenames]:
            os.lchown(path, NOBODY, NOBODY)


def readable_dir(prefix):
    """A new empty directory of the test's that the player may read only."""
    path = tempfile.mkdtemp(prefix=prefix)
    os.chmod(path, 0o755)
    return path


def make_read_only(top):
    for dirpath, _, filenames in os.walk(top):
        for path in [dirpath] + [os.path.join(dirpath, f) for f in filenames]:
            if not os.path.islink(path):
                os.chmod(path, stat.S_IMODE(os.lstat(path).st_mode) & ~0o222)


def remove_tree(top):
    """Removes a tree, read-only parts included."""
    if not top or not os.path.isdir(top):
        return
    for dirpath, _, _ in os.walk(top):
        os.chmod(dirpath, 0o755)
    shutil.rmtree(top)


def install_tree():
    """Installs the build into a new temporary prefix, made read-only."""
    prefix = readable_dir("cubewell-prefix-")
    subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    make_read_only(prefix)
    return prefix


def files_under(top):
    """Paths of everything but directories under top, relative to it, sorted."""
    found = []
    for dirpath, _, filenames in os.walk(top):
        found += [os.path.relpath(os.path.join(dirpath, f), top) for f in filenames]
    return sorted(found)


def snapshot(top):
    """Each entry under top, top itself included, with its kind, mode, size,
    time of change and link target: equal snapshots mean nothing was written."""
    entries = {}
    for dirpath, dirnames, filenames in os.walk(top):
        for path in [dirpath] + [os.path.join(dirpath, n) for n in dirnames + filenames]:
            info = os.lstat(path)
            target = os.readlink(path) if stat.S_ISLNK(info.st_mode) else None
            entries[os.path.relpath(path, top)] = (info.st_mode, info.st_size,
                                                   info.st_mtime_ns, target)
    return entries


def read(path):
    with open(path) as f:
        return f.read()


def journey(test, command, tree, env=None):
    """A player's first two starts of the installed game through `command`
    (its launcher, as a list), from a working directory of their own that has
    nothing to do with the game, with HOME in a temporary directory.

    The first start sets a small pit in the menu and quits; the second plays a
    game to its end, enters a name, and quits from the menu again. Checks
    that the settings and the high score table are in the player's directory,
    that the second start read the settings back, and that neither `tree`
    (the installed files) nor the working directory changed."""
    home = player_owned_dir("cubewell-home-")
    workdir = player_owned_dir("cubewell-cwd-")
    player = os.path.join(home, ".local", "share", "cubewell")
    settings = os.path.join(player, "data", "settings.dat")
    before = snapshot(tree)
    tools = DialogTools(DIALOG_TOOLS)
    env = dict(env or {}, HOME=home, XDG_DATA_HOME=None)
    env["PATH"] = tools.fakes + os.pathsep + env.get("PATH", os.environ["PATH"])
    try:
        with LauncherRun(command=as_player(command), cwd=workdir, env=env) as run:
            run.wait_for_window()
            wait_screen(run, menu_shown)
            press(run, *SMALL_PIT_KEYS)
            test.assertEqual(run.wait_exit(), 0, run.stderr)
        test.assertIn("\nNo fullscreen\n", run.stdout, "the launcher passes its arguments on")
        test.assertEqual(read(settings), SMALL_PIT)

        # XDG_DATA_HOME, when set, is where the player's directory is.
        env["XDG_DATA_HOME"] = os.path.join(home, ".local", "share")
        with LauncherRun(command=as_player(command), cwd=workdir, env=env) as run:
            run.wait_for_window()
            shot = play_to_the_end(run)
            test.assertTrue(name_entry_shown(shot), "a first score enters the empty table")
            type_name(run)
            press(run, "Return")
            wait_screen(run, high_scores_shown)
            press(run, "Escape")
            wait_screen(run, menu_shown)
            press(run, *TO_QUIT)
            test.assertEqual(run.wait_exit(), 0, run.stderr)

        table = read(os.path.join(player, "data", "HiScores.dat")).split("\n")
        test.assertEqual(table[1], "Jo7", table)
        test.assertGreater(int(table[0]), 0)
        # Had the second start not read the settings, its Quit would have
        # written the defaults.
        test.assertEqual(read(settings), SMALL_PIT)
        test.assertTrue(read(os.path.join(player, "log.txt")).startswith("Logging Started"))
        test.assertEqual(os.listdir(workdir), [])
        test.assertEqual(snapshot(tree), before)
        # A game that ended well shows no dialog, and its standard error is kept.
        test.assertEqual(tools.calls(), [])
        test.assertEqual(read(os.path.join(player, "stderr.txt")), run.stderr)
    finally:
        tools.remove()
        remove_tree(home)
        remove_tree(workdir)
