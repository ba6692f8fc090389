"""Bringing the shell to the front past a large ordinary window, as every way of asking for it
does (the page's popwnd, the tray click, the pop-up hot key), read from the window manager's
own stacking order. Each window manager gets a file of its own that runs these cases."""

from harness.case import E2ECase
from harness.procs import holds_for, wait_until
from harness.x11 import chord, stacking


class BringToFront(E2ECase):
    def setUp(self):
        super().setUp()
        self.shell = self.start_shell()
        self.window = self.shell.window
        self.other = self.open_other_window("e2e large", size=(1280, 1024))

    def on_top(self):
        """The shell's window is the topmost of the two, and has the input focus."""
        order = [xid for xid in stacking(self.desktop) if xid in (self.window.xid, self.other.xid)]
        return order[-1:] == [self.window.xid] and self.window.is_active()

    def comes_up_and_stays(self, how):
        wait_until(self.on_top, 5, f"the shell on top after {how} (stacking "
                   f"{stacking(self.desktop)}, shell {self.window.xid})")
        # The window manager restacks once the shell gives up keep-above; it must stay on top.
        holds_for(self.on_top, 1.0, f"the shell still on top after {how}")
        self.assertNotIn("_NET_WM_STATE_ABOVE", self.window.net_wm_state())

    def back_behind(self):
        self.other.activate()
        wait_until(lambda: self.other.is_active()
                   and stacking(self.desktop)[-1:] == [self.other.xid], 5,
                   "the large window in front again")

    def test_popwnd_tray_click_and_hot_key_put_the_window_above_a_large_window(self):
        self.assertFalse(self.window.is_active())
        self.server.command("popwnd")
        self.comes_up_and_stays("popwnd")
        self.back_behind()
        item = self.desktop.tray.live_item()
        self.desktop.tray.call(item, "Activate")
        self.comes_up_and_stays("a tray click")
        self.back_behind()
        chord(self.desktop, "shift", "alt", "z")
        self.comes_up_and_stays("Shift+Alt+Z")
