"""Bringing the window to the front on Wayland sessions, where the compositor decides whether an
XWayland window may take the focus from a native one: mutter lets it, sway's default policy
only marks it urgent, and the shell's own urgency hint keeps the request visible to the agent."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs, wayland  # noqa: E402
from harness.case import main  # noqa: E402
from harness.x11 import active_window  # noqa: E402


def urgency_hint(window):
    """The urgency flag of the window's WM_HINTS."""
    out = window.desktop.x(["xprop", "-id", str(window.xid), "WM_HINTS"], check=False)
    return "urgency hint bit is set" in out


class FrontOnWayland(wayland.SessionCase):
    def setUp(self):
        self.shell = self.start_shell_on_session(self.addCleanup)
        self.window = self.shell.window
        key_log = os.path.join(self.session.home, f"keys-{self.id()}.log")
        self.addCleanup(procs.stop, wayland.open_native_window(self.session, "native", key_log))
        procs.wait_until(lambda: not self.window.is_active(), 5, "the shell's window behind")


class MutterFront(FrontOnWayland, unittest.TestCase):
    session_class = wayland.Mutter

    def test_pop_window_takes_the_focus_from_a_native_window_and_leaves_no_urgency(self):
        self.server.command("popwnd")
        procs.wait_until(self.window.is_active, 5, "the shell in front")
        procs.wait_until(lambda: not urgency_hint(self.window), 5, "the urgency hint cleared")
        self.assertEqual(self.window.xid, active_window(self.session))


class SwayFront(FrontOnWayland, unittest.TestCase):
    session_class = wayland.Sway

    def urgent_in_sway(self):
        return any(n.get("window") == self.window.xid and n.get("urgent")
                   for n in self.session.tree_nodes())

    def test_pop_window_marks_the_window_urgent_where_sway_keeps_the_focus(self):
        self.assertFalse(self.urgent_in_sway())
        self.server.command("popwnd")
        procs.wait_until(lambda: urgency_hint(self.window), 5, "the shell's urgency hint")
        procs.wait_until(self.urgent_in_sway, 5, "sway showing the shell's window as urgent")

        # The agent comes to the window: the request is answered, the mark goes.
        self.session.swaymsg(f"[id={self.window.xid}] focus")
        procs.wait_until(self.window.is_active, 5, "the shell in front")
        procs.wait_until(lambda: not urgency_hint(self.window), 5, "the urgency hint cleared")


if __name__ == "__main__":
    main()
