"""A desktop without any tray (no StatusNotifierWatcher, no XEmbed tray), as a stock GNOME
session is: closing the window must not lose it, so it is minimised, not hidden."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import wmrequest  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import managed_windows  # noqa: E402


class NoTray(E2ECase):
    tray = None

    def assert_minimised_and_still_listed(self, shell):
        wait_until(lambda: shell.window.wm_state() == "Iconic", 5, "the window minimised")
        holds_for(lambda: shell.running() and shell.window.wm_state() == "Iconic", 1.0,
                  "the shell running with its window minimised")
        # Still a managed window, so the task list and the dock show it.
        self.assertIn(shell.window.xid, managed_windows(self.desktop))

    def test_close_minimises_the_window_and_shows_no_balloon(self):
        shell = self.start_shell()
        before = len(self.desktop.notifications())
        self.server.command("close")
        self.assert_minimised_and_still_listed(shell)
        self.server.command("popwnd")
        wait_until(lambda: shell.window.viewable() and shell.window.is_active(), 5,
                   "the window back in front")
        wmrequest.close(self.desktop, shell.window)
        self.assert_minimised_and_still_listed(shell)
        self.assertEqual([], self.desktop.notifications()[before:])
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))


if __name__ == "__main__":
    main()
