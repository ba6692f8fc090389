"""Keys agents expect in a browser, and links that ask for a new window: they go to the user's
own default programs (here a fake one registered on the private desktop), never to a second
shell window."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import x11  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import windows_of  # noqa: E402

HANDLED = ("x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/mailto")


def register_fake_browser(desktop):
    """A default program for web and mail addresses that records each address it is given."""
    log = os.path.join(desktop.home, "opened.log")
    program = os.path.join(desktop.home, "fake-browser")
    with open(program, "w") as f:
        # Also what it inherited of what the shell sets for its engine alone.
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"${{GIO_USE_POWER_PROFILE_MONITOR-unset}}\" "
                f">> {log}.env\nprintf '%s\\n' \"$1\" >> {log}\n")
    os.chmod(program, 0o755)
    apps = os.path.join(desktop.env["XDG_DATA_HOME"], "applications")
    os.makedirs(apps, exist_ok=True)
    with open(os.path.join(apps, "corvane-fake-browser.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Fake browser\n"
                f"Exec={program} %u\nMimeType={';'.join(HANDLED)};\n")
    config = desktop.env["XDG_CONFIG_HOME"]
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\n" +
                "".join(f"{kind}=corvane-fake-browser.desktop\n" for kind in HANDLED))
    return log


def opened(log):
    try:
        with open(log) as f:
            return [line.rstrip("\n") for line in f]
    except FileNotFoundError:
        return []


class Links(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.log = register_fake_browser(cls.desktop)
        cls.shell = cls.start_class_shell(extra_env={"CORVANE_LOG": "debug"})

    def click_through(self, script):
        """Covers the page with a link (or button) made by `script` and clicks it for real, so
        the page has the user's gesture."""
        mark = len(self.server.reports)
        self.server.run_in_page(
            "var e=(function(){" + script + "})();"
            "e.style.cssText='position:fixed;left:0;top:0;width:100%;height:100%;z-index:9;"
            "display:block;background:#eee';e.textContent='click';document.body.appendChild(e);"
            "requestAnimationFrame(function(){setTimeout(function(){report('shown',[])},50)});")
        self.server.wait_report(lambda r: r.fn == "shown", 5, after=mark, what="the link shown")
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")
        x, y, w, h = self.shell.window.client_geometry()
        self.desktop.x(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2),
                        "click", "1"])

    def test_a_target_blank_link_opens_in_the_default_browser(self):
        address = self.server.base + "/kb/article.html?id=7"
        self.click_through("var a=document.createElement('a');a.href=%s;a.target='_blank';"
                           "return a;" % json.dumps(address))
        wait_until(lambda: address in opened(self.log), 10, "the fake browser given the link")
        self.assertEqual(1, len(windows_of(self.desktop, self.shell.proc.pid)))
        # The engine's choices stay with the engine: the browser gets the user's environment.
        self.assertEqual(["unset"], opened(self.log + ".env")[-1:])
        self.assertTrue(self.server.ping().endswith("/console.html"), "the console stays")

    def test_window_open_of_a_mail_address_goes_to_the_mail_program(self):
        self.click_through("var b=document.createElement('button');"
                           "b.onclick=function(){window.open('mailto:help@corvane.example')};"
                           "return b;")
        wait_until(lambda: "mailto:help@corvane.example" in opened(self.log), 10,
                   "the fake mail program given the address")
        self.assertEqual(1, len(windows_of(self.desktop, self.shell.proc.pid)))

    def test_another_scheme_is_refused_and_logged(self):
        self.click_through("var b=document.createElement('button');"
                           "b.onclick=function(){window.open('ftp://127.0.0.1/x')};return b;")
        wait_until(lambda: 'scheme "ftp"' in self.shell.log_text(), 10, "the refusal logged")
        self.assertNotIn("ftp://127.0.0.1/x", opened(self.log))
        self.assertNotIn("ftp://127.0.0.1/x", self.shell.log_text(), "no address in the log")

    def test_a_new_window_command_is_still_a_command(self):
        self.click_through("var a=document.createElement('a');a.href='[CMD]setwndtitle,from%20link';"
                           "a.target='_blank';return a;")
        wait_until(lambda: self.shell.window.title() == "from link", 5, "the caption")
        holds_for(lambda: not any("[CMD]" in line for line in opened(self.log)), 0.5,
                  "no command handed out")


class Keys(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shell = cls.start_class_shell()

    def setUp(self):
        super().setUp()
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")

    def press(self, key):
        mark = len(self.server.reports)
        x11.keys(self.desktop, ("key", key))
        return self.server.wait_report(lambda r: r.fn == "loaded", 10, after=mark,
                                       what=f"the page loaded again after {key}")

    def test_f5_and_ctrl_r_reload_the_page(self):
        self.press("F5")
        self.press("ctrl+r")

    def test_ctrl_shift_r_reloads_past_the_cache(self):
        mark = len(self.server.requests)
        self.press("ctrl+shift+r")
        page = [r for r in self.server.requests[mark:] if r.target.startswith("/console.html")]
        self.assertTrue(page, "the page asked for again")
        self.assertIn("no-cache", page[0].headers.get("cache-control", "") +
                      page[0].headers.get("pragma", ""))

    def inner_width(self):
        mark = len(self.server.reports)
        self.server.run_in_page("report('width',[innerWidth])")
        return self.server.wait_report(lambda r: r.fn == "width", 5, after=mark).args[0]

    def test_zoom_keys_zoom_and_the_zoom_stays_for_the_session(self):
        normal = self.inner_width()
        x11.keys(self.desktop, ("key", "ctrl+plus"), ("key", "ctrl+plus"))
        wait_until(lambda: self.inner_width() < normal, 5, "the page zoomed in")
        zoomed = self.inner_width()
        self.press("F5")
        self.assertEqual(zoomed, self.inner_width(), "the zoom kept across a reload")
        x11.keys(self.desktop, ("key", "ctrl+minus"), ("key", "ctrl+minus"), ("key", "ctrl+minus"))
        wait_until(lambda: self.inner_width() > normal, 5, "the page zoomed out")
        x11.keys(self.desktop, ("key", "ctrl+0"))
        wait_until(lambda: self.inner_width() == normal, 5, "the zoom reset")


if __name__ == "__main__":
    main()
