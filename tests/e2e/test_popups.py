"""Pop-ups the console's own scripts open stay in the shell, with their opener: a sign-in
window posts its token back, a pop-up closes itself, a pop-up never commands the shell. What
another origin opens, and a target=_blank link the agent clicks, still go to the default
browser (a fake one registered on the private desktop)."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import windows_of  # noqa: E402
from test_browser_keys_links import opened, register_fake_browser  # noqa: E402


class Popups(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.log = register_fake_browser(cls.desktop)
        cls.shell = cls.start_class_shell(extra_env={"CORVANE_LOG": "debug"})

    def setUp(self):
        super().setUp()
        if not self.server.ping().endswith("/console.html"):
            self.server.navigate(self.server.base + "/console.html")
        self.server.run_in_page("if(window.popup)window.popup.close();")
        wait_until(lambda: len(self.windows()) == 1, 10, "the main window alone")

    def windows(self):
        return windows_of(self.desktop, self.shell.proc.pid)

    def click_through(self, script):
        """Covers the page with a link or button made by `script` and clicks it for real, so
        that the page has the agent's gesture."""
        mark = len(self.server.reports)
        self.server.run_in_page(
            "var e=(function(){" + script + "})();"
            "e.style.cssText='position:fixed;left:0;top:0;width:100%;height:100%;z-index:9;"
            "display:block;background:#eee';e.textContent='click';document.body.appendChild(e);"
            "window.cover=e;"
            "requestAnimationFrame(function(){setTimeout(function(){report('shown',[])},50)});")
        self.server.wait_report(lambda r: r.fn == "shown", 5, after=mark, what="the cover shown")
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")
        x, y, w, h = self.shell.window.client_geometry()
        self.desktop.x(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"])
        self.addCleanup(self.server.run_in_page, "if(window.cover)window.cover.remove();")

    def open_popup(self, address):
        self.click_through("var b=document.createElement('button');b.onclick=function(){"
                           "window.popup=window.open(%s,'e2e','width=480,height=400');"
                           "report('opened',[!!window.popup])};return b;" % json.dumps(address))

    def test_a_sign_in_pop_up_posts_its_token_to_the_console(self):
        # The sign-in page is on another site, as an identity provider is.
        sign_in = self.server.base.replace("127.0.0.1", "localhost") + "/popup.html#token," + \
            self.server.base
        mark = len(self.server.reports)
        self.server.run_in_page(
            "window.addEventListener('message',function(e){"
            "report('message',[e.origin,e.data.token,e.source===window.popup])});")
        self.open_popup(sign_in)
        self.assertEqual([True], self.server.wait_report(
            lambda r: r.fn == "opened", 10, after=mark, what="window.open's answer").args)
        loaded = self.server.wait_report(lambda r: r.fn == "popup-loaded", 10, after=mark,
                                         what="the pop-up loaded")
        self.assertEqual(["token", True], loaded.args, "the pop-up knows its opener")
        message = self.server.wait_report(lambda r: r.fn == "message", 10, after=mark,
                                          what="the token at the console")
        self.assertEqual([self.server.base.replace("127.0.0.1", "localhost"), "T-42", True],
                         message.args)
        windows = wait_until(lambda: (lambda w: w if len(w) == 2 else None)(self.windows()), 10,
                             "the pop-up's window")
        self.assertNotIn(sign_in, opened(self.log), "not given to the default browser")
        self.assertIn("the console opened a pop-up on " +
                      self.server.base.replace("127.0.0.1", "localhost"), self.shell.log_text())
        # The console closes it when the sign-in is done.
        self.server.run_in_page("window.popup.close();")
        wait_until(lambda: len(self.windows()) == 1, 10, "the pop-up closed by the console")
        self.assertIn(self.shell.window.xid, windows)

    def test_a_pop_up_that_closes_itself_goes(self):
        mark = len(self.server.reports)
        self.open_popup(self.server.base + "/popup.html#close")
        self.server.wait_report(lambda r: r.fn == "popup-loaded", 10, after=mark,
                                what="the pop-up loaded")
        wait_until(lambda: len(self.windows()) == 2, 10, "the pop-up's window")
        wait_until(lambda: len(self.windows()) == 1, 10, "the pop-up gone by itself")
        self.assertIn("a pop-up of the console closed itself", self.shell.log_text())
        self.assertTrue(self.server.ping().endswith("/console.html"), "the console stays")

    def test_a_pop_up_never_commands_the_shell(self):
        title = self.shell.window.title()
        mark = len(self.server.reports)
        self.open_popup(self.server.base + "/popup.html#command")
        self.server.wait_report(lambda r: r.fn == "popup-loaded", 10, after=mark,
                                what="the pop-up loaded")
        wait_until(lambda: "a command in a pop-up was cancelled" in self.shell.log_text(), 10,
                   "the command cancelled")
        holds_for(lambda: self.shell.window.title() == title, 0.5, "the caption unchanged")
        self.assertNotIn("from popup", self.shell.log_text(), "no command text in the log")
        self.server.run_in_page("window.popup.close();")
        wait_until(lambda: len(self.windows()) == 1, 10, "the pop-up closed")

    def test_another_origins_window_open_gets_no_window(self):
        foreign = self.server.base.replace("127.0.0.1", "localhost")
        self.server.navigate(foreign + "/console.html")
        address = self.server.base + "/popup.html#token," + foreign
        mark = len(self.server.reports)
        self.open_popup(address)
        self.assertEqual([False], self.server.wait_report(
            lambda r: r.fn == "opened", 10, after=mark, what="window.open's answer").args)
        wait_until(lambda: address in opened(self.log), 10, "the default browser given it")
        holds_for(lambda: len(self.windows()) == 1, 1, "no second window")
        self.assertEqual([], self.server.reports_of("popup-loaded", after=mark))

    def test_a_target_blank_link_still_goes_to_the_default_browser(self):
        address = self.server.base + "/popup.html#link"
        self.click_through("var a=document.createElement('a');a.href=%s;a.target='_blank';"
                           "return a;" % json.dumps(address))
        wait_until(lambda: address in opened(self.log), 10, "the default browser given the link")
        holds_for(lambda: len(self.windows()) == 1, 1, "no second window")


if __name__ == "__main__":
    main()
