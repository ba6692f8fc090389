"""Ending the shell: the tray menu's Quit with its question, the page's "exit" and "quit", and
the tray icon going away before the program ends."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import wmrequest  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import Window, keys, windows_of  # noqa: E402

QUESTION_CAPTION = "Corvane"
MENU_AT = (1100, 40)  # where the panel says it was clicked


class Exit(E2ECase):
    def start(self, address="/start"):
        shell = self.start_shell(address)
        item = wait_until(self.desktop.tray.live_item, 10, "the tray item")
        return shell, item

    def question_box(self, shell):
        def find():
            boxes = [Window(self.desktop, xid) for xid in windows_of(self.desktop, shell.proc.pid)
                     if xid != shell.window.xid]
            return next((w for w in boxes if w.title() == QUESTION_CAPTION), None)
        return wait_until(find, 10, "the question box")

    def choose_quit(self, shell, item):
        """Right click on the tray icon, then the menu's second item, as a user does."""
        self.desktop.tray.call_async(item, "ContextMenu", *MENU_AT)
        time.sleep(0.5)  # the menu opens and takes the keyboard
        keys(self.desktop, ("key", "Down"), ("key", "Down"), ("key", "Return"))
        box = self.question_box(shell)
        box.activate()
        return box

    def assert_ended_after_removing_the_tray_item(self, shell, item):
        self.assertEqual(0, shell.wait_exit(15))
        wait_until(lambda: item.gone_at is not None, 5, "the tray item to go")
        self.assertTrue(item.removed_before_disconnect,
                        "the tray item was still there when the program ended")

    def test_quit_from_the_tray_menu_asks_and_cancel_changes_nothing(self):
        shell, item = self.start()
        box = self.choose_quit(shell, item)
        keys(self.desktop, ("key", "Escape"))
        wait_until(lambda: not box.viewable(), 5, "the question box to close")
        holds_for(shell.running, 1.5, "the shell running")
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))
        self.assertIsNotNone(self.desktop.tray.live_item())
        # The exit mode stays unchanged: a close still hides the window.
        self.server.command("close")
        wait_until(lambda: shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.assertTrue(shell.running())

    def test_quit_from_the_tray_menu_with_ok_logs_out_once_and_ends(self):
        shell, item = self.start()
        self.server.command("close")  # from the tray, as it is mostly done
        wait_until(lambda: shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.choose_quit(shell, item)
        keys(self.desktop, ("key", "Return"))
        self.assert_ended_after_removing_the_tray_item(shell, item)
        self.assertEqual([["noConfirm"]],
                         [r.args for r in self.server.reports_of("logout", self.report_mark)])

    def test_quit_on_the_start_address_ends_without_logout(self):
        shell, item = self.start("/console.html")
        self.choose_quit(shell, item)
        keys(self.desktop, ("key", "Return"))
        self.assert_ended_after_removing_the_tray_item(shell, item)
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))

    def test_page_exit_and_quit_end_without_logout(self):
        for verb in ("exit", "QUIT"):
            with self.subTest(verb=verb):
                mark = len(self.server.reports)
                shell, item = self.start()
                self.server.command(verb)
                self.assert_ended_after_removing_the_tray_item(shell, item)
                self.assertEqual([], self.server.reports_of("logout", mark))

    def test_closing_the_frame_away_from_the_start_address_hides_the_window(self):
        shell, item = self.start()
        wmrequest.close(self.desktop, shell.window)
        wait_until(lambda: shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        holds_for(shell.running, 1.0, "the shell running")
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))


if __name__ == "__main__":
    main()
