"""The layer table of docs/contributing.md stays true: every folder it names
exists and is a layer the layer check knows, and every program folder (a
top-level folder with C++ sources, other than the tests, the benchmark and
the tools) is named in it."""
import importlib.util
import os
import re
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
GUIDE = os.path.join("docs", "contributing.md")
NOT_PROGRAM = {"tests", "bench", "tools"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
ROW = re.compile(r"^\|\s*`([^`/]+)/`\s*\|")


def load_layers():
    module_spec = importlib.util.spec_from_file_location(
        "check_layers", os.path.join(ROOT, "scripts", "check_layers.py"))
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module.LAYERS


def table_folders(root):
    """The folders the first column of the layer table names, in its order."""
    with open(os.path.join(root, GUIDE)) as guide:
        text = guide.read()
    section = text.split("## Source layout: the layers", 1)[1].split("\n## ", 1)[0]
    return [match.group(1) for line in section.splitlines() if (match := ROW.match(line))]


def program_folders(root):
    """Top-level folders holding C++ sources, but not a build directory."""
    folders = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith(".") or name in NOT_PROGRAM or not os.path.isdir(path):
            continue
        if os.path.exists(os.path.join(path, "CMakeCache.txt")):
            continue
        if any(entry.endswith(SOURCE_SUFFIXES) for entry in os.listdir(path)):
            folders.append(name)
    return folders


def table_problems(root, layers):
    named = table_folders(root)
    problems = []
    if not named:
        problems.append(f"{GUIDE}: no layer table found")
    for folder in named:
        if not os.path.isdir(os.path.join(root, folder)):
            problems.append(f"{GUIDE} names {folder}/, which does not exist")
        elif folder not in layers:
            problems.append(f"{GUIDE} names {folder}/, which scripts/check_layers.py "
                            f"does not know as a layer")
    for folder in program_folders(root):
        if folder not in named:
            problems.append(f"{folder}/ holds program sources but {GUIDE}'s layer table "
                            f"does not name it")
    return problems


def write(root, name, text=""):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


GUIDE_TEXT = """# Contributing

## Source layout: the layers

| Folder | Holds | May use |
|---|---|---|
| `app/` | the top | everything below |
| `game/` | the rules | nothing |

Beside the layers: `tests/`.

## Tests
| `render/` | a row of another table | nothing |
"""


class LayerTable(unittest.TestCase):
    def test_the_guide_names_every_program_folder_and_only_real_layers(self):
        self.assertEqual(table_problems(ROOT, load_layers()), [])

    def test_a_small_tree_that_matches_its_table_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, GUIDE, GUIDE_TEXT)
            for name in ("app/main.cpp", "game/game.h", "tests/game/game_test.cpp",
                         "bench/bench.cpp", "tools/make.py", "docs/index.md",
                         "build/CMakeCache.txt", "build/probe.cpp"):
                write(root, name)
            self.assertEqual(table_problems(root, {"app", "game"}), [])

    def test_each_way_the_table_goes_stale_is_named(self):
        cases = [
            ("a program folder missing from the table", {"render/scene.cpp": ""},
             "render/ holds program sources but docs/contributing.md's layer table does not "
             "name it"),
            ("a table row for a folder that is gone", {GUIDE: GUIDE_TEXT.replace(
                "| `game/` | the rules | nothing |",
                "| `game/` | the rules | nothing |\n| `files/` | data files | `game/` |")},
             "docs/contributing.md names files/, which does not exist"),
            ("a table row the layer check does not know", {"extra/readme.txt": "",
                GUIDE: GUIDE_TEXT.replace("| `app/` |", "| `extra/` | x | y |\n| `app/` |")},
             "docs/contributing.md names extra/, which scripts/check_layers.py does not know"),
        ]
        for name, changes, report in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write(root, GUIDE, GUIDE_TEXT)
                write(root, "app/main.cpp")
                write(root, "game/game.h")
                for path, text in changes.items():
                    write(root, path, text)
                problems = table_problems(root, {"app", "game", "render", "files"})
                self.assertTrue(any(report in problem for problem in problems), problems)


if __name__ == "__main__":
    sys.exit(unittest.main())
