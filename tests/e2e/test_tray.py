"""The tray icon as a panel sees it over D-Bus, balloons at the notification daemon, closing to
the tray, and attention flashing of the window and the tray icon."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.shell import CAPTION  # noqa: E402
from harness.tray import pixmap_kind  # noqa: E402

HIDE_TITLE = "Run Corvane on background"
HIDE_TEXT = "Double click icon to view client,click quit in menu to exit client."


def sample(probe, duration, interval=0.1):
    """What `probe` returned, every `interval` seconds for `duration` seconds."""
    seen = []
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        seen.append(probe())
        time.sleep(interval)
    return seen


def changes(values):
    return sum(1 for a, b in zip(values, values[1:]) if a != b)


class Tray(E2ECase):
    def setUp(self):
        super().setUp()
        self.shell = self.start_shell()
        self.window = self.shell.window
        self.item = wait_until(self.desktop.tray.live_item, 10, "the tray item")

    def prop(self, name):
        return self.desktop.tray.properties(self.item)[name]

    def tray_icon(self):
        return pixmap_kind(self.prop("IconPixmap"))

    def test_the_tray_item_starts_with_the_caption_as_tip_and_the_window_icon(self):
        self.assertEqual(CAPTION, self.prop("ToolTip")[2])
        self.assertEqual(CAPTION, self.prop("Title"))
        self.assertEqual("colour", self.tray_icon())
        self.assertEqual("colour", self.window.icon_kind())

    def test_settraytitle_sets_the_tip_and_setwndtitle_does_not(self):
        self.server.command("settraytitle,3%20chats%20&amp;%20a%20call")
        wait_until(lambda: self.prop("ToolTip")[2] == "3 chats & a call", 5, "the new tip")
        self.server.command("setwndtitle,Another%20caption")
        wait_until(lambda: self.window.title() == "Another caption", 5, "the caption")
        self.assertEqual("3 chats & a call", self.prop("ToolTip")[2])
        self.server.command("settraytitle")  # no argument: nothing changes
        holds_for(lambda: self.prop("ToolTip")[2] == "3 chats & a call", 1.0, "the tip")

    def test_seticon_switches_window_and_tray_icon_together(self):
        self.server.command("seticon,gray")
        wait_until(lambda: self.tray_icon() == "gray" and self.window.icon_kind() == "gray", 5,
                   "the gray icons")
        for style in ("Normal", "GRAY", "%20normal", ""):
            self.server.command("seticon," + style)
        holds_for(lambda: self.tray_icon() == "gray" and self.window.icon_kind() == "gray", 1.0,
                  "the gray icons")
        self.server.command("seticon,normal")
        wait_until(lambda: self.tray_icon() == "colour" and self.window.icon_kind() == "colour",
                   5, "the normal icons")

    def test_balloon_reaches_the_notification_daemon(self):
        before = self.desktop.notifications()
        self.server.command("balloon,New%20chat,Tom&#039;s%20question")
        wait_until(lambda: ("New chat", "Tom's question") in self.desktop.notifications()[
            len(before):], 5, "the balloon at the daemon")
        self.server.command("balloon,Only%20a%20title")  # no text: no balloon
        self.server.command("settraytitle,tip")  # a tip change shows no balloon again
        wait_until(lambda: self.prop("ToolTip")[2] == "tip", 5, "the tip")
        time.sleep(0.5)
        self.assertEqual(1, len(self.desktop.notifications()) - len(before))

    def test_close_hides_to_the_tray_with_the_balloon_once(self):
        before = len(self.desktop.notifications())
        self.server.command("close")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.assertTrue(self.shell.running())
        self.assertIsNotNone(self.desktop.tray.live_item())
        wait_until(lambda: self.desktop.notifications()[before:] == [(HIDE_TITLE, HIDE_TEXT)], 5,
                   "the hide-to-tray balloon")
        self.desktop.tray.call(self.item, "Activate")
        wait_until(lambda: self.window.viewable() and self.window.is_active(), 5,
                   "the window back in front")
        self.server.command("closewnd")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden again")
        time.sleep(0.5)
        self.assertEqual([(HIDE_TITLE, HIDE_TEXT)], self.desktop.notifications()[before:])

    def test_flashicon_behind_another_window_flashes_until_the_window_comes_to_front(self):
        self.open_other_window()
        self.assertFalse(self.window.is_active())
        self.server.command("flashicon")
        flashes = sample(self.window.demands_attention, 3.0)
        self.assertGreaterEqual(changes(flashes), 3, f"attention flips: {flashes}")
        self.assertEqual("colour", self.tray_icon(), "the tray icon is left alone")
        self.window.activate()
        time.sleep(0.8)  # one tick stops the flashing
        holds_for(lambda: not self.window.demands_attention(), 2.0, "a window without flashing")

    def test_flashicon_while_in_front_does_nothing(self):
        self.window.activate()
        wait_until(self.window.is_active, 5, "the shell in front")
        self.server.command("flashicon")
        holds_for(lambda: not self.window.demands_attention() and self.tray_icon() == "colour",
                  2.0, "a quiet window and tray icon")

    def test_flashicon_while_hidden_blinks_the_tray_icon_until_a_tray_click(self):
        self.server.command("seticon,gray")
        wait_until(lambda: self.tray_icon() == "gray", 5, "the gray tray icon")
        self.server.command("close")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.server.command("flashicon")
        blinks = sample(self.tray_icon, 3.0)
        self.assertGreaterEqual(changes(blinks), 3, f"tray icon: {blinks}")
        self.assertEqual({"blank", "gray"}, set(blinks[3:]), "it blinks the icon in use")
        self.desktop.tray.call(self.item, "Activate")
        wait_until(lambda: self.window.viewable() and self.window.is_active(), 5,
                   "the window shown and in front")
        wait_until(lambda: self.tray_icon() == "gray", 1.5, "the icon back within a tick")
        holds_for(lambda: self.tray_icon() == "gray", 2.0, "a steady tray icon")


if __name__ == "__main__":
    main()
