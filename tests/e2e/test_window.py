"""Window commands from the page: sizes, title, states, bringing the window up; and what the
shell refuses: local drive paths and commands it does not know."""

import os
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import wmrequest  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402


class WindowCommands(E2ECase):
    def setUp(self):
        super().setUp()
        self.shell = self.start_shell()
        self.window = self.shell.window

    def outer_size_becomes(self, size):
        wait_until(lambda: self.window.outer_size() == size, 5,
                   f"the outer size {size} (it is {self.window.outer_size()})")

    def maximize(self):
        wmrequest.maximize(self.desktop, self.window)
        wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in self.window.net_wm_state()
                   and self.window.outer_size() == (1280, 1024), 5, "the window maximized")
        time.sleep(0.5)  # the shell hears of its new state after the window manager set it

    def test_resize_and_setwndrect_set_the_outer_size_and_keep_the_place(self):
        self.server.command("resize,800,600")
        self.outer_size_becomes((806, 630))
        x, y, _, _ = self.window.client_geometry()
        self.server.command("SetWndRect,640,480")
        self.outer_size_becomes((646, 510))
        self.assertEqual((x, y), self.window.client_geometry()[:2])
        # A missing height changes nothing but the state.
        self.server.command("resize,800")
        holds_for(lambda: self.window.outer_size() == (646, 510), 1.0, "the size")
        self.server.command("resize,abc,300")
        holds_for(lambda: self.window.outer_size() == (646, 510), 1.0, "the size")

    def test_resize_of_a_maximized_window_restores_it_first(self):
        self.maximize()
        self.server.command("resize,700,500")
        self.outer_size_becomes((706, 530))
        self.assertFalse({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
                         & self.window.net_wm_state())

    def test_setwndtitle_decodes_its_argument(self):
        self.server.command("setwndtitle,Agent%20desk%20&amp;%20chat")
        wait_until(lambda: self.window.title() == "Agent desk & chat", 5, "the new caption")
        self.server.command("setwndtitle,Tom&#039;s &lt;desk&gt; %2520")
        wait_until(lambda: self.window.title() == "Tom's <desk> %2520", 5, "the second caption")
        self.server.command("setwndtitle")  # no argument: the caption stays
        holds_for(lambda: self.window.title() == "Tom's <desk> %2520", 1.0, "the caption")
        self.server.command("setwndtitle,")
        wait_until(lambda: self.window.title() == "", 5, "an empty caption")

    def test_min_and_normal(self):
        self.server.command("min")
        wait_until(lambda: self.window.wm_state() == "Iconic", 5, "the window minimized")
        self.server.command("NORMAL")
        wait_until(lambda: self.window.wm_state() == "Normal" and self.window.viewable(), 5,
                   "the window restored")

    def test_popwnd_brings_the_window_up_from_behind_another(self):
        other = self.open_other_window()
        self.assertFalse(self.window.is_active())
        self.server.command("popwnd")
        wait_until(self.window.is_active, 5, "the shell in front")
        # It is in front without staying above everything: the other window can cover it again.
        self.assertNotIn("_NET_WM_STATE_ABOVE", self.window.net_wm_state())
        other.activate()
        wait_until(other.is_active, 5, "the other window in front again")

    def test_popwnd_brings_the_window_back_from_the_tray_and_minimized(self):
        self.server.command("close")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.server.command("popwnd")
        wait_until(lambda: self.window.viewable() and self.window.is_active(), 5,
                   "the window shown and in front")
        self.server.command("min")
        wait_until(lambda: self.window.wm_state() == "Iconic", 5, "the window minimized")
        self.server.command("popwnd")
        wait_until(lambda: self.window.wm_state() == "Normal" and self.window.is_active(), 5,
                   "the window restored and in front")

    def test_window_hidden_from_maximized_comes_back_maximized(self):
        self.maximize()
        self.server.command("close")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.server.command("popwnd")
        wait_until(lambda: self.window.viewable()
                   and "_NET_WM_STATE_MAXIMIZED_VERT" in self.window.net_wm_state(), 5,
                   "the window back maximized")

    def test_local_paths_and_unknown_commands_change_nothing(self):
        other = self.open_other_window()
        page = self.server.ping()
        title = self.window.title()
        size = self.window.outer_size()
        loads = len(self.server.reports_of("loaded"))
        for address in ("C:\\pages\\x.htm", "D:/x.htm", "[CMD]bogus,1", "[CMD]popwnd?x=1",
                        "[CMD] popwnd", "[CMD]", "[CMD]bogus[CMD]popwnd"):
            self.server.navigate_nowait(address)
        time.sleep(1.0)
        self.assertEqual(page, self.server.ping(), "the page stays")
        self.assertEqual(loads, len(self.server.reports_of("loaded")), "no page was loaded")
        self.assertEqual(title, self.window.title())
        self.assertEqual(size, self.window.outer_size())
        self.assertTrue(other.is_active(), "no command brought the shell up")
        self.assertTrue(self.shell.running())
        # Only the text between the first two markers counts.
        self.server.navigate_nowait("[CMD]min[CMD]exit")
        wait_until(lambda: self.window.wm_state() == "Iconic", 5, "the window minimized")
        holds_for(self.shell.running, 1.0, "the shell running")

    def test_the_marker_is_matched_in_capitals_only(self):
        self.server.navigate_nowait("[cmd]popwnd")
        self.server.wait_request(lambda r: "[cmd]popwnd" in urllib.parse.unquote(r.target), 5,
                                 what="the lower-case marker to reach the server")


if __name__ == "__main__":
    main()
