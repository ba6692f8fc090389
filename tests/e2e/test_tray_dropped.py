"""A tray host that takes the registration and then lists none of the items, as GNOME's
AppIndicator extension does with an item it cannot draw: the desktop has a registered host, yet
no tray shows the icon, so closing minimises the window instead of hiding it into nothing."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import wmrequest  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402


class DroppedItem(E2ECase):
    tray = "sni-drop"

    def test_close_minimises_the_window_the_host_did_not_take(self):
        shell = self.start_shell()
        wait_until(self.desktop.tray.live_item, 10, "the registration at the host")
        self.server.command("close")
        wait_until(lambda: shell.window.wm_state() == "Iconic", 5, "the window minimised")
        holds_for(lambda: shell.running() and shell.window.wm_state() == "Iconic", 1.0,
                  "the shell running with its window minimised")
        wmrequest.close(self.desktop, shell.window)
        holds_for(lambda: shell.window.wm_state() != "Withdrawn", 1.0, "a window not hidden")


if __name__ == "__main__":
    main()
