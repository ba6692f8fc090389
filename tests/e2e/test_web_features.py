"""The console's own web features: its ring tone plays without a click (also after its web
process was killed), its notifications reach the desktop and a click on one brings the shell
up, the context menu keeps the agent in the console, and typing is spell-checked. Another
origin gets none of it."""

import json
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import audio  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402

DEBUG = {"CORVANE_LOG": "debug"}
# A recording of the ring tone (a sine at half of full scale, 0.6 s of a 1.2 s recording) has
# an RMS near 0.2; silence is 0.
HEARD = 0.05


class Features(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.sink = audio.NullSink(cls.desktop) if audio.available() else None
        if cls.sink is not None:
            cls.addClassCleanup(cls.sink.stop)
        cls.shell = cls.start_class_shell("/features.html", extra_env=DEBUG)

    def setUp(self):
        super().setUp()
        if self.server.ping().split("?")[0] != self.server.base + "/features.html":
            self.server.navigate(self.server.base + "/features.html")

    def in_page(self, expression, what):
        """The value of a script expression in the page, through a report."""
        mark = len(self.server.reports)
        self.server.run_in_page("report('value', [%s]);" % expression)
        return self.server.wait_report(lambda r: r.fn == "value", 10, after=mark,
                                       what=what).args[0]

    def ring(self):
        """Has the page's timer play its ring tone; (RMS heard, what the page reported)."""
        recorder = self.sink.start_recording() if self.sink else None
        time.sleep(0.3)
        mark = len(self.server.reports)
        self.server.run_in_page("ringNow();")
        report = self.server.wait_report(lambda r: r.fn in ("rang", "ring-refused"), 15,
                                         after=mark, what="the ring tone played")
        time.sleep(0.9)
        if recorder is None:
            return None, report
        # The null sink sends nothing to its monitor while nothing plays: the recording is as
        # long as what was heard.
        rms, length = self.sink.stop_recording(recorder)
        return (rms if length > 0.4 else 0.0), report

    def assert_rings(self, times):
        for i in range(times):
            rms, report = self.ring()
            self.assertEqual("rang", report.fn, f"ring {i}: {report}")
            current_time, paused, visibility = report.args
            self.assertGreater(current_time, 0.1, f"ring {i}: the tone did not advance "
                               f"(the page is {visibility})")
            self.assertFalse(paused, f"ring {i}")
            if rms is not None:
                self.assertGreater(rms, HEARD, f"ring {i}: the null sink heard nothing")

    # -- sound --

    def test_the_ring_tone_plays_with_sound_before_any_click_and_after_a_crash(self):
        if self.sink is not None:
            recorder = self.sink.start_recording()
            time.sleep(1)
            self.assertLess(self.sink.stop_recording(recorder)[0], 0.001,
                            "silence before the page rings")
        self.assert_rings(3)
        pids = wait_until(self.shell.web_processes, 10, "the web process")
        mark = len(self.server.reports)
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        self.server.wait_report(lambda r: r.fn == "loaded", 20, after=mark,
                                what="the page loaded again after the crash")
        self.assert_rings(2)

    def test_another_origin_plays_nothing_aloud(self):
        self.assert_rings(1)  # heard on the console, so the recording can tell
        foreign = self.server.base.replace("127.0.0.1", "localhost")
        self.server.navigate(foreign + "/features.html")
        rms, report = self.ring()
        if report.fn == "rang" and rms is not None:
            self.assertLess(rms, 0.001, "a foreign page was heard")
        self.assertIn(f"autoplay permission was refused to {foreign}", self.shell.log_text())
        self.server.navigate(self.server.base + "/features.html")
        self.assert_rings(1)  # back on the console, heard again

    # -- notifications --

    def query(self, name):
        mark = len(self.server.reports)
        self.server.run_in_page("navigator.permissions.query({name:'%s'})" % name +
                                ".then(function(s){report('state',[s.state])});")
        return self.server.wait_report(lambda r: r.fn == "state", 10, after=mark,
                                       what="the permission's state").args[0]

    def test_the_console_may_notify_at_once_and_another_origin_may_not(self):
        self.assertEqual("granted", self.in_page("Notification.permission", "the permission"))
        self.assertEqual("granted", self.query("notifications"))
        # What the console does not use is refused to it too, without a prompt.
        mark = len(self.server.reports)
        self.server.run_in_page(
            "navigator.geolocation.getCurrentPosition(function(){report('located',[])},"
            "function(e){report('located',[e.code])});")
        located = self.server.wait_report(lambda r: r.fn == "located", 10, after=mark,
                                          what="the answer about the location")
        self.assertEqual([1], located.args)  # PERMISSION_DENIED
        self.assertIn("geolocation permission was refused to " + self.server.base + "\n",
                      self.shell.log_text())
        foreign = self.server.base.replace("127.0.0.1", "localhost")
        self.server.navigate(foreign + "/features.html")
        mark = len(self.server.reports)
        self.server.run_in_page(
            "Notification.requestPermission().then(function(p){report('asked',[p])});")
        answer = self.server.wait_report(lambda r: r.fn == "asked", 10, after=mark,
                                         what="the answer to the request")
        self.assertEqual(["denied"], answer.args)
        # The engine answers the notification state itself: a page that was refused may ask
        # again (and is refused again).
        self.assertEqual("prompt", self.query("notifications"))
        self.assertIn(f"notifications permission was refused to {foreign}",
                      self.shell.log_text())

    def test_a_frame_of_another_origin_in_the_console_may_not_notify(self):
        foreign = self.server.base.replace("127.0.0.1", "localhost")
        mark = len(self.server.reports)
        self.server.run_in_page("var f=document.createElement('iframe');f.src=%s;"
                                "document.body.appendChild(f);"
                                % json.dumps(foreign + "/features.html"))
        # The frame loaded last, so the scripts go to it from now on, until the console loads
        # again.
        self.server.wait_report(lambda r: r.fn == "loaded" and r.href.startswith(foreign), 10,
                                after=mark, what="the frame loaded")
        self.addCleanup(self.reload_console)
        self.assertEqual("default", self.in_page("Notification.permission", "the permission"))
        mark = len(self.server.reports)
        self.server.run_in_page(
            "Notification.requestPermission().then(function(p){report('asked',[p])});")
        answer = self.server.wait_report(lambda r: r.fn == "asked", 10, after=mark,
                                         what="the answer to the frame's request")
        self.assertEqual(["denied"], answer.args)

    def reload_console(self):
        mark = len(self.server.reports)
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")
        self.desktop.x(["xdotool", "key", "F5"])
        self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                what="the console loaded again")

    def test_a_click_on_a_notification_brings_the_shell_up_and_tells_the_page(self):
        other = self.open_other_window()
        self.assertFalse(self.shell.window.is_active())
        mark = len(self.server.reports)
        self.server.run_in_page("notify('New chat', 'Alice is waiting');")
        self.server.wait_report(lambda r: r.fn == "notification-shown", 10, after=mark,
                                what="the notification shown")
        wait_until(lambda: self.desktop.x(["dunstctl", "count", "displayed"]).strip() == "1", 5,
                   "the notification on screen")
        self.desktop.x(["dunstctl", "action", "0"])
        self.server.wait_report(lambda r: r.fn == "notification-clicked", 10, after=mark,
                                what="the page's onclick")
        wait_until(self.shell.window.is_active, 10, "the shell in front")
        self.assertIn(("New chat", "Alice is waiting"), self.desktop.notifications())
        # Under the shell's name and desktop entry, not the engine's.
        history = json.loads(self.desktop.x(["dunstctl", "history"]))["data"][0]
        shown = [n for n in history if n["summary"]["data"] == "New chat"]
        self.assertEqual("Corvane", shown[0]["appname"]["data"])
        del other

    def test_a_notification_closed_on_the_desktop_tells_the_page(self):
        mark = len(self.server.reports)
        self.server.run_in_page("notify('Chat ended', 'Bob left');")
        self.server.wait_report(lambda r: r.fn == "notification-shown", 10, after=mark,
                                what="the notification shown")
        wait_until(lambda: self.desktop.x(["dunstctl", "count", "displayed"]).strip() == "1", 5,
                   "the notification on screen")
        self.desktop.x(["dunstctl", "close"])
        self.server.wait_report(lambda r: r.fn == "notification-closed", 10, after=mark,
                                what="the page's onclose")

    def test_a_notification_the_page_closes_leaves_the_desktop(self):
        mark = len(self.server.reports)
        self.server.run_in_page("notify('Chat taken', 'by Carol');")
        self.server.wait_report(lambda r: r.fn == "notification-shown", 10, after=mark,
                                what="the notification shown")
        displayed = lambda: self.desktop.x(["dunstctl", "count", "displayed"]).strip()
        wait_until(lambda: displayed() == "1", 5, "the notification on screen")
        self.server.run_in_page("window.lastNotification.close();")
        wait_until(lambda: displayed() == "0", 5, "the notification withdrawn")

    # -- the context menu and spelling --

    def right_click(self, element, dx=12, dy=14):
        left, top, _, _ = json.loads(self.in_page(f"JSON.stringify(rectOf('{element}'))",
                                                  "where the element is"))
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")
        x, y, _, _ = self.shell.window.client_geometry()
        # The view sits at the top left of the client area.
        before = self.shell.log_text().count("the context menu holds: ")
        self.desktop.x(["xdotool", "mousemove", str(x + left + dx), str(y + top + dy),
                        "click", "3"])
        wait_until(lambda: self.shell.log_text().count("the context menu holds: ") > before, 5,
                   "the context menu")
        line = self.shell.log_text().split("the context menu holds: ")[-1].splitlines()[0]
        return [item.strip() for item in line.split(",") if item.strip()]

    def test_the_menu_on_a_link_keeps_copy_link_and_drops_what_leaves_the_console(self):
        items = self.right_click("link", dx=20, dy=8)
        self.desktop.x(["xdotool", "key", "Escape"])
        self.assertIn("copy-link", items)
        self.assertNotIn("other", items)  # open link, in a new window, download ...
        self.assertEqual(self.server.base + "/features.html", self.server.ping().split("?")[0])

    def red_pixels(self, element):
        """How many pixels of the element on screen are the engine's red misspelling marks."""
        left, top, width, height = json.loads(self.in_page(
            f"JSON.stringify(rectOf('{element}'))", "where the element is"))
        x, y, _, _ = self.shell.window.client_geometry()
        image = subprocess.run(
            ["import", "-window", "root", "-crop", f"{width}x{height}+{x + left}+{y + top}",
             "-depth", "8", "rgb:-"], env=self.desktop.env, capture_output=True, check=True,
            timeout=10).stdout
        return sum(1 for i in range(0, len(image) - 2, 3)
                   if image[i] > 180 and image[i + 1] < 90 and image[i + 2] < 90)

    def test_a_misspelled_word_gets_suggestions_and_one_replaces_it(self):
        self.server.run_in_page("var t=document.getElementById('text');t.value='';t.focus();")
        time.sleep(0.3)
        self.shell.window.activate()
        wait_until(self.shell.window.is_active, 5, "the shell in front")
        self.assertEqual(0, self.red_pixels("text"), "red before anything was typed")
        left, top, _, _ = json.loads(self.in_page("JSON.stringify(rectOf('text'))", "the field"))
        x, y, _, _ = self.shell.window.client_geometry()
        self.desktop.x(["xdotool", "mousemove", str(x + left + 30), str(y + top + 14),
                        "click", "1", "type", "--delay", "30", "helo there "])
        wait_until(lambda: self.in_page("document.getElementById('text').value", "the text")
                   == "helo there ", 5, "the typed text")
        self.assertGreater(self.red_pixels("text"), 0, "no misspelling marks")
        items = self.right_click("text", dx=14, dy=14)
        self.assertIn("spelling-guess", items)
        self.assertTrue({"ignore-spelling", "learn-spelling"} & set(items), items)
        self.assertEqual("spelling-guess", items[0], items)
        self.assertIn("paste", items)
        self.assertNotIn("other", items)
        self.desktop.x(["xdotool", "key", "Down", "Return"])
        value = wait_until(
            lambda: (lambda v: v if v != "helo there " else None)(
                self.in_page("document.getElementById('text').value", "the text")), 5,
            "the suggestion taken")
        self.assertTrue(value.endswith(" there "), value)
        self.assertNotEqual("helo", value.split(" ")[0])


if __name__ == "__main__":
    main()
