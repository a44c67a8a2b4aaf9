"""The layer check itself: it passes a tree whose uses point down and fails,
naming the line, on each kind of use against the layers."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")

# A small tree whose every use points down.
CLEAN = {
    "game/game.h": '#include <cstdint>\n',
    "platform/log.h": '#include <cstdio>\n',
    "platform/video.h": '#include <SDL.h>\n',
    "platform/http_client.h": '#include <curl/curl.h>\n#include "platform/log.h"\n',
    "platform/CMakeLists.txt": "set(PLATFORM_BASE_SOURCES\n  log.cpp)\n"
                               "set(PLATFORM_NET_SOURCES\n  http_client.cpp)\n"
                               "target_link_libraries(cw_platform_base PUBLIC)\n"
                               "target_link_libraries(cw_platform_net PUBLIC cw_platform_base\n"
                               "  CURL::libcurl)\n"
                               "target_link_libraries(cw_platform PUBLIC cw_platform_base\n"
                               "  PkgConfig::SDL OpenGL::GL X11::X11)\n",
    "world/world_setup.cpp": '#include "game/game.h"\n#include "platform/log.h"\n',
    "world/CMakeLists.txt": "target_link_libraries(cw_world PUBLIC cw_game)\n",
    "files/settings_file.cpp": '#include "game/game.h"\n#include "platform/log.h"\n'
                               '#include "world/world_setup.h"\n',
    "files/CMakeLists.txt": "target_link_libraries(cw_files PUBLIC cw_game cw_platform_base)\n",
    "server/world.cpp": '#include "files/settings_file.h"\n#include "platform/log.h"\n'
                        '#include "world/world_setup.h"\n',
    "render/scene.cpp": '#include "game/game.h"\n#include "platform/video.h"\n'
                        '#include "files/settings_file.h"\n',
    "render/CMakeLists.txt": "target_link_libraries(cw_render PUBLIC cw_game cw_platform)\n",
    "screens/menu.cpp": '#include "render/scene.h"\n#include "game/game.h"\n'
                        '#include "files/settings_file.h"\n',
    "world_link/world_link.cpp": '#include "world_link/world_link.h"\n#include "files/outbox.h"\n'
                                 '#include "game/game.h"\n#include "platform/log.h"\n'
                                 '#include "platform/http_client.h"\n',
    "world_link/CMakeLists.txt": "target_link_libraries(cw_world_link PUBLIC cw_files cw_game\n"
                                 "  cw_platform_base cw_platform_net Threads::Threads)\n",
    "app/frame.cpp": '#include "screens/menu.h"\n#include "platform/log.h"\n',
    "app/world_play.cpp": '#include "world_link/world_link.h"\n#include "screens/menu.h"\n',
    "app/CMakeLists.txt": "target_link_libraries(cw_app PUBLIC\n  cw_screens cw_render cw_world_link)\n",
}

# One change to the clean tree each, and the words the report must hold.
BREAKS = [
    ("an upward include", "render/font.cpp", '#include "screens/menu.h"\n',
     "render/font.cpp:1: render/ may not include screens/"),
    ("the top from the floor", "platform/sound.cpp", '#include <cstdio>\n#include "app/globals.h"\n',
     "platform/sound.cpp:2: platform/ may not include app/"),
    ("one floor folder from the other", "game/random.cpp", '#include "platform/log.h"\n',
     "game/ may not include platform/"),
    ("SDL in the rules", "game/piece.h", '#  include <SDL.h>\n', "game/piece.h:1: the rules"),
    ("GL in the rules", "game/pit.cpp", '#include "GL/gl.h"\n', "game/pit.cpp:1: the rules"),
    ("an upward link", "screens/CMakeLists.txt",
     "target_link_libraries(cw_screens PUBLIC cw_render\n  cw_app)\n",
     "cw_screens may not link cw_app"),
    ("test support in the program", "render/settled_cubes.cpp",
     '#include "support/reference_settled_cubes.h"\n',
     "render/settled_cubes.cpp:1: test support is for the tests and the benchmark only"),
    ("test support linked by the program", "app/CMakeLists.txt",
     "target_link_libraries(cw_app PUBLIC cw_screens cw_test_support)\n",
     "cw_app may not link the tests' cw_test_support"),
    ("the file layer above the drawing", "files/high_scores.cpp", '#include "render/font.h"\n',
     "files/high_scores.cpp:1: files/ may not include render/"),
    ("the file layer above the screens", "files/high_scores.cpp", '#include "screens/menu.h"\n',
     "files/ may not include screens/"),
    ("the server above the file layer", "server/table.cpp",
     '#include "files/settings_file.h"\n#include "render/scene.h"\n',
     "server/table.cpp:2: server/ may not include render/"),
    ("the server on the screens", "server/table.cpp", '#include "screens/menu.h"\n',
     "server/ may not include screens/"),
    ("a windowed platform header in the file layer", "files/replay_file.cpp",
     '#include "platform/log.h"\n#include "platform/video.h"\n',
     "files/replay_file.cpp:2: files/ opens no window and may include only platform's "
     "window-free part"),
    ("a windowed platform header in the server", "server/table.cpp",
     '#include "platform/video.h"\n', "server/ opens no window"),
    ("SDL in the file layer", "files/controls_file.cpp", '#include <SDL.h>\n',
     "files/controls_file.cpp:1: files/ opens no window and includes no SDL, GL or X11"),
    ("X11 in the server", "server/table.h", '#include <X11/Xlib.h>\n',
     "server/table.h:1: server/ opens no window"),
    ("the file layer linking the windowed platform", "files/CMakeLists.txt",
     "target_link_libraries(cw_files PUBLIC cw_game\n  cw_platform)\n",
     "cw_files opens no window and may not link cw_platform"),
    ("the file layer linking GL", "files/CMakeLists.txt",
     "target_link_libraries(cw_files PUBLIC cw_platform_base OpenGL::GL)\n",
     "cw_files opens no window and may not link OpenGL::GL"),
    ("the file layer linking the drawing", "files/CMakeLists.txt",
     "target_link_libraries(cw_files PUBLIC cw_render)\n", "cw_files may not link cw_render"),
    ("SDL in platform's window-free part", "platform/log.cpp",
     '#include "platform/log.h"\n#include <SDL.h>\n',
     "platform/log.cpp:2: platform's window-free part includes no SDL, GL or X11"),
    ("platform's window-free part on its windowed part", "platform/log.h",
     '#include "platform/video.h"\n',
     "platform/log.h:1: platform's window-free part may not include its windowed part"),
    ("the protocol on the data files", "world/world_setup.cpp", '#include "files/outbox.h"\n',
     "world/world_setup.cpp:1: world/ may not include files/"),
    ("the protocol on the server", "world/world_paths.h", '#include "server/world_core.h"\n',
     "world/world_paths.h:1: world/ may not include server/"),
    ("a windowed platform header in the protocol", "world/world_setup.h",
     '#include "platform/video.h"\n', "world/ opens no window"),
    ("the protocol linking the windowed platform", "world/CMakeLists.txt",
     "target_link_libraries(cw_world PUBLIC cw_game cw_platform)\n",
     "cw_world opens no window and may not link cw_platform"),
    ("the network in the protocol", "world/world_paths.cpp", '#include "platform/http_client.h"\n',
     "world/world_paths.cpp:1: only world_link/ reaches the network"),
    ("the network in the screens", "screens/table.cpp", '#include "platform/http_client.h"\n',
     "screens/table.cpp:1: only world_link/ reaches the network"),
    ("the network in the file layer", "files/outbox.cpp",
     '#include "platform/log.h"\n#include "platform/http_client.h"\n',
     "files/outbox.cpp:2: only world_link/ reaches the network"),
    ("the network in the top", "app/world_play.cpp", '#include "platform/http_client.h"\n',
     "app/world_play.cpp:1: only world_link/ reaches the network"),
    ("the network linked by the server", "server/CMakeLists.txt",
     "target_link_libraries(cw_server PUBLIC cw_files cw_platform_net)\n",
     "cw_server may not link cw_platform_net: only world_link/ reaches the network"),
    ("the network linked by the top", "app/CMakeLists.txt",
     "target_link_libraries(cw_app PUBLIC cw_world_link\n  cw_platform_net)\n",
     "cw_app may not link cw_platform_net: only world_link/ reaches the network"),
    ("libcurl in the screens", "screens/table.cpp", '#include <cstdio>\n#include <curl/curl.h>\n',
     "screens/table.cpp:2: libcurl is reached only through platform's network"),
    ("libcurl in the world link itself", "world_link/world_link.cpp", '#include <curl/curl.h>\n',
     "world_link/world_link.cpp:1: libcurl is reached only through platform's network"),
    ("libcurl in platform's window-free part", "platform/log.cpp", '#include <curl/curl.h>\n',
     "platform/log.cpp:1: libcurl is reached only through platform's network"),
    ("libcurl linked by the screens", "screens/CMakeLists.txt",
     "target_link_libraries(cw_screens PUBLIC cw_render CURL::libcurl)\n",
     "cw_screens may not link CURL::libcurl"),
    ("the world link from the file layer", "files/outbox.cpp", '#include "world_link/world_link.h"\n',
     "files/outbox.cpp:1: files/ may not include world_link/"),
    ("the world link from the screens", "screens/table.cpp", '#include "world_link/world_link.h"\n',
     "screens/table.cpp:1: screens/ may not include world_link/"),
    ("the world link on the screens", "world_link/world_link.cpp", '#include "screens/menu.h"\n',
     "world_link/world_link.cpp:1: world_link/ may not include screens/"),
    ("the world link on the window", "world_link/world_link.cpp",
     '#include "platform/http_client.h"\n#include "platform/video.h"\n',
     "world_link/world_link.cpp:2: world_link/ opens no window and may include only platform's "
     "window-free part (cw_platform_base) and network"),
    ("SDL in the world link", "world_link/world_link.h", '#include <SDL.h>\n',
     "world_link/world_link.h:1: world_link/ opens no window and includes no SDL, GL or X11"),
    ("the world link linking the windowed platform", "world_link/CMakeLists.txt",
     "target_link_libraries(cw_world_link PUBLIC cw_files cw_platform_net cw_platform)\n",
     "cw_world_link opens no window and may not link cw_platform"),
    ("the world link linking the screens", "world_link/CMakeLists.txt",
     "target_link_libraries(cw_world_link PUBLIC cw_files cw_screens)\n",
     "cw_world_link may not link cw_screens"),
    ("the network on the window", "platform/http_client.cpp",
     '#include "platform/http_client.h"\n#include "platform/video.h"\n',
     "platform/http_client.cpp:2: platform's network may not include its windowed part"),
    ("the network linking SDL", "platform/CMakeLists.txt",
     "set(PLATFORM_NET_SOURCES http_client.cpp)\n"
     "target_link_libraries(cw_platform_net PUBLIC cw_platform_base PkgConfig::SDL)\n",
     "cw_platform_net opens no window and may not link PkgConfig::SDL"),
    ("platform's window-free part linking SDL", "platform/CMakeLists.txt",
     "set(PLATFORM_BASE_SOURCES log.cpp)\n"
     "target_link_libraries(cw_platform_base PUBLIC PkgConfig::SDL)\n",
     "cw_platform_base opens no window and may not link PkgConfig::SDL"),
]


def write_tree(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_the_project_itself_points_down(self):
        result = run_check(os.path.join(os.path.dirname(CHECK), ".."))
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_tree_that_points_down_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN)
            result = run_check(root)
            self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_use_against_the_layers_fails_naming_it(self):
        for name, path, text, report in BREAKS:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CLEAN, path: text})
                result = run_check(root)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(report, result.stderr)


if __name__ == "__main__":
    unittest.main()
