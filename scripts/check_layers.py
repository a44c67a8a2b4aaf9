#!/usr/bin/env python3
"""The folders are layers and every include and every link points down.

Fails, naming each offending line, when a source file includes a header of a
folder its layer may not use, when game/ includes an SDL, SDL_mixer, OpenGL,
GLU or X11 header, or when a folder's library links a library its layer may
not use. The tests' support code (tests/support, library cw_test_support) is
no layer of the program: no program folder may include or link it.

The layers that open no window (world/, files/, server/, world_link/)
stand on platform/'s window-free part alone (world_link/ on its network
too): the sources platform/CMakeLists.txt lists in PLATFORM_BASE_SOURCES,
built as cw_platform_base. They may include only those sources' headers, no
SDL, GL or X11 header themselves, and link cw_platform_base rather than
cw_platform; and each source of that list, with its header, must itself
include no SDL, GL or X11 header and no other platform header.

The network (HTTP through libcurl, for the world table) is platform/'s
third part: the sources listed in PLATFORM_NET_SOURCES, built as
cw_platform_net. It opens no window either, and is kept out of
cw_platform_base so that the server does not link libcurl: its sources
include no SDL, GL or X11 header and no platform header outside the base
and the network. Only world_link/, the game's window-free link to the world
table, includes its headers or links it, and nothing but those sources
includes libcurl's headers or links libcurl: the screens, the drawing and
the top reach the world table only through world_link/.

Usage: check_layers.py [project root]
"""
import os
import re
import sys

