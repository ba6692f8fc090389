"""Idle reports on Wayland sessions: the shell's window lives on XWayland, yet the idle time it
reports to the page follows input typed into native Wayland windows, on GNOME's compositor
(mutter), on a wlroots one (sway) and on KWin. Also the idle sources themselves, read by the desk
services' own tests inside each session."""

import os
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs, wayland  # noqa: E402
from harness.idle import assert_grows_every_2_s  # noqa: E402
from harness.case import main  # noqa: E402
from harness.shell import BIN_DIR  # noqa: E402


class IdleOnWayland(wayland.SessionCase):
    """The cases, run once per compositor by the classes below."""

    source = None  # the idle source the shell must pick there, as its log names it

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shell = cls.start_shell_on_session(cls.addClassCleanup,
                                               extra_env={"CORVANE_LOG": "info"})

    def setUp(self):
        self.report_mark = len(self.server.reports)

    def idle_reports(self, after=None):
        return [r for r in self.server.reports_of("setIdleTime", self.report_mark)
                if after is None or r.time > after]

    def test_shell_names_the_idle_source_it_picked_once(self):
        found = re.findall(r"idle time from [^\n]*", self.shell.log_tail(20000))
        self.assertEqual([f"idle time from {self.source}"], found)

    def test_idle_grows_every_2_s_and_drops_after_input_into_a_native_window(self):
        key_log = os.path.join(self.session.home, f"keys-{self.session.name}.log")
        native = wayland.open_native_window(self.session, "native", key_log)
        self.addCleanup(procs.stop, native)

        # Nothing happens: reports keep coming every 2 s and grow by the time between them.
        procs.wait_until(lambda: len(self.idle_reports()) >= 3, 10, "3 idle reports")
        reports = self.idle_reports()[:3]
        values = assert_grows_every_2_s(self, reports)
        self.assertGreater(values[-1], 3000, values)

        # Keys typed into the native window, which the shell's X11 window never sees.
        self.session.tap_keys("xqwe")
        typed = time.monotonic()
        procs.wait_until(lambda: wayland.keys_received(key_log), 5,
                         "the keys in the native window")
        after = procs.wait_until(lambda: self.idle_reports(after=typed + 0.05), 5,
                                 "a report after the input")[0]
        since_input_ms = (after.time - typed) * 1000
        self.assertLessEqual(after.args[0], since_input_ms + 300,
                             "the idle time starts again from the input")
        self.assertLess(after.args[0], 2600)

    def test_idle_source_of_the_desk_services_in_this_session(self):
        tests = os.path.join(BIN_DIR, "corvane_linux_idle_tests")
        env = dict(self.session.env, CORVANE_TEST_IDLE_SOURCE=self.source)
        done = subprocess.run([tests, "--gtest_filter=SessionIdle.*"], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60, preexec_fn=procs.die_with_parent())
        self.assertEqual(0, done.returncode, done.stdout[-3000:] + done.stderr[-2000:])
        self.assertNotIn("SKIPPED", done.stdout, done.stdout[-3000:])
        self.assertRegex(done.stdout, r"\[  PASSED  \] [1-9]\d* test", "the suite ran")


class MutterIdle(IdleOnWayland, unittest.TestCase):
    session_class = wayland.Mutter
    source = "org.gnome.Mutter.IdleMonitor"


class SwayIdle(IdleOnWayland, unittest.TestCase):
    session_class = wayland.Sway
    source = "Wayland org_kde_kwin_idle"


class KWinIdle(IdleOnWayland, unittest.TestCase):
    session_class = wayland.KWin
    source = "Wayland ext_idle_notifier_v1"

    def test_kwin_offers_both_wayland_idle_protocols_so_the_order_decides(self):
        self.assertLessEqual({"ext_idle_notifier_v1", "org_kde_kwin_idle"},
                             self.session.interfaces())

    def test_idle_source_of_the_desk_services_in_this_session(self):
        self.skipTest("the desk suite types its key with wtype, and KWin 5.27 has no virtual "
                      "keyboard protocol; the shell's own reports above cover this source")


if __name__ == "__main__":
    main()
