"""The tray icon on a desktop without a StatusNotifierWatcher: an icon in a real XEmbed tray
(trayer) that a click brings the window up from."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402


class XEmbedTray(E2ECase):
    tray = "xembed"

    def embedded_icons(self):
        """(x, y, width, height) in root coordinates of each icon the tray's panel holds: the
        windows in it that belong to a program (they have a class), not the tray's sockets."""
        panels = self.desktop.x(["xdotool", "search", "--classname", "^panel$"],
                                check=False).split()
        found = []
        for panel in panels:
            out = self.desktop.x(["xwininfo", "-id", panel, "-tree"], check=False)
            for line in out.splitlines()[1:]:
                m = re.search(r'0x[0-9a-f]+ ".*": \("[^"]+" "[^"]*"\)\s+(\d+)x(\d+)\S*\s+'
                              r'\+(-?\d+)\+(-?\d+)', line)
                if m:
                    w, h, x, y = map(int, m.groups())
                    found.append((x, y, w, h))
        return found

    def test_the_icon_docks_in_the_tray_and_a_click_brings_the_window_up(self):
        shell = self.start_shell()
        x, y, w, h = wait_until(lambda: self.embedded_icons()[:1], 10, "an icon in the tray")[0]
        self.server.command("close")
        wait_until(lambda: shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.desktop.x(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"])
        wait_until(lambda: shell.window.viewable() and shell.window.is_active(), 5,
                   "the window shown and in front")
        self.server.command("exit")
        shell.wait_exit(15)
        wait_until(lambda: not self.embedded_icons(), 5, "the icon gone from the tray")


if __name__ == "__main__":
    main()
