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
    "platform/log.h": '#include <SDL.h>\n',
    "render/scene.cpp": '#include "game/game.h"\n#include "platform/log.h"\n',
    "render/CMakeLists.txt": "target_link_libraries(cw_render PUBLIC cw_game cw_platform)\n",
    "screens/menu.cpp": '#include "render/scene.h"\n#include "game/game.h"\n',
    "app/frame.cpp": '#include "screens/menu.h"\n#include "platform/log.h"\n',
    "app/CMakeLists.txt": "target_link_libraries(cw_app PUBLIC\n  cw_screens cw_render)\n",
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
