"""A console page that stops answering (its web process stopped, a script that never ends): the
shell says so in a bar of its own and in the log, its Reload button and F5 load the console in
a new web process without counting a crash, Wait holds the bar back, and the shell's own work
(hot keys, tray, idle reports) goes on meanwhile."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import x11  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.picture import Picture  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402

INFO = {"CORVANE_LOG": "info"}
HANG_LINE = "corvane: warning: browser.hang: the console page has not answered for 10 s"
WHITE = (255, 255, 255)
ENDLESS = "setTimeout(function () { while (true) {} }, 0);"


class HungPage(E2ECase):
    def start(self):
        shell = self.start_shell(extra_env=INFO)
        # Wide enough for the bar's text and buttons on one line.
        self.server.command("resize,900,600")
        wait_until(lambda: shell.window.client_geometry()[2] >= 850, 5, "the wider window")
        return shell

    def signal_web_processes(self, shell, sig):
        pids = wait_until(shell.web_processes, 10, "the web process")
        for pid in pids:
            os.kill(pid, sig)
        return pids

    def stop_web_processes(self, shell):
        """SIGSTOPs the shell's web processes, and lets them go on at the test's end."""
        pids = self.signal_web_processes(shell, signal.SIGSTOP)
        self.addCleanup(lambda: [os.kill(p, signal.SIGCONT) for p in pids
                                 if os.path.exists(f"/proc/{p}")])
        return pids

    def wait_hang_line(self, shell, since, count=1):
        wait_until(lambda: shell.log_text().count(HANG_LINE) >= count, 15,
                   lambda: "the warning about the page: " + shell.log_tail())
        return time.monotonic() - since

    def bar_buttons(self, shell):
        """(Wait, Reload) as window points to click, or None while the top shows the page."""
        picture = Picture(self.desktop, shell.window)
        bar = picture.pixel(3, 3)  # inside the page's margin, white without the bar
        if bar == WHITE:
            return None
        bottom = next((y for y in range(picture.height) if picture.pixel(3, y) != bar), None)
        if bottom is None:
            return None  # one colour from top to bottom (the page dimmed under a dialog)
        # Rows crossing both buttons, which sit at the bar's right end.
        rows = [(y, spans[-2:]) for y in range(bottom)
                for spans in [[s for s in picture.runs(y, bar) if s[1] - s[0] >= 30]]
                if len(spans) >= 2]
        if not rows:
            return None
        y, (wait, reload) = rows[len(rows) // 2]
        return ((wait[0] + wait[1]) // 2, y), ((reload[0] + reload[1]) // 2, y)

    def click(self, shell, point):
        self.desktop.x(["xdotool", "mousemove", "--window", str(shell.window.xid),
                        str(point[0]), str(point[1]), "click", "1"])

    def test_a_stopped_web_process_gets_the_bar_and_reload_loads_the_console_anew(self):
        shell = self.start()
        item = wait_until(self.desktop.tray.live_item, 10, "the tray item")
        self.server.command("settraytitle,kept tip")
        other = self.open_other_window()
        mark = len(self.server.reports)
        stopped = time.monotonic()
        pids = self.stop_web_processes(shell)
        # The hot keys and the tray answer while the page does not.
        time.sleep(4)
        x11.chord(self.desktop, "shift", "alt", "z")
        wait_until(shell.window.is_active, 5, "the shell brought up by the hot key")
        self.assertEqual("kept tip", self.desktop.tray.properties(item)["ToolTip"][2])
        self.assertIsNone(self.bar_buttons(shell), "no bar before 10 s")
        after = self.wait_hang_line(shell, stopped)
        self.assertGreater(after, 7.5, "a page busy for a moment is left alone")
        self.assertLess(after, 13.5)
        buttons = wait_until(lambda: self.bar_buttons(shell), 3, "the bar")
        self.assertFalse(self.server.reports_of("loaded", mark), "nothing loaded by itself")
        self.click(shell, buttons[1])
        loaded = self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                         what="the console loaded after Reload")
        self.assertTrue(loaded.href.endswith("/console.html"), loaded.href)
        self.server.wait_report(lambda r: r.fn == "setIdleTime", 10, after=loaded.seq,
                                what="an idle report to the new page")
        self.assertFalse(set(pids) & set(shell.web_processes()), "the stopped process ended")
        wait_until(lambda: self.bar_buttons(shell) is None, 5, "the bar gone")
        log = shell.log_text()
        self.assertIn("the agent chose to reload", log)
        self.assertNotIn("web process crashed", log)
        self.assertEqual(1, log.count(HANG_LINE), "one warning for the hang")
        other.activate()  # for the window manager's sake: it goes on being an ordinary window

    def test_wait_holds_the_bar_back_and_it_goes_when_the_page_answers_again(self):
        shell = self.start()
        mark = len(self.server.reports)
        stopped = time.monotonic()
        pids = self.stop_web_processes(shell)
        self.wait_hang_line(shell, stopped)
        wait_button, _ = wait_until(lambda: self.bar_buttons(shell), 3, "the bar")
        self.click(shell, wait_button)
        wait_until(lambda: "the agent chose to wait" in shell.log_text(), 5, "the wait noted")
        wait_until(lambda: self.bar_buttons(shell) is None, 3, "the bar hidden")
        holds_for(lambda: self.bar_buttons(shell) is None, 3, "the bar staying hidden")
        resumed = time.monotonic()
        self.signal_web_processes(shell, signal.SIGCONT)
        wait_until(lambda: "the console page answers again" in shell.log_text(), 5,
                   lambda: "the page answering again: " + shell.log_tail())
        # The idle reports went on all along: the ones sent while the page did not answer
        # arrive as soon as it does.
        wait_until(lambda: len([r for r in self.server.reports_of("setIdleTime", mark)
                                if r.time > resumed]) >= 4, 5,
                   "the idle reports of the hang")
        self.assertFalse(self.server.reports_of("loaded", mark), "the same page, not reloaded")
        self.server.ping()
        # A new hang is a new period: the bar and the line come again.
        stopped = time.monotonic()
        self.signal_web_processes(shell, signal.SIGSTOP)
        self.wait_hang_line(shell, stopped, count=2)
        wait_until(lambda: self.bar_buttons(shell), 3, "the bar again")

    def test_an_endless_script_gets_the_bar_and_f5_reloads_without_counting_a_crash(self):
        shell = self.start()
        for n in range(5):  # past the three reloads a minute that crashes get
            mark = len(self.server.reports)
            started = time.monotonic()
            self.server.run_in_page(ENDLESS)
            self.server.wait_report(lambda r: r.fn == "ran", 10, after=mark,
                                    what="the endless script started")
            if n == 0:
                self.wait_hang_line(shell, started)
                wait_until(lambda: self.bar_buttons(shell), 3, "the bar")
            else:
                time.sleep(1)  # a reload key before the shell knows: the page never takes it up
            shell.window.activate()
            wait_until(shell.window.is_active, 5, "the shell in front")
            x11.keys(self.desktop, ("key", "ctrl+r" if n % 2 else "F5"))
            self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                    what=f"the console loaded after reload key {n + 1}")
        log = shell.log_text()
        self.assertNotIn("the console stays stopped", log)
        self.assertNotIn("web process crashed", log)
        self.assertIn("a reload key on a console page that does not answer", log)
        self.assertIn("a reload asked of a console page that then did not answer", log)

    def test_a_page_waiting_on_its_own_dialog_is_no_hang(self):
        shell = self.start()
        mark = len(self.server.reports)
        shown = time.monotonic()
        self.server.run_in_page("setTimeout(function () { alert('a message'); }, 0);")
        self.server.wait_report(lambda r: r.fn == "ran", 10, after=mark, what="the alert")
        holds_for(lambda: HANG_LINE not in shell.log_text(), 14 - (time.monotonic() - shown),
                  "no warning while the dialog waits for the agent")
        self.assertIsNone(self.bar_buttons(shell))

    def test_f5_on_a_page_that_answers_is_an_ordinary_reload(self):
        shell = self.start()
        mark = len(self.server.reports)
        pids = set(shell.web_processes())
        shell.window.activate()
        wait_until(shell.window.is_active, 5, "the shell in front")
        x11.keys(self.desktop, ("key", "F5"))
        self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark, what="the reload")
        self.assertEqual(pids, set(shell.web_processes()), "the same web process")
        self.assertNotIn("does not answer", shell.log_text())


if __name__ == "__main__":
    main(time_limit=270)
