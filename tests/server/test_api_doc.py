"""docs/world-api.md against the protocol library: its paths table, its
keywords table and its statuses table say what world/ says, so neither can
change alone."""

import os
import re
import subprocess
import unittest

TABLES = os.environ.get("CUBEWELL_WORLD_API_TABLES", "")
DOC = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "world-api.md")
# What the last column of the keywords table says for each kind of refusal.
SENT_AGAIN = {"refused again": "final", "may be taken": "retry"}


def doc_table(text, header):
    """The rows of the markdown table whose header row is `header`, each a
    list of its cells with their code marks taken off."""
    lines = text.splitlines()
    start = lines.index(header)
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [cell.strip().strip("`") for cell in re.split(r"(?<!\\)\|", line)[1:-1]]
        rows.append(cells)
    return rows


def library_rows(kind):
    output = subprocess.run([TABLES], capture_output=True, text=True, check=True).stdout
    return [line.split()[1:] for line in output.splitlines() if line.split()[0] == kind]


class ApiDocTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(DOC) as f:
            cls.doc = f.read()

    def test_the_paths_are_the_librarys(self):
        doc = [[method, path] for method, path, _ in
               doc_table(self.doc, "| Method | Path | Answer |")]
        self.assertEqual(doc, library_rows("route"))

    def test_the_keywords_are_the_librarys(self):
        doc = [[keyword, status, SENT_AGAIN.get(again, again)] for keyword, status, again in
               doc_table(self.doc, "| Keyword | Status | Sent again |")]
        self.assertEqual(doc, library_rows("refusal"))

    def test_the_statuses_are_the_answers_and_the_refusals(self):
        doc = sorted(int(status) for status, _ in doc_table(self.doc, "| Status | Meaning |"))
        refusals = {int(status) for _, status, _ in library_rows("refusal")}
        self.assertEqual(doc, sorted({200, 201} | refusals))


if __name__ == "__main__":
    unittest.main()
