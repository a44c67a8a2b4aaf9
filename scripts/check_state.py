#!/usr/bin/env python3
"""State lives in records handed down: no mutable variable outside them.

Fails, naming each one, on a mutable variable at file scope (in a named or
an anonymous namespace, or in none), a mutable static data member, and a
mutable static or thread_local variable inside a function, in the program's
folders that hold state of a running game: app/, screens/, render/, files/
and platform/. A constant (const or constexpr, a pointer itself const) is
fine, and so is a static function, a member and a static member function.
What is by its nature one per process, not per program record (a library's
one-time start, a counter that keeps names unique across every writer of
the process), says so in a comment starting "Process-wide:" on its line or
the line above, with the reason, and is passed.

It reads C++ with a small scanner rather than a compiler: comments, strings
and preprocessor lines are dropped, braces are followed to know whether a
statement is at file scope, in a class or in a function, and a brace after
an "=" is an initialiser that stays part of its statement. It knows the
forms this code base writes; a declaration it cannot read is not reported.

Usage: check_state.py [project root]
"""
import os
import re
import sys

FOLDERS = ["app", "screens", "render", "files", "platform"]
SOURCE = re.compile(r"\.(cpp|h|c)$")

NAMESPACE, CLASS, BLOCK = "namespace", "class", "block"


def strip_source(text):
    """The text with comments, string and character literals blanked and
    preprocessor lines emptied; newlines kept so that lines still count."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and not (text[i] == "\n" and text[i - 1] != "\\"):
                if text[i] == "\n":
                    out.append("\n")
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        if c == 'R' and text.startswith('R"', i):
            delim_end = text.find("(", i + 2)
            delim = text[i + 2:delim_end]
            end = text.find(")" + delim + '"', delim_end)
            end = n if end < 0 else end + len(delim) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        out.append(c)
        i += 1
    return "".join(out)


def top_level(text):
    """The text with everything inside (), [] and <> of templates blanked."""
    out, depth = [], 0
    for c in text:
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
            out.append(" ")
            continue
        out.append(c if depth == 0 else " ")
    return "".join(out)


OPERATOR = re.compile(r"\boperator\s*(\(\)|[^\s(]+)")
ASSIGN = re.compile(r"(?<![=!<>+\-*/%&|^])=(?!=)")


def has_initialiser(statement):
    return ASSIGN.search(top_level(OPERATOR.sub("operator_", statement))) is not None


def brace_kind(statement):
    """What a "{" opens, from the statement before it."""
    s = statement.strip()
    if re.search(r"\bnamespace\b", s) or re.match(r'extern\s*""$', s):
        return NAMESPACE
    if has_initialiser(s) or s == "" or s.endswith((",", "(", "return")):
        return None  # an initialiser: part of its statement
    if re.search(r"\b(class|struct|union|enum)\b", top_level(s)) and not s.endswith(")"):
        return CLASS
    return BLOCK


SPECIFIERS = re.compile(r"\b(static|thread_local|inline|extern|mutable|volatile)\b")


def declared_name(statement):
    """The variable a declaration statement declares, or None when it
    declares something else (a function, a type, an alias)."""
    s = re.sub(r"^(\s*(public|private|protected|case\s+[^:]+|default)\s*:)+", "", statement)
    s = s.strip()
    if not s or re.match(r"(using|typedef|friend|template|static_assert|return|goto|"
                         r"namespace|extern\s*\"\")\b", s):
        return None
    if re.match(r"(struct|class|union|enum)\b", s) and "{}" in s:
        # A type's definition, and the variables after its body, if any.
        after = s[s.index("{}") + 2:].strip()
        return None if not after else (re.match(r"\w*", after).group(0), s[:s.index("{}")])
    head = re.split(r"(?<![=!<>])=(?!=)|\{", OPERATOR.sub("operator_", s), maxsplit=1)[0]
    if "(" in head and not re.search(r"\(\s*\*", head):
        return None  # a function, or a call
    if re.match(r"(struct|class|union|enum)\s+\w+\s*$", head.strip()):
        return None  # a type declared ahead
    head = re.sub(r"\[[^\]]*\]", "", head).strip()
    match = re.search(r"(\w+)\s*$", head)
    if not match or not re.search(r"\w", head[:match.start()]):
        return None
    name = match.group(1)
    if name in ("const", "override", "final", "noexcept", "default", "delete"):
        return None
    return name, head[:match.start()]


def is_constant(type_text):
    if re.search(r"\bconstexpr\b", type_text):
        return True
    last = [m.end() for m in re.finditer(r"\bconst\b", type_text)]
    return bool(last) and "*" not in type_text[last[-1]:]


def finding(statement, scopes):
    """The kind of mutable variable a statement declares, or None."""
    inner = scopes[-1]
    in_function = BLOCK in scopes
    declared = declared_name(statement)
    if declared is None:
        return None
    name, type_text = declared
    if re.search(r"\bextern\b", type_text) and not has_initialiser(statement):
        return None  # a declaration; its definition is the one reported
    if is_constant(type_text):
        return None
    if in_function:
        if re.search(r"\b(static|thread_local)\b", type_text):
            return name, "static variable in a function"
        return None
    if inner == CLASS:
        if re.search(r"\bstatic\b", type_text):
            return name, "static data member"
        return None
    return name, "variable at file scope"


def process_wide(lines, line):
    """Whether the declaration at line (from 1) is marked as one per process."""
    near = lines[max(0, line - 2):line]
    return any("Process-wide:" in text for text in near)


def findings(text):
    """Each mutable variable of one source: (line, name, kind)."""
    raw_lines = text.split("\n")
    text = strip_source(text)
    found = []
    scopes = [NAMESPACE]
    saved = []  # each open scope's statement before it, to go on after a class
    statement, start = "", 1
    line = 1
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        if c == "{":
            kind = brace_kind(statement)
            if kind is None:
                i, line = skip_braces(text, i, line)
                statement += "{}"
                continue
            saved.append((statement, start))
            scopes.append(kind)
            statement, start = "", line
        elif c == "}":
            kind = scopes.pop() if len(scopes) > 1 else NAMESPACE
            before, before_start = saved.pop() if saved else ("", line)
            if kind == CLASS:
                statement, start = before + "{}", before_start
            else:
                statement, start = "", line
        elif c == ";":
            if statement.strip() and not re.match(r"\s*(for|while|if|switch)\b", statement):
                result = finding(statement, scopes)
                if result and not process_wide(raw_lines, start):
                    found.append((start, result[0], result[1]))
            statement, start = "", line
        elif c == ":" and scopes[-1] != NAMESPACE and re.fullmatch(
                r"\s*(public|private|protected|default|case\s+[\w:]+)\s*", statement):
            statement, start = "", line
        else:
            if not statement.strip() and not c.isspace():
                start = line
            statement += c
        i += 1
    return found


def skip_braces(text, i, line):
    """Past the "{...}" at i, with the line count kept."""
    depth = 0
    while i < len(text):
        c = text[i]
        if c == "\n":
            line += 1
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1, line
        i += 1
    return i, line


def sources(root):
    for folder in FOLDERS:
        for base, _, names in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(names):
                if SOURCE.search(name):
                    yield os.path.join(base, name)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = []
    for path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line, name, kind in findings(f.read()):
                problems.append(f"{os.path.relpath(path, root)}:{line}: {name}: {kind}")
    for problem in problems:
        print(problem)
    if problems:
        plural = "" if len(problems) == 1 else "s"
        print(f"{len(problems)} mutable variable{plural} outside the records")
        return 1
    print("No mutable variable outside the records")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
