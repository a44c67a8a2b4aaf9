"""The game installed with cmake --install into a temporary prefix made
read-only: the files it lays out, their checkers, and the launcher, played
through under Xvfb from an unrelated directory and driven into its errors
and into player directories left in every state."""

import datetime
import os
import pty
import re
import signal
import subprocess
import unittest
from xml.etree import ElementTree

from harness import CubewellRun, scaled, wait_until
from installed import (ASSETS, DIALOG_TOOLS, EXECUTABLES, INSTALLED_FILES, DialogTools,
                       LauncherRun,
                       as_player, files_under, give_to_player, install_tree, journey,
                       player_owned_dir, read, remove_tree, snapshot)
from test_screens import menu_shown, playing, wait_screen

PREFIX = None
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def setUpModule():
    global PREFIX
    PREFIX = install_tree()


def tearDownModule():
    remove_tree(PREFIX)


def launcher():
    return os.path.join(PREFIX, "games", "cubewell")


def launch(env, command=None, cwd=None, stderr=subprocess.PIPE):
    """Runs the launcher as the player with no display, so the game, once
    started, stops at once with a video failure: enough to see what the
    launcher prepared and whether it started the game."""
    full_env = {name: value for name, value in os.environ.items()
                if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "HOME",
                                "XDG_DATA_HOME")}
    full_env["SDL_AUDIODRIVER"] = "dummy"
    full_env.update({name: value for name, value in env.items() if value is not None})
    return subprocess.run(as_player(command or [launcher()]), env=full_env, cwd=cwd or "/",
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=stderr,
                          text=True, timeout=scaled(60))


def launch_seen(env, terminal, command=None):
    """Runs the launcher as launch() does, its standard error a pipe or, with
    terminal, a terminal; returns its status and what reached its standard
    error."""
    if not terminal:
        result = launch(env, command)
        return result.returncode, result.stderr
    leader, follower = pty.openpty()
    try:
        result = launch(env, command, stderr=follower)
    finally:
        os.close(follower)
    seen = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # EIO: the terminal's last writer has gone
            break
        if not chunk:
            break
        seen += chunk
    os.close(leader)
    return result.returncode, seen.decode().replace("\r\n", "\n")


def game_started(result):
    return result.stdout.startswith("Welcome to Cubewell\n")


class InstalledFiles(unittest.TestCase):
    def test_the_prefix_holds_the_game_and_its_desktop_files(self):
        self.assertEqual(files_under(PREFIX), INSTALLED_FILES)
        for path in INSTALLED_FILES:
            self.assertEqual(os.access(os.path.join(PREFIX, path), os.X_OK),
                             path in EXECUTABLES, path)

    def test_desktop_entry_and_manual_page_pass_their_checkers(self):
        desktop = os.path.join(PREFIX, "share", "applications", "cubewell.desktop")
        manual = os.path.join(PREFIX, "share", "man", "man6", "cubewell.6.gz")
        with open(manual, "rb") as f:
            page = subprocess.run(["gzip", "-dc"], stdin=f, capture_output=True,
                                  check=True).stdout
        for checker, given in ((["desktop-file-validate", desktop], None),
                               (["mandoc", "-Tlint", manual], None),
                               (["groff", "-man", "-ww", "-z"], page)):
            with self.subTest(checker[0]):
                result = subprocess.run(checker, input=given, capture_output=True)
                self.assertEqual((result.returncode, result.stdout + result.stderr), (0, b""))

    def test_appstream_metainfo_is_valid_and_gives_the_changelogs_release(self):
        metainfo = os.path.join(PREFIX, "share", "metainfo", "org.example.cubewell.metainfo.xml")
        # Notes ("I:") are allowed; errors and warnings are not.
        result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                                capture_output=True, text=True)
        complaints = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual((result.returncode, complaints), (0, []), result.stdout)

        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual(root.findtext("launchable"), "cubewell.desktop")
        for part in ("summary", "description/p"):
            self.assertTrue(root.findtext(part, "").strip(), part)
        self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")
        # A software centre shows the screenshots first: the game's pictures
        # in docs/screenshots/ (not the world server's page beside them), each
        # at the project's address, the game in play first.
        home = root.findtext("url[@type='homepage']")
        images = [image.text for image in root.iter("image")]
        game_pictures = set(os.listdir(os.path.join(SOURCE, "docs", "screenshots")))
        self.assertEqual(sorted(images),
                         sorted(home + "screenshots/" + name
                                for name in game_pictures - {"world-page.png"}))
        self.assertEqual(root.find("screenshots/screenshot[@type='default']/image").text,
                         home + "screenshots/play.png")
        with open(os.path.join(SOURCE, "packaging", "changelog")) as f:
            head = f.readline()
            trailer = next(line for line in f if line.startswith(" -- "))
        version = re.match(r"cubewell \(([^)]+)\)", head).group(1)
        date = datetime.datetime.strptime(trailer.split(">  ", 1)[1].strip(),
                                          "%a, %d %b %Y %H:%M:%S %z")
        releases = root.findall("releases/release")
        self.assertEqual([(r.get("version"), r.get("date")) for r in releases[:1]],
                         [(version, date.strftime("%Y-%m-%d"))])


