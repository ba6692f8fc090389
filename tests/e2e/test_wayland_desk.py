"""A stock GNOME session on Wayland: no tray at all. Closing the window must not lose it, and a
second start must bring the running window up rather than open another shell."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs, wayland  # noqa: E402
from harness.case import main  # noqa: E402
from harness.shell import BIN_DIR  # noqa: E402
from harness.x11 import managed_windows  # noqa: E402


class TraylessMutter(wayland.SessionCase, unittest.TestCase):
    session_class = wayland.Mutter

    def setUp(self):
        self.shell = self.start_shell_on_session(self.addCleanup)
        self.window = self.shell.window

    def test_close_minimises_the_window_and_it_stays_listed(self):
        self.server.command("close")
        procs.wait_until(lambda: self.window.wm_state() == "Iconic", 5, "the window minimised")
        procs.holds_for(lambda: self.shell.running() and self.window.wm_state() == "Iconic", 1.0,
                        "the shell running with its window minimised")
        self.assertIn(self.window.xid, managed_windows(self.session))

    def test_a_second_start_brings_the_window_up_and_ends(self):
        self.server.command("min")
        procs.wait_until(lambda: self.window.wm_state() == "Iconic", 5, "the window minimised")
        proc = procs.spawn([os.path.join(BIN_DIR, "corvane"), self.server.base + "/start"],
                           env=self.shell.env, stderr=subprocess.PIPE)
        self.addCleanup(procs.stop, proc)
        _, err = proc.communicate(timeout=15)
        lines = err.decode(errors="replace").splitlines()
        self.assertEqual(0, proc.returncode)
        self.assertEqual(1, len(lines), lines)
        procs.wait_until(lambda: self.window.wm_state() == "Normal" and self.window.is_active(),
                         5, "the first window restored and in front")
        self.assertTrue(self.shell.running())


if __name__ == "__main__":
    main()
