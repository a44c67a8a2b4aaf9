"""The state check itself: from small sources, it names each mutable
variable outside the records and passes the forms that hold no state."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import check_state  # noqa: E402

# A source each, and the (name, kind) findings the check must give for it.
FILE = "variable at file scope"
LOCAL = "static variable in a function"
MEMBER = "static data member"
CASES = [
    ("mutable global", "int32_t screenState = 0;\n", [("screenState", FILE)]),
    ("global without initialiser", "Menu menu;\n", [("menu", FILE)]),
    ("pointer to const", "const char* replayToWatch = nullptr;\n", [("replayToWatch", FILE)]),
    ("anonymous namespace", "namespace {\nbool dailyAsked = false;\n}\n", [("dailyAsked", FILE)]),
    ("named namespace", "namespace a { namespace b {\nstd::string note;\n} }\n", [("note", FILE)]),
    ("array", "namespace {\nSDL_Joystick* pads[16] = {};\n}\n", [("pads", FILE)]),
    ("struct and its variable", "struct Mark { int a = 0; } lastSent;\n", [("lastSent", FILE)]),
    ("static local", "GameHost& host() {\n    static ProgramHost host;\n    return host;\n}\n",
     [("host", LOCAL)]),
    ("static local in a nested block", "void f() {\n    if (x) {\n        static int n = 0;\n    }\n}\n",
     [("n", LOCAL)]),
    ("thread_local", "void f() { thread_local int n = 0; }\n", [("n", LOCAL)]),
    ("static data member", "struct S {\n    static int count;\n};\n", [("count", MEMBER)]),
    ("const table", "namespace {\nconst GridRow rows[] = {\n    {1, {0, 0}},\n};\n}\n", []),
    ("constexpr", "constexpr uint32_t PadSearchInterval = 1000;\n", []),
    ("const pointer", "static const char* const names[] = {\"a\", \"b\"};\n", []),
    ("const static local", "void f() {\n    static const std::vector<int> t = [] {\n"
     "        std::vector<int> v;\n        return v;\n    }();\n}\n", []),
    ("static function", "static int twice(int n) { return 2 * n; }\n"
     "namespace {\nstatic void log(const char* text);\n}\n", []),
    ("a class member", "class Wire {\npublic:\n    int count = 0;\n    std::vector<float> v;\n};\n", []),
    ("static member function", "struct S {\n    static std::string write(const R& r);\n"
     "    static const int Max = 3;\n};\n", []),
    ("local variables", "int f(int a = 1) {\n    int n = a;\n    for (int i = 0; i < 3; ++i) n += i;\n"
     "    return n;\n}\n", []),
    ("types and declarations", "enum class Beyond { Open, Settled };\nenum E : int32_t { A, B };\n"
     "struct HttpClient::Transfer {\n    int x = 0;\n};\nextern int32_t declared;\n"
     "using Drawing = void (*)(int);\nclass PieceWire;\n", []),
    ("operators", "struct M {\n    bool operator==(const M& o) const { return a == o.a; }\n"
     "    M& operator=(const M&) = default;\n    int a;\n};\n", []),
    ("marked process-wide", "int f() {\n    // Process-wide: unique across the process.\n"
     "    static unsigned made = 0;\n    static unsigned other = 0;\n    return made++;\n}\n",
     [("other", LOCAL)]),
    ("comments and strings", "// int notHere = 1;\n/* static int nor = 2; */\n"
     "const char* const text = \"int x = 3;\";\n", []),
]


class StateCheck(unittest.TestCase):
    def test_each_form(self):
        for name, source, expected in CASES:
            with self.subTest(name):
                found = [(n, kind) for _, n, kind in check_state.findings(source)]
                self.assertEqual(found, expected, source)

    def test_the_line_is_named(self):
        source = "// the top\n\nnamespace {\n\nint32_t lastScreen = -1;\n}\n"
        self.assertEqual(check_state.findings(source), [(5, "lastScreen", FILE)])

    def test_the_tree_holds_its_state_in_records(self):
        run = subprocess.run([sys.executable, check_state.__file__, ROOT],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)

    def test_a_tree_with_state_fails(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "render"))
            with open(os.path.join(root, "render", "grid.cpp"), "w") as f:
                f.write("namespace {\nuint32_t gridList = 0;\n}\n")
            run = subprocess.run([sys.executable, check_state.__file__, root],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn("render/grid.cpp:2: gridList: variable at file scope", run.stdout)


if __name__ == "__main__":
    unittest.main()
