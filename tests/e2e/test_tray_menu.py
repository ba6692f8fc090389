"""The tray menu as a panel draws it itself (com.canonical.dbusmenu, named by the item's Menu):
its entries are the shell's own menu's, and choosing one does what the shell's menu does."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import Window, keys, windows_of  # noqa: E402

QUESTION_CAPTION = "Corvane"


class PanelMenu(E2ECase):
    def setUp(self):
        super().setUp()
        self.shell = self.start_shell()
        self.item = wait_until(self.desktop.tray.live_item, 10, "the tray item")

    def question_box(self):
        def find():
            boxes = [Window(self.desktop, xid) for xid in windows_of(self.desktop,
                                                                     self.shell.proc.pid)
                     if xid != self.shell.window.xid]
            return next((w for w in boxes if w.title() == QUESTION_CAPTION), None)
        return wait_until(find, 10, "the question box")

    def test_the_menu_holds_the_shells_entries(self):
        path, entries = self.desktop.tray.menu(self.item)
        self.assertEqual("/MenuBar", path)
        self.assertEqual(["View", "Quit"], [label for _, label in entries])

    def test_view_brings_the_hidden_window_up(self):
        self.server.command("close")
        wait_until(lambda: self.shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.desktop.tray.menu_event(self.item, "View")
        wait_until(lambda: self.shell.window.viewable() and self.shell.window.is_active(), 5,
                   "the window back in front")

    def test_quit_asks_and_ok_logs_out_and_ends(self):
        self.server.command("close")
        wait_until(lambda: self.shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.desktop.tray.menu_event(self.item, "Quit")
        box = self.question_box()
        box.activate()
        wait_until(box.is_active, 5, "the question box in front")
        holds_for(self.shell.running, 0.5, "the shell waiting for the answer")
        keys(self.desktop, ("key", "Return"))
        self.assertEqual(0, self.shell.wait_exit(15))
        self.assertEqual([["noConfirm"]],
                         [r.args for r in self.server.reports_of("logout", self.report_mark)])


if __name__ == "__main__":
    main()
