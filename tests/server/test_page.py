"""The world page in a real browser: headless Chromium loads the page of a
server whose full table holds a hostile name. The name shows as text and no
script runs.

With CUBEWELL_WORLD_PAGE_SHOT set, the screenshot is also copied there (the
docs' picture: docs/screenshots/world-page.png)."""

import os
import shutil
import subprocess
import tempfile
import unittest

from world_harness import WorldServer, bot_game, deadline

HOSTILE = "<script>document.body.setAttribute('data-ran','yes')</script>"


def chromium(*args):
    profile = tempfile.TemporaryDirectory(prefix="cubewell-chromium-")
    try:
        return subprocess.run(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--no-first-run", "--user-data-dir=" + profile.name] + list(args),
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=deadline(120),
            check=True).stdout.decode("utf-8", "replace")
    finally:
        profile.cleanup()


@unittest.skipUnless(shutil.which("chromium"), "Debian's chromium is not installed")
class PageTest(unittest.TestCase):
    def test_a_hostile_name_shows_as_text_and_runs_nothing(self):
        with WorldServer(today="2030-05-01", args=["--rate", "0"]) as server:
            day = server.json("GET", "/v1/daily")[1]
            names = ["Ann", "Bo", "Cy", "Dee", "Eve", "Flo", "Gus", "Hal", "Ivy", "Jo", "Kim"]
            for style, name in enumerate(names, 1):
                status, _ = server.json("POST", "/v1/scores?name=" + name, bot_game(day, style))
                self.assertEqual(status, 201)
            setup = dict(day, seed=day["seed"] ^ 1)
            self.assertEqual(server.json("POST", "/v1/scores?name=Zed", bot_game(setup))[0], 201)
            other = dict(day, width=5, level=0, set="complex", seed=7)
            self.assertEqual(server.json("POST", "/v1/scores?name=Yu", bot_game(other))[0], 201)
            # The API lets no such name in; one written into the database by
            # other means must still be shown as text. The day's pit is drawn
            # anew for every server, so which game comes first differs: the
            # name taken over is the day's best, which the page shows.
            best = server.json("GET", "/v1/scores?date=" + day["date"])[1]["entries"][0]["name"]
            server.execute("UPDATE entries SET name = ? WHERE name = ?", (HOSTILE, best))

            status, headers, page = server.request("GET", "/")
            self.assertEqual(status, 200)
            self.assertTrue(headers["Content-Type"].startswith("text/html"))
            self.assertIn(b"&lt;script&gt;", page)
            self.assertNotIn(HOSTILE.encode(), page)

            url = "http://127.0.0.1:%d/" % server.port
            dom = chromium("--dump-dom", "--virtual-time-budget=2000", url)
            self.assertIn("&lt;script&gt;document.body.setAttribute", dom)
            self.assertNotIn("data-ran", dom.split("<body", 1)[1].split(">", 1)[0])
            self.assertEqual(dom.count("<tr>"), 1 + 10 + 1 + 1,
                             "header and ten rows of the day, the setup's header and its row")
            self.assertIn("5x4x11, level 0, complex", dom)

            folder = tempfile.TemporaryDirectory(prefix="cubewell-shot-")
            self.addCleanup(folder.cleanup)
            shot = os.path.join(folder.name, "world-page.png")
            chromium("--screenshot=" + shot, "--window-size=900,1000", "--hide-scrollbars", url)
            self.assertGreater(os.path.getsize(shot), 1000)
            colours = subprocess.run(["convert", shot, "-format", "%c", "histogram:info:-"],
                                     stdout=subprocess.PIPE, check=True).stdout.decode()
            self.assertIn("#050505", colours.upper().replace("#050505FF", "#050505"))
            target = os.environ.get("CUBEWELL_WORLD_PAGE_SHOT")
            if target:
                shutil.copyfile(shot, target)


if __name__ == "__main__":
    unittest.main()
