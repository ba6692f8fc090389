"""Only the console drives the shell: commands from documents of other origins (frames, sandboxed
frames, a foreign top page, a redirect) start nothing and change nothing, and script calls reach
the console's pages only. The test server reached as localhost is the other origin."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402

REFUSED = ", which is not the console, was ignored"
HOSTILE_CODES = ("MARKUP", "SELF", "REDIRECT", "TOP")


class SenderCheck(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shell = cls.start_class_shell(extra_env={"CORVANE_LOG": "debug"})
        cls.other = cls.server.base.replace("127.0.0.1", "localhost")

    def refused_from(self, origin):
        try:
            wait_until(lambda: f"a command from {origin}{REFUSED}" in self.shell.log_tail(
                100000), 10, f"the shell to refuse commands from {origin}")
        except AssertionError as e:
            raise AssertionError(f"{e}; the shell wrote: {self.shell.log_tail()}") from None

    def assert_nothing_hostile_happened(self, title):
        self.assertTrue(self.shell.running(), "a refused exit ended the shell")
        self.assertEqual(title, self.shell.window.title())
        started = [line for line in self.shell.rcviewer_lines()
                   if any(code in line for code in HOSTILE_CODES)]
        self.assertEqual([], started, "remote assistance started by another origin")
        # Captures are delivered in the order they were started: an allowed one that arrives
        # proves that no refused one is still on its way.
        self.server.command("snapshot,allowed,,64,0,true")
        self.server.wait_report(lambda r: r.fn == "getSnapshotParam" and r.args[1] == "allowed",
                                10, after=self.report_mark, what="the console's own capture")
        tags = [r.args[1] for r in self.server.reports_of("getSnapshotParam", self.report_mark)]
        self.assertEqual(["allowed"], tags)

    def test_frames_of_another_origin_and_redirects_start_nothing(self):
        title = self.shell.window.title()
        self.server.run_in_page("""
            for (const [src, sandbox] of [
                [%(other)r + '/hostile-frame.html?tag=plain', null],
                [%(other)r + '/hostile-frame.html?tag=sandboxed', 'allow-scripts'],
                ['/redirect-command?c=telecontrol,REDIRECT', null]]) {
              const f = document.createElement('iframe');
              if (sandbox) f.setAttribute('sandbox', sandbox);
              f.src = src;
              document.body.appendChild(f);
            }""" % {"other": self.other})
        for tag in ("plain", "sandboxed"):
            self.server.wait_request(lambda r, tag=tag: r.target == f"/hostile-done?tag={tag}",
                                     10, f"the {tag} hostile frame to finish")
        self.server.wait_request(lambda r: r.target.startswith("/redirect-command"), 10, "the redirect")
        self.refused_from("http://localhost:" + str(self.server.port))
        self.refused_from("unknown")  # the redirect: no document sent it
        self.assert_nothing_hostile_happened(title)

    def test_the_console_and_its_own_hidden_frames_still_drive_the_shell(self):
        self.server.command("setwndtitle,top%20page")
        wait_until(lambda: self.shell.window.title() == "top page", 5, "the title from the page")
        self.server.run_in_page("""
            const f = document.createElement('iframe');
            f.style.display = 'none';
            f.src = '[CMD]setwndtitle,hidden%20frame';
            document.body.appendChild(f);""")
        wait_until(lambda: self.shell.window.title() == "hidden frame", 5,
                   "the title from a hidden frame of the console")
        self.server.run_in_page("""
            const f = document.createElement('iframe');
            f.style.display = 'none';
            f.src = '[CMD]telecontrol,FRAMEOK';
            document.body.appendChild(f);""")
        wait_until(lambda: "rcviewer: accesscode=FRAMEOK" in self.shell.rcviewer_lines(), 5,
                   "remote assistance started from the console's frame")

    def test_a_foreign_top_page_sends_nothing_and_gets_no_script_calls(self):
        title = self.shell.window.title()
        self.server.navigate(self.other + "/console.html")
        away = len(self.server.reports)
        for command in ("telecontrol,TOP", "snapshot,top,,64,0,true", "setwndtitle,foreign",
                        "exit"):
            self.server.command(command)
        self.refused_from("http://localhost:" + str(self.server.port))
        time.sleep(4.5)  # two idle ticks: none may reach the foreign page
        self.assertEqual([], [r for r in self.server.reports[away:]
                              if r.fn in ("setIdleTime", "getSnapshotParam", "logout")])
        self.server.navigate(self.server.base + "/console.html")
        back = len(self.server.reports)
        self.server.wait_report(lambda r: r.fn == "setIdleTime", 5, after=back,
                                what="idle reports to the console again")
        self.report_mark = back
        self.assert_nothing_hostile_happened(title)


if __name__ == "__main__":
    main()
