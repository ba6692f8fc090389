"""The two desktop-wide hot keys, pressed while another application has the keyboard."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import chord, keys  # noqa: E402

ORDERS = (("shift", "alt"), ("alt", "shift"))


class HotKeys(E2ECase):
    def setUp(self):
        super().setUp()
        self.shell = self.start_shell()
        self.window = self.shell.window
        self.other = self.open_other_window()

    def inserts(self):
        return len(self.server.reports_of("insert_snapshot2", self.report_mark))

    def received(self):
        with open(self.other.key_log) as f:
            return [name.lower() for name in f.read().split()]

    def test_pop_up_key_in_either_order_brings_the_window_up_and_reaches_the_focused_app(self):
        for first, second in ORDERS:
            with self.subTest(first=first):
                self.other.activate()
                wait_until(self.other.is_active, 5, "the other window in front")
                chord(self.desktop, first, second, "z")
                wait_until(self.window.is_active, 5, "the shell in front")
        self.assertEqual(0, self.inserts())
        self.assertIn("z", self.received(), "the other window still got the key")

    def test_pop_up_key_brings_the_window_back_from_the_tray(self):
        self.server.command("close")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        chord(self.desktop, "shift", "alt", "z")
        wait_until(lambda: self.window.viewable() and self.window.is_active(), 5,
                   "the window shown and in front")

    def test_capture_key_in_either_order_asks_the_page_to_insert_a_capture(self):
        for n, (first, second) in enumerate(ORDERS, start=1):
            chord(self.desktop, first, second, "a")
            wait_until(lambda: self.inserts() == n, 5, f"insert request {n}")
        self.assertTrue(self.other.is_active(), "the capture key does not bring the shell up")
        self.assertIn("a", self.received())

    def test_one_modifier_alone_does_nothing(self):
        keys(self.desktop, ("keydown", "shift"), ("key", "z"), ("key", "a"), ("keyup", "shift"))
        keys(self.desktop, ("keydown", "alt"), ("key", "z"), ("key", "a"), ("keyup", "alt"))
        holds_for(lambda: self.other.is_active() and self.inserts() == 0, 1.5,
                  "nothing happening")

    def test_hotkey_changes_both_letters(self):
        self.server.command("hotkey,Q")  # one letter only: nothing changes
        chord(self.desktop, "shift", "alt", "a")
        wait_until(lambda: self.inserts() == 1, 5, "the capture key still A")
        self.server.command("hotkey,Q,W")
        for letter in ("z", "a"):
            chord(self.desktop, "shift", "alt", letter)
        time.sleep(1.0)
        self.assertTrue(self.other.is_active(), "Z no longer brings the shell up")
        self.assertEqual(1, self.inserts(), "A no longer asks for a capture")
        chord(self.desktop, "shift", "alt", "w")
        wait_until(lambda: self.inserts() == 2, 5, "the capture key now W")
        chord(self.desktop, "alt", "shift", "q")
        wait_until(self.window.is_active, 5, "the pop-up key now Q")
        self.assertLessEqual({"q", "w"}, set(self.received()))


if __name__ == "__main__":
    main()