class PlayerJourney(unittest.TestCase):
    def test_settings_and_scores_live_in_the_players_directory(self):
        journey(self, [launcher()], PREFIX)


class LauncherRefusals(unittest.TestCase):
    """No usable player directory: a message naming what is wrong, status 1,
    and no game."""

    # (case, what is made in a fresh directory {base} first: a file, or a
    # directory if the name ends in "/", with its mode; the environment;
    # what the message must name)
    CASES = [
        ("neither HOME nor XDG_DATA_HOME", {}, {}, ["HOME", "XDG_DATA_HOME"]),
        ("XDG_DATA_HOME relative and no HOME", {}, {"XDG_DATA_HOME": "share"},
         ["HOME", "XDG_DATA_HOME"]),
        ("player directory is a file", {"cubewell": 0o644}, {"XDG_DATA_HOME": "{base}"},
         ["{base}/cubewell"]),
        ("player directory read-only", {"cubewell/": 0o555}, {"XDG_DATA_HOME": "{base}"},
         ["{base}/cubewell"]),
        ("its data directory read-only", {"cubewell/": 0o755, "cubewell/data/": 0o555},
         {"XDG_DATA_HOME": "{base}"}, ["{base}/cubewell/data"]),
        ("player directory cannot be made", {"home/": 0o555}, {"HOME": "{base}/home"},
         ["{base}/home/.local/share/cubewell"]),
    ]

    def test_no_player_directory_no_game(self):
        # With no terminal, as from a desktop menu, the refusal is shown in
        # a dialog too.
        prefix_before = snapshot(PREFIX)
        for case, layout, env, named in self.CASES:
            with self.subTest(case):
                base = player_owned_dir("cubewell-base-")
                tools = DialogTools(["zenity"])
                try:
                    for name in sorted(layout):
                        path = os.path.join(base, name)
                        if name.endswith("/"):
                            os.mkdir(path)
                        else:
                            open(path, "w").close()
                    give_to_player(base)
                    # Modes last, deepest first, so read-only directories can be filled.
                    for name in sorted(layout, reverse=True):
                        os.chmod(os.path.join(base, name), layout[name])
                    env = {k: v.format(base=base) for k, v in env.items()}
                    result = launch(dict(env, PATH=tools.path))
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertFalse(game_started(result), result.stdout)
                    self.assertTrue(result.stderr.startswith("cubewell: "), result.stderr)
                    for word in named:
                        self.assertIn(word.format(base=base), result.stderr)
                    calls = tools.calls()
                    self.assertEqual([tool for tool, _ in calls], ["zenity"])
                    self.assertIn(result.stderr[len("cubewell: "):].strip(), calls[0][1])
                finally:
                    tools.remove()
                    remove_tree(base)
        self.assertEqual(snapshot(PREFIX), prefix_before)

    def test_no_dialog_from_a_terminal_or_for_verify(self):
        # (case, standard error a terminal, the arguments)
        cases = [
            ("from a terminal", True, []),
            ("--verify", False, ["--verify", "game.cwr"]),
        ]
        for case, terminal, arguments in cases:
            with self.subTest(case):
                tools = DialogTools(DIALOG_TOOLS)
                try:
                    status, stderr = launch_seen({"PATH": tools.path}, terminal,
                                                 [launcher()] + arguments)
                    self.assertEqual(status, 1, stderr)
                    self.assertIn("HOME", stderr)
                    self.assertEqual(tools.calls(), [])
                finally:
                    tools.remove()