# Each folder with the folders it may use. game/ and platform/ are the floor
# and know nothing of each other; world/ (the world table's protocol, which
# the game and the server share) and files/ (the data files) stand on them;
# server/ serves the game without a window; world_link/ talks to the world
# table's server without a window; app/ is the top and knows
# everything.
LAYERS = {
    "game": set(),
    "platform": set(),
    "world": {"game", "platform"},
    "files": {"world", "game", "platform"},
    "server": {"world", "files", "game", "platform"},
    "world_link": {"world", "files", "game", "platform"},
    "render": {"world", "files", "game", "platform"},
    "screens": {"render", "world", "files", "game", "platform"},
    "app": {"screens", "render", "world_link", "world", "files", "game", "platform"},
}
# The layers that open no window: of platform/ only its window-free part.
WINDOW_FREE = {"game", "world", "files", "server", "world_link"}
LIBRARY_OF = {folder: "cw_" + folder for folder in LAYERS}
FOLDER_OF = {library: folder for folder, library in LIBRARY_OF.items()}
PLATFORM_BASE_LIBRARY = "cw_platform_base"
FOLDER_OF[PLATFORM_BASE_LIBRARY] = "platform"
PLATFORM_NET_LIBRARY = "cw_platform_net"
FOLDER_OF[PLATFORM_NET_LIBRARY] = "platform"
# The one layer that reaches the network.
NETWORK_USERS = {"world_link"}
NETWORK_RULE = "only world_link/ reaches the network"
# Reached from the tests and the benchmark as "support/...".
TEST_SUPPORT = "support"
FOLDER_OF["cw_test_support"] = TEST_SUPPORT

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/([^"]*)"')
WINDOW_INCLUDE = re.compile(
    r'^\s*#\s*include\s*[<"](SDL[^">]*|GL/[^">]*|OpenGL/[^">]*|X11/[^">]*)[">]')
WINDOW_LIBRARY = re.compile(r"SDL|OpenGL|GL\b|GLU|X11")
CURL_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]curl/')
CURL_LIBRARY = re.compile(r"curl", re.I)
LINK = re.compile(r"target_link_libraries\s*\(\s*(\S+)([^)]*)\)", re.S)
BASE_SOURCES = re.compile(r"set\s*\(\s*PLATFORM_BASE_SOURCES([^)]*)\)", re.S)
NET_SOURCES = re.compile(r"set\s*\(\s*PLATFORM_NET_SOURCES([^)]*)\)", re.S)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def read_lines(path):
    with open(path, errors="replace") as source:
        return list(enumerate(source, 1))


def platform_sources(root, pattern=BASE_SOURCES):
    """The platform sources' names without suffix from one of the lists in
    platform/CMakeLists.txt: by default the window-free part's, which
    cw_platform_base is built of."""
    path = os.path.join(root, "platform", "CMakeLists.txt")
    if not os.path.exists(path):
        return set()
    with open(path) as lists:
        match = pattern.search(lists.read())
    if not match:
        return set()
    return {os.path.splitext(name)[0] for name in match.group(1).split()}


def platform_base(root):
    return platform_sources(root, BASE_SOURCES)


def platform_net(root):
    return platform_sources(root, NET_SOURCES)


def window_free_problems(root, stems, allowed, part):
    """Each of platform's sources and headers in stems includes no SDL, GL or
    X11 header and no platform header outside allowed."""
    problems = []
    for stem in sorted(stems):
        for suffix in (".h", ".cpp"):
            path = os.path.join(root, "platform", stem + suffix)
            if not os.path.exists(path):
                continue
            shown = os.path.relpath(path, root)
            for number, line in read_lines(path):
                match = PROJECT_INCLUDE.match(line)
                if WINDOW_INCLUDE.match(line):
                    problems.append(f"{shown}:{number}: platform's {part} "
                                    f"includes no SDL, GL or X11: {line.strip()}")
                elif match and match.group(1) == "platform" and \
                        os.path.splitext(match.group(2))[0] not in allowed:
                    problems.append(f"{shown}:{number}: platform's {part} may not include "
                                    f"its windowed part: {line.strip()}")
    return problems


def net_problems(root, base, net):
    return window_free_problems(root, net, base | net, "network")


def base_problems(root, base):
    return window_free_problems(root, base, base, "window-free part")


def line_problems(folder, shown, number, line, base, net=frozenset()):
    match = PROJECT_INCLUDE.match(line)
    used = match.group(1) if match else None
    problems = []
    if used == "platform" and folder not in NETWORK_USERS | {"platform"} and \
            os.path.splitext(match.group(2))[0] in net:
        problems.append(f"{shown}:{number}: {NETWORK_RULE}: {line.strip()}")
    stem = os.path.splitext(os.path.basename(shown))[0]
    if CURL_INCLUDE.match(line) and not (folder == "platform" and stem in net):
        problems.append(f"{shown}:{number}: libcurl is reached only through platform's network "
                        f"(PLATFORM_NET_SOURCES), and {NETWORK_RULE}: {line.strip()}")
    if used == TEST_SUPPORT:
        problems.append(f"{shown}:{number}: test support is for the tests and "
                        f"the benchmark only: {line.strip()}")
    if used in LAYERS and used != folder and used not in LAYERS[folder]:
        problems.append(f"{shown}:{number}: {folder}/ may not include {used}/: "
                        f"{line.strip()}")
    if folder == "game" and WINDOW_INCLUDE.match(line):
        problems.append(f"{shown}:{number}: the rules reach SDL and GL only "
                        f"through GameHost: {line.strip()}")
    elif folder in WINDOW_FREE and WINDOW_INCLUDE.match(line):
        problems.append(f"{shown}:{number}: {folder}/ opens no window and includes no "
                        f"SDL, GL or X11: {line.strip()}")
    reachable = base | net if folder in NETWORK_USERS else base
    if folder in WINDOW_FREE and used == "platform" and \
            used in LAYERS[folder] and os.path.splitext(match.group(2))[0] not in reachable:
        part = "window-free part (cw_platform_base)"
        if folder in NETWORK_USERS:
            part += " and network (cw_platform_net)"
        problems.append(f"{shown}:{number}: {folder}/ opens no window and may include only "
                        f"platform's {part}: {line.strip()}")
    return problems


def include_problems(root, folder, base, net=frozenset()):
    problems = []
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            shown = os.path.relpath(path, root)
            for number, line in read_lines(path):
                problems += line_problems(folder, shown, number, line, base, net)
    return problems


def link_problems(root, folder):
    path = os.path.join(root, folder, "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    with open(path) as lists:
        text = lists.read()
    problems = []
    for target, libraries in LINK.findall(text):
        if target == PLATFORM_NET_LIBRARY and folder == "platform":
            problems += [f"{folder}/CMakeLists.txt: {target} opens no window and may not link "
                         f"{library}" for library in libraries.split()
                         if WINDOW_LIBRARY.search(library) or library == LIBRARY_OF["platform"]]
            continue
        if target == PLATFORM_BASE_LIBRARY and folder == "platform":
            problems += [f"{folder}/CMakeLists.txt: {target} opens no window and may not link "
                         f"{library}" for library in libraries.split()
                         if WINDOW_LIBRARY.search(library) or library == LIBRARY_OF["platform"]]
            continue
        if target != LIBRARY_OF[folder]:
            continue
        for library in libraries.split():
            used = FOLDER_OF.get(library)
            if library == PLATFORM_NET_LIBRARY and folder not in NETWORK_USERS:
                problems.append(f"{folder}/CMakeLists.txt: {target} may not link {library}: "
                                f"{NETWORK_RULE}")
            elif CURL_LIBRARY.search(library):
                problems.append(f"{folder}/CMakeLists.txt: {target} may not link {library}: "
                                f"libcurl is linked by {PLATFORM_NET_LIBRARY} alone, and "
                                f"{NETWORK_RULE}")
            elif used == TEST_SUPPORT:
                problems.append(f"{folder}/CMakeLists.txt: {target} may not link the tests' "
                                f"{library}")
            elif used is not None and used != folder and used not in LAYERS[folder]:
                problems.append(f"{folder}/CMakeLists.txt: {target} may not link {library}")
            elif folder in WINDOW_FREE and (library == LIBRARY_OF["platform"]
                                            or WINDOW_LIBRARY.search(library)):
                problems.append(f"{folder}/CMakeLists.txt: {target} opens no window and may "
                                f"not link {library}: link {PLATFORM_BASE_LIBRARY}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    base = platform_base(root)
    net = platform_net(root)
    problems = base_problems(root, base) + net_problems(root, base, net)
    for folder in LAYERS:
        problems += include_problems(root, folder, base, net) + link_problems(root, folder)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} uses against the layers (above)", file=sys.stderr)
        return 1
    print("every include and link points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
