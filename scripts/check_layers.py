#!/usr/bin/env python3
"""The folders are layers and every include and every link points down.

Fails, naming each offending line, when a source file includes a header of a
folder its layer may not use, when game/ includes an SDL, SDL_mixer, OpenGL or
GLU header, or when a folder's library links a library its layer may not use.
The tests' support code (tests/support, library cw_test_support) is no layer
of the program: no program folder may include or link it.

Usage: check_layers.py [project root]
"""
import os
import re
import sys

# Each folder with the folders it may use. game/ and platform/ are the floor
# and know nothing of each other; app/ is the top and knows everything.
LAYERS = {
    "game": set(),
    "platform": set(),
    "render": {"game", "platform"},
    "screens": {"render", "game", "platform"},
    "app": {"screens", "render", "game", "platform"},
}
LIBRARY_OF = {folder: "cw_" + folder for folder in LAYERS}
FOLDER_OF = {library: folder for folder, library in LIBRARY_OF.items()}
# Reached from the tests and the benchmark as "support/...".
TEST_SUPPORT = "support"
FOLDER_OF["cw_test_support"] = TEST_SUPPORT

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')
PLATFORM_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](SDL[^">]*|GL/[^">]*|OpenGL/[^">]*)[">]')
LINK = re.compile(r"target_link_libraries\s*\(\s*(\S+)([^)]*)\)", re.S)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def include_problems(root, folder):
    problems = []
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            shown = os.path.relpath(path, root)
            with open(path, errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = PROJECT_INCLUDE.match(line)
                    used = match.group(1) if match else None
                    if used == TEST_SUPPORT:
                        problems.append(f"{shown}:{number}: test support is for the tests and "
                                        f"the benchmark only: {line.strip()}")
                    if used in LAYERS and used != folder and used not in LAYERS[folder]:
                        problems.append(f"{shown}:{number}: {folder}/ may not include {used}/: "
                                        f"{line.strip()}")
                    if folder == "game" and PLATFORM_INCLUDE.match(line):
                        problems.append(f"{shown}:{number}: the rules reach SDL and GL only "
                                        f"through GameHost: {line.strip()}")
    return problems


def link_problems(root, folder):
    path = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    with open(path) as lists:
        text = lists.read()
    problems = []
    for target, libraries in LINK.findall(text):
        if target != LIBRARY_OF[folder]:
            continue
        for library in libraries.split():
            used = FOLDER_OF.get(library)
            if used == TEST_SUPPORT:
                problems.append(f"{folder}/CMakeLists.txt: {target} may not link the tests' "
                                f"{library}")
            elif used is not None and used != folder and used not in LAYERS[folder]:
                problems.append(f"{folder}/CMakeLists.txt: {target} may not link {library}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = []
    for folder in LAYERS:
        problems += include_problems(root, folder) + link_problems(root, folder)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} uses against the layers (above)", file=sys.stderr)
        return 1
    print("every include and link points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