class PlayerDirectory(unittest.TestCase):
    """What the launcher leaves in data/ before it starts the game."""

    def setUp(self):
        self.base = player_owned_dir("cubewell-base-")
        self.player = os.path.join(self.base, "cubewell")

    def tearDown(self):
        remove_tree(self.base)

    def data(self, name):
        return os.path.join(self.player, "data", name)

    def assert_linked_to_the_prefix(self, name):
        self.assertTrue(os.path.islink(self.data(name)), name)
        self.assertEqual(os.readlink(self.data(name)),
                         os.path.join(os.path.realpath(PREFIX), "share", "games", "cubewell", name))

    def test_a_new_player_gets_links_a_copy_and_the_game(self):
        # Started through a link from another directory, as from a PATH
        # entry of the player's; HOME is elsewhere and stays untouched.
        elsewhere = player_owned_dir("cubewell-elsewhere-")
        try:
            link = os.path.join(elsewhere, "cubewell")
            os.symlink(launcher(), link)
            result = launch({"XDG_DATA_HOME": self.base, "HOME": elsewhere}, command=[link],
                            cwd=elsewhere)
            self.assertEqual(os.listdir(elsewhere), ["cubewell"])
        finally:
            remove_tree(elsewhere)
        self.assertTrue(game_started(result), result.stderr)
        self.assertIn("Video initialization failed", result.stderr)
        self.assertEqual(sorted(os.listdir(self.player)), ["data", "log.txt", "stderr.txt"])
        self.assertEqual(sorted(os.listdir(os.path.join(self.player, "data"))),
                         sorted(ASSETS + ["res.dat"]))
        for name in ASSETS:
            self.assert_linked_to_the_prefix(name)
        res = self.data("res.dat")
        self.assertFalse(os.path.islink(res))
        self.assertEqual(read(res), "640\n480\n")
        self.assertTrue(os.stat(res).st_mode & 0o200, "the player may edit the copy")

    def test_dangling_links_are_mended_and_the_players_own_files_kept(self):
        os.makedirs(os.path.join(self.player, "data"))
        own = os.path.join(self.base, "my_chime.wav")
        with open(own, "w") as f:
            f.write("my chime")
        # (file, how it is before the start, what it must be after it:
        # "prefix" a link to the installed asset, or the contents the
        # player's own file or link still gives)
        cases = [
            ("Font.bmp", ("link", "/usr/lib/old-cubewell/Font.bmp"), "prefix"),
            ("MenuTex.bmp", ("file", "my picture"), "my picture"),
            ("RowDone.wav", ("link", own), "my chime"),
            ("res.dat", ("file", "1024\n768\n"), "1024\n768\n"),
        ]
        for name, (kind, value), _ in cases:
            if kind == "link":
                os.symlink(value, self.data(name))
            else:
                with open(self.data(name), "w") as f:
                    f.write(value)
        give_to_player(self.base)

        result = launch({"XDG_DATA_HOME": self.base})

        self.assertTrue(game_started(result), result.stderr)
        for name, _, after in cases:
            with self.subTest(name):
                if after == "prefix":
                    self.assert_linked_to_the_prefix(name)
                else:
                    self.assertEqual(read(self.data(name)), after)
        self.assert_linked_to_the_prefix("LastRow.wav")

    def test_a_dangling_res_dat_is_copied_anew(self):
        os.makedirs(os.path.join(self.player, "data"))
        os.symlink("/usr/lib/old-cubewell/res.dat", self.data("res.dat"))
        give_to_player(self.base)
        result = launch({"XDG_DATA_HOME": self.base})
        self.assertTrue(game_started(result), result.stderr)
        self.assertFalse(os.path.islink(self.data("res.dat")))
        self.assertEqual(read(self.data("res.dat")), "640\n480\n")


class FailedStart(unittest.TestCase):
    """A start that fails (here: no display). With no terminal on standard
    error, as from a desktop menu, the first of zenity, kdialog and xmessage
    there is shows the end of the game's standard error; in every case the
    player's stderr.txt keeps it, and the game's messages reach the
    launcher's standard error as the game wrote them."""

    # (case, the dialog tools on PATH, standard error a terminal, the tool
    # that must show the message)
    CASES = [
        ("all three tools", ["zenity", "kdialog", "xmessage"], False, "zenity"),
        ("no zenity", ["kdialog", "xmessage"], False, "kdialog"),
        ("xmessage alone", ["xmessage"], False, "xmessage"),
        ("no tool", [], False, None),
        ("from a terminal", ["zenity", "kdialog", "xmessage"], True, None),
    ]

    def test_the_end_of_standard_error_is_shown_and_kept(self):
        for case, present, terminal, shown_by in self.CASES:
            with self.subTest(case):
                base = player_owned_dir("cubewell-base-")
                tools = DialogTools(present)
                try:
                    status, stderr = launch_seen({"XDG_DATA_HOME": base, "PATH": tools.path},
                                                 terminal)
                    self.assertEqual(status, 1, stderr)
                    self.assertTrue(stderr.startswith("Video initialization failed: "), stderr)
                    self.assertTrue(stderr.endswith("Quitting with error code 1"), stderr)
                    kept = os.path.join(base, "cubewell", "stderr.txt")
                    self.assertEqual(read(kept), stderr)
                    self.assertEqual(sorted(os.listdir(os.path.join(base, "cubewell"))),
                                     ["data", "log.txt", "stderr.txt"])
                    calls = tools.calls()
                    self.assertEqual([tool for tool, _ in calls],
                                     [shown_by] if shown_by else [])
                    if shown_by:
                        text = calls[0][1]
                        for part in ("status 1", stderr, kept):
                            self.assertIn(part, text)
                finally:
                    tools.remove()
                    remove_tree(base)


