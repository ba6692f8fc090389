"""The console through a shift: its web process killed, its server away and back; the shell's own
state (tip, caption, hot keys) survives all of it."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import x11  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402

DEBUG = {"CORVANE_LOG": "debug"}


class Crash(E2ECase):
    def kill_web_process(self, shell):
        pids = wait_until(shell.web_processes, 10, "the web process")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        wait_until(lambda: not set(pids) & set(shell.web_processes()), 10,
                   "the web process gone")
        return pids

    def test_a_killed_web_process_reloads_the_page_and_the_shell_keeps_its_state(self):
        shell = self.start_shell(extra_env=DEBUG)
        item = wait_until(self.desktop.tray.live_item, 10, "the tray item")
        self.server.command("settraytitle,kept tip")
        self.server.command("setwndtitle,kept caption")
        wait_until(lambda: shell.window.title() == "kept caption", 5, "the caption")
        mark = len(self.server.reports)
        self.kill_web_process(shell)
        loaded = self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                         what="the page loaded again")
        self.assertTrue(loaded.href.endswith("/console.html"), loaded.href)
        # Idle reports reach the new page; the shell's state is as it was.
        self.server.wait_report(lambda r: r.fn == "setIdleTime", 10, after=loaded.seq,
                                what="an idle report to the reloaded page")
        self.assertEqual("kept caption", shell.window.title())
        self.assertEqual("kept tip", self.desktop.tray.properties(item)["ToolTip"][2])
        self.assertTrue(shell.web_processes(), "a new web process")
        self.assertIn("web process crashed", shell.log_text())

    def test_the_fourth_crash_in_a_minute_shows_the_stopped_page_and_f5_reloads(self):
        shell = self.start_shell()
        for _ in range(3):
            mark = len(self.server.reports)
            self.kill_web_process(shell)
            self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                    what="the page loaded again")
        mark = len(self.server.reports)
        self.kill_web_process(shell)
        wait_until(lambda: "the console stays stopped" in shell.log_text(), 10,
                   "the error line about the stopped console")
        holds_for(lambda: not self.server.reports_of("loaded", mark), 2.0, "no reload")
        self.assertTrue(shell.running())
        shell.window.activate()
        wait_until(shell.window.is_active, 5, "the shell in front")
        x11.keys(self.desktop, ("key", "F5"))
        self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                what="the page loaded after F5 on the stopped page")


class Unreachable(E2ECase):
    def test_a_console_away_at_start_is_retried_until_it_comes_back(self):
        self.server.go_down()
        self.addCleanup(lambda: self.server._httpd or self.server.come_back())
        from harness.shell import Shell
        shell = Shell(self.desktop, self.server, "/console.html", extra_env=DEBUG)
        self.addCleanup(shell.stop)
        shell.start(wait_loaded=False)
        wait_until(lambda: "the console cannot be reached" in shell.log_text(), 10,
                   "the line about the unreachable console")
        first = time.monotonic()
        # Past the first automatic retry (after 2 s), which fails too; the next comes 4 s later.
        time.sleep(3)
        self.assertTrue(shell.running())
        back = time.monotonic()
        self.server.come_back()
        self.server.wait_report(lambda r: r.fn == "loaded", 15, after=self.report_mark,
                                what="the console loaded")
        # The retry came by itself, no later than the back-off step under way.
        self.assertLess(time.monotonic() - back, 5)
        self.assertGreater(time.monotonic() - first, 5.5, shell.log_text())
        self.server.command("setwndtitle,reached")
        wait_until(lambda: shell.window.title() == "reached", 5, "commands work again")

    def test_the_network_coming_back_retries_at_once(self):
        from harness.netportal import NetworkPortal
        from harness.shell import Shell
        portal = NetworkPortal(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        self.addCleanup(portal.close)
        self.server.go_down()
        self.addCleanup(lambda: self.server._httpd or self.server.come_back())
        # GIO then hears of the network from the (stand-in) desktop portal.
        shell = Shell(self.desktop, self.server, "/console.html",
                      extra_env=dict(DEBUG, GTK_USE_PORTAL="1"))
        self.addCleanup(shell.stop)
        shell.start(wait_loaded=False)
        wait_until(lambda: "the console cannot be reached" in shell.log_text(), 10,
                   "the line about the unreachable console")
        first = time.monotonic()
        time.sleep(3)  # past the first retry (2 s); the next would come 4 s after it
        self.server.come_back()
        holds_for(lambda: not self.server.reports_of("loaded", self.report_mark), 0.5,
                  "no retry before the network says so")
        said = time.monotonic()
        portal.network_changed(True)
        self.server.wait_report(lambda r: r.fn == "loaded", 10, after=self.report_mark,
                                what="the console loaded")
        self.assertLess(time.monotonic() - said, 1.5)
        self.assertLess(time.monotonic() - first, 5.5, "before the back-off's next retry")
        self.assertIn("the network came back", shell.log_text())


if __name__ == "__main__":
    main()
