"""Only the console drives the shell: commands from documents of other origins (frames, sandboxed
frames, a foreign top page, a redirect) start nothing and change nothing, and script calls reach
the console's pages only. The test server reached as localhost is the other origin."""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from test_browser_keys_links import opened, register_fake_browser  # noqa: E402

REFUSED = ", which is not the console, was ignored"
HOSTILE_CODES = ("MARKUP", "SELF", "REDIRECT", "TOP", "LINK")


class SenderCheck(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.opened_log = register_fake_browser(cls.desktop)
        cls.shell = cls.start_class_shell(extra_env={"CORVANE_LOG": "debug"})
        cls.other = cls.server.base.replace("127.0.0.1", "localhost")

    def click_link(self, href, target=None):
        """A link in the console page, as a chat message shown as a link, clicked by the agent
        for real: the console's document is the sender."""
        mark = len(self.server.reports)
        self.server.run_in_page(
            "var a=document.createElement('a');a.href=%s;%s"
            "a.style.cssText='position:fixed;left:0;top:0;width:100%%;height:100%%;z-index:9;"
            "display:block;background:#eee';a.textContent='click';document.body.appendChild(a);"
            "requestAnimationFrame(function(){setTimeout(function(){report('shown',[])},50)});"
            % (json.dumps(href), "a.target=%s;" % json.dumps(target) if target else ""))
        self.server.wait_report(lambda r: r.fn == "shown", 5, after=mark, what="the link shown")
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")
        x, y, w, h = self.shell.window.client_geometry()
        self.desktop.x(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"])

    def refused_to(self, origin):
        wait_until(lambda: f"a command naming an address on {origin}{REFUSED}" in
                   self.shell.log_tail(100000), 10, f"the shell to refuse commands to {origin}")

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

    def test_a_clicked_link_to_another_sites_command_address_does_nothing(self):
        title = self.shell.window.title()
        foreign = "http://localhost:%d" % self.server.port
        self.click_link(foreign + "/[CMD]telecontrol,LINKSAME")
        self.refused_to(foreign)
        self.click_link(foreign + "/chat/[CMD]telecontrol,LINKBLANK", target="_blank")
        self.click_link(foreign + "/[CMD]setwndtitle,foreign%20link", target="_blank")
        holds_for(lambda: self.shell.window.title() == title, 1.0, "the caption unchanged")
        self.assertEqual(1, self.shell.log_tail(100000).count(
            f"a command naming an address on {foreign}{REFUSED}"), "logged once for the origin")
        # Neither carried out nor handed to the default browser: cancelled.
        self.assertEqual([], [a for a in opened(self.opened_log) if "[CMD]" in a])
        self.assertTrue(self.server.ping().endswith("/console.html"), "the console stays")
        self.assert_nothing_hostile_happened(title)

    def test_the_consoles_own_command_links_still_work_in_place_and_in_a_new_window(self):
        self.click_link("[CMD]setwndtitle,own%20link")
        wait_until(lambda: self.shell.window.title() == "own link", 5, "the relative link")
        self.click_link("#[CMD]setwndtitle,own%20hash")
        wait_until(lambda: self.shell.window.title() == "own hash", 5, "the hash link")
        self.click_link(self.server.base + "/[CMD]setwndtitle,own%20blank", target="_blank")
        wait_until(lambda: self.shell.window.title() == "own blank", 5, "the new-window link")
        self.assertEqual([], [a for a in opened(self.opened_log) if "[CMD]" in a])
        self.assertTrue(self.server.ping().endswith("/console.html"), "the console stays")


if __name__ == "__main__":
    main()
