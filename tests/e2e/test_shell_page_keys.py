"""The shell's own pages answer the keyboard as a dialog does: Return presses the focused button
(Retry on the page shown while the console cannot be reached, Reload on the page shown
when it keeps stopping)."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import x11  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.shell import Shell  # noqa: E402


class ShellPageKeys(E2ECase):
    def test_return_on_the_unreachable_page_presses_its_retry_button(self):
        self.server.go_down()
        self.addCleanup(lambda: self.server._httpd or self.server.come_back())
        shell = Shell(self.desktop, self.server, "/console.html",
                      extra_env={"CORVANE_LOG": "debug"})
        self.addCleanup(shell.stop)
        shell.start(wait_loaded=False)
        wait_until(lambda: "the console cannot be reached" in shell.log_text(), 10,
                   "the page about the unreachable console")
        # Past the first automatic retry (2 s), which fails too; the next one waits 4 s more.
        wait_until(lambda: "trying the console again by itself" in shell.log_text(), 10,
                   "the first automatic retry")
        time.sleep(0.5)  # it fails at once: nothing listens
        shown = time.monotonic()
        self.server.come_back()
        shell.window.activate()
        wait_until(shell.window.is_active, 5, "the shell in front")
        holds_for(lambda: not self.server.reports_of("loaded", self.report_mark), 0.5,
                  "no retry by itself yet")
        pressed = time.monotonic()
        x11.keys(self.desktop, ("key", "Return"))
        self.server.wait_report(lambda r: r.fn == "loaded", 10, after=self.report_mark,
                                what="the console loaded after Return")
        self.assertLess(time.monotonic() - pressed, 1.5, "the press, not the back-off")
        self.assertLess(time.monotonic() - shown, 3.5, "before the next automatic retry")

    def test_return_on_the_stopped_page_presses_its_reload_button(self):
        shell = self.start_shell(extra_env={"CORVANE_LOG": "debug"})
        for crash in range(4):
            pids = wait_until(shell.web_processes, 10, "the web process")
            mark = len(self.server.reports)
            for pid in pids:
                os.kill(pid, signal.SIGKILL)
            wait_until(lambda: not set(pids) & set(shell.web_processes()), 10, "it gone")
            if crash < 3:
                self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                        what="the page loaded again")
        wait_until(lambda: "the console stays stopped" in shell.log_text(), 10,
                   "the stopped page")
        holds_for(lambda: not self.server.reports_of("loaded", mark), 1.0, "no reload")
        shell.window.activate()
        wait_until(shell.window.is_active, 5, "the shell in front")
        x11.keys(self.desktop, ("key", "Return"))
        self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                what="the console loaded after Return")


if __name__ == "__main__":
    main()
