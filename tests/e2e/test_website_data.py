"""The engine's website data on disk when it is not fit to use: a cookie store that is no
database is moved aside for a fresh one (and a sign-in is kept again across restarts), and a
cache folder the engine cannot write to leaves the data in memory, with a line that says so."""

import glob
import os
import re
import stat
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402

GARBAGE = b"\x00\x13 half a page, then the disk gave up" * 40
BROKEN = re.compile(r"^cookies\.sqlite\.broken-\d{8}-\d{6}$")


class WebsiteData(E2ECase):
    def data_folder(self):
        return os.path.join(self.desktop.env["XDG_DATA_HOME"], "corvane")

    def cache_folder(self):
        return os.path.join(self.desktop.env["XDG_CACHE_HOME"], "corvane")

    def test_a_cookie_store_that_is_no_database_is_replaced_and_a_sign_in_is_kept_again(self):
        os.makedirs(self.data_folder(), mode=0o700, exist_ok=True)
        cookies = os.path.join(self.data_folder(), "cookies.sqlite")
        with open(cookies, "wb") as f:
            f.write(GARBAGE)
        os.chmod(cookies, 0o644)
        shell = self.start_shell()
        log = shell.log_text()
        self.assertRegex(log, r"corvane: warning: data\.broken: .*/cookies\.sqlite \(not an SQLite "
                              r"database\) is now .*/cookies\.sqlite\.broken-\d{8}-\d{6}")
        kept = [n for n in os.listdir(self.data_folder()) if BROKEN.match(n)]
        self.assertEqual(1, len(kept), os.listdir(self.data_folder()))
        kept = os.path.join(self.data_folder(), kept[0])
        self.assertIn(kept, log)
        self.assertEqual(0o600, stat.S_IMODE(os.stat(kept).st_mode))
        with open(kept, "rb") as f:
            self.assertEqual(GARBAGE, f.read())

        # A sign-in after the fix: a persistent cookie, kept across the restart.
        mark = len(self.server.reports)
        self.server.run_in_page("document.cookie = 'login=agent7; max-age=86400; path=/';")
        self.server.wait_report(lambda r: r.fn == "ran", 10, after=mark, what="the cookie set")
        shell.stop()
        with open(cookies, "rb") as f:
            self.assertTrue(f.read(16).startswith(b"SQLite format 3"), "a fresh database")
        requests = len(self.server.requests)
        again = self.start_shell()
        first = [r for r in self.server.requests[requests:] if r.target.startswith("/start")]
        self.assertTrue(first, self.server.requests[requests:])
        self.assertIn("login=agent7", first[0].headers.get("cookie", ""))
        self.assertNotIn("data.broken", again.log_text())
        self.assertNotIn("not a database", again.log_text())
        self.assertEqual(1, len(glob.glob(cookies + ".broken-*")))

    def test_a_read_only_cache_folder_keeps_the_data_in_memory_and_the_console_loads(self):
        os.makedirs(self.cache_folder(), mode=0o700, exist_ok=True)
        # Root writes to any folder whatever its mode: a read-only mount of the folder, in a
        # mount namespace of the shell's own, is what the shell cannot write to.
        probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "mount",
                                "--bind", "-o", "ro", self.cache_folder(), self.cache_folder()],
                               capture_output=True)
        if probe.returncode != 0:
            raise unittest.SkipTest("no mount namespace here: " + probe.stderr.decode().strip())
        wrapper = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                   'mount --bind -o ro "$0" "$0" && exec "$@"', self.cache_folder()]
        shell = self.start_shell(launcher=wrapper)  # waits for the console's page to load
        self.assertIn(f"corvane: error: data.folders: {self.cache_folder()} is not writable: "
                      "Read-only file system; website data is kept in memory", shell.log_text())
        self.assertNotIn("hsts-storage", shell.log_text())
        self.server.command("setwndtitle,in memory")
        wait_until(lambda: shell.window.title() == "in memory", 5, "commands work")


if __name__ == "__main__":
    main()
