"""The tray icon on a desktop without a StatusNotifierWatcher: an icon in a real XEmbed tray
(trayer) that a click brings the window up from, that shows the window's title on hover, and
whose docking leaves no toolkit complaint on the shell's output."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402


class XEmbedTray(E2ECase):
    tray = "xembed"

    def embedded_icons(self, ids=False):
        """(x, y, width, height) in root coordinates of each icon the tray's panel holds: the
        windows in it that belong to a program (they have a class), not the tray's sockets.
        With `ids`, (xid, (x, y, width, height)) pairs."""
        panels = self.desktop.x(["xdotool", "search", "--classname", "^panel$"],
                                check=False).split()
        found = []
        for panel in panels:
            out = self.desktop.x(["xwininfo", "-id", panel, "-tree"], check=False)
            for line in out.splitlines()[1:]:
                m = re.search(r'(0x[0-9a-f]+) ".*": \("[^"]+" "[^"]*"\)\s+(\d+)x(\d+)\S*\s+'
                              r'\+(-?\d+)\+(-?\d+)', line)
                if m:
                    w, h, x, y = map(int, m.groups()[1:])
                    found.append((m.group(1), (x, y, w, h)) if ids else (x, y, w, h))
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

    def shown_icon(self):
        """The geometry of the first icon in the tray once the tray has mapped it."""
        def viewable():
            for xid, geometry in self.embedded_icons(ids=True):
                out = self.desktop.x(["xwininfo", "-id", xid], check=False)
                if "Map State: IsViewable" in out:
                    return geometry
            return None
        return wait_until(viewable, 10, "an icon shown in the tray")

    def test_docking_leaves_no_complaint_and_hovering_shows_the_title(self):
        # GTK's own tray client made GDK complain on most starts, when the tray mapped the icon;
        # a few starts make a miss by chance unlikely. The shell's output is read after it
        # ended, so everything it said while docking is in it.
        for run in range(3):
            shell = self.start_shell()
            x, y, w, h = self.shown_icon()
            if run == 0:
                title = shell.window.title()
                self.assertTrue(title)
                self.desktop.x(["xdotool", "mousemove", "0", "0"])
                self.desktop.x(["xdotool", "mousemove", "--sync", str(x + w // 2),
                                str(y + h // 2)])
                # The tip is a window of its own named by its text, beside the shell's window.
                wait_until(lambda: [xid for xid in self.desktop.x(
                    ["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                    check=False).split() if int(xid) != shell.window.xid], 5,
                    "the tip shown beside the icon")
                self.desktop.x(["xdotool", "mousemove", "0", "0"])
            self.server.command("exit")
            shell.wait_exit(15)
            wait_until(lambda: not self.embedded_icons(), 5, "the icon gone from the tray")
            criticals = [line for line in shell.log_text().splitlines() if "CRITICAL" in line]
            self.assertEqual([], criticals, f"start {run + 1}")


if __name__ == "__main__":
    main()