class ReplayArguments(unittest.TestCase):
    """A replay file named by a relative path, as typed in a terminal, is
    taken from where the launcher started, though the game runs in the
    player's directory."""

    def setUp(self):
        self.base = player_owned_dir("cubewell-base-")
        self.there = player_owned_dir("cubewell-replays-")
        # Mesa keeps its shader cache in the user's cache home and says on
        # standard error when it cannot make it there: the test runs the game as
        # another user than the one whose HOME it inherits, so it gives it one.
        self.cache = player_owned_dir("cubewell-cache-")
        source = os.path.join(SOURCE, "tests", "replays", "flat_3x3x6_level5.cwr")
        with open(source, "rb") as f, open(os.path.join(self.there, "game.cwr"), "wb") as out:
            out.write(f.read())
        give_to_player(self.there)

    def tearDown(self):
        remove_tree(self.base)
        remove_tree(self.there)
        remove_tree(self.cache)

    def test_a_file_to_verify(self):
        result = launch({"XDG_DATA_HOME": self.base}, [launcher(), "--verify", "game.cwr"],
                        cwd=self.there)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout, "%s/game.cwr: score 120, recorded 120, match\n"
                         % self.there)

    def test_a_file_to_watch(self):
        def playing_or_menu(shot):
            return playing(shot) or menu_shown(shot)

        with LauncherRun(command=as_player([launcher(), "--replay", "game.cwr"]),
                         cwd=self.there,
                         env={"XDG_DATA_HOME": self.base, "XDG_CACHE_HOME": self.cache}) as run:
            run.wait_for_window()
            # A replay the game cannot find gives a line and the menu at once.
            self.assertTrue(playing(wait_screen(run, playing_or_menu)), run.stderr)
            run.close_window()
            self.assertEqual(run.wait_exit(), 0)
        self.assertEqual(run.stderr, "")


class LauncherSignals(unittest.TestCase):
    def test_a_signal_to_the_launcher_ends_the_game(self):
        # A session manager ending the session sends TERM; a terminal's ^C
        # INT, its closing HUP. Each reaches the game, whose end ends the
        # launcher; a game left running would outlive the session.
        for name in ("SIGTERM", "SIGINT", "SIGHUP"):
            with self.subTest(name):
                home = player_owned_dir("cubewell-home-")
                game = None
                try:
                    with LauncherRun(command=as_player([launcher()]), cwd=home,
                                     env={"HOME": home, "XDG_DATA_HOME": None}) as run:
                        run.wait_for_window()
                        game = run.game
                        wait_screen(run, menu_shown)
                        run.process.send_signal(getattr(signal, name))
                        wait_until("the game to end", lambda: not alive(game), 30,
                                   seen=lambda: "game process %d still runs; the launcher %s"
                                   % (game, "too" if run.running() else "has ended"))
                        self.assertEqual(run.wait_exit(), 0, run.stderr)
                finally:
                    if game and alive(game):
                        os.kill(game, signal.SIGKILL)
                    remove_tree(home)


def alive(pid):
    """Whether a process runs (a zombie, ended but not yet waited for, does not)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class TwoLaunchers(unittest.TestCase):
    def test_launchers_started_together_all_prepare_and_start(self):
        # Several at once on one new player directory, a few times over: each
        # must get past the preparation (its own links and copy racing the
        # others') and start the game.
        for round_ in range(3):
            base = player_owned_dir("cubewell-base-")
            try:
                env = dict(os.environ, XDG_DATA_HOME=base, SDL_AUDIODRIVER="dummy")
                for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
                    env.pop(name, None)
                runs = [subprocess.Popen(as_player([launcher()]), env=env, cwd="/",
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, text=True)
                        for _ in range(6)]
                outputs = [run.communicate(timeout=scaled(60)) for run in runs]
                for out, err in outputs:
                    self.assertTrue(out.startswith("Welcome to Cubewell\n"), err)
                data = os.path.join(base, "cubewell", "data")
                self.assertEqual(sorted(os.listdir(data)), sorted(ASSETS + ["res.dat"]))
                self.assertEqual(read(os.path.join(data, "res.dat")), "640\n480\n")
            finally:
                remove_tree(base)

    def test_two_games_run_at_once_in_one_player_directory(self):
        home = player_owned_dir("cubewell-home-")
        try:
            env = {"HOME": home, "XDG_DATA_HOME": None}
            with LauncherRun(command=as_player([launcher()]), cwd=home, env=env) as first, \
                    LauncherRun(command=as_player([launcher()]), cwd=home, env=env) as second:
                for run in (first, second):
                    run.wait_for_window()
                    wait_screen(run, menu_shown)
                for run in (first, second):
                    run.close_window()
                    self.assertEqual(run.wait_exit(), 0, run.stderr)
        finally:
            remove_tree(home)


if __name__ == "__main__":
    unittest.main()
