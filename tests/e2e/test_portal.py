"""Hot keys and screen capture on a Wayland session, through the desktop's portals: the real
xdg-desktop-portal frontend, served by a test backend that plays the desktop (it binds what it
is asked to, reports chords pressed and hands out screenshots it drew)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import portal  # noqa: E402
from harness.case import SKIPPED, main  # noqa: E402
from harness.portal import BLUE, RED, PortalCase, decode, pixel  # noqa: E402
from harness.procs import wait_until  # noqa: E402
from harness.x11 import chord  # noqa: E402

class HotKeysThroughThePortal(PortalCase):
    def setUp(self):
        super().setUp()
        self.shell = self.start_wayland_shell()
        self.window = self.shell.window
        self.wait_bound({"popup": "SHIFT+ALT+z", "capture": "SHIFT+ALT+a"})

    def wait_bound(self, triggers):
        wait_until(lambda: self.portal.bound() == triggers, 10, f"the desktop to bind {triggers}")

    def inserts(self):
        return len(self.server.reports_of("insert_snapshot2", self.report_mark))

    def test_both_chords_are_bound_at_start_and_bound_anew_after_hotkey(self):
        self.assertIn("bound through the GlobalShortcuts portal", self.shell.log_tail(20000))
        # Desktops that take the shortcuts with the session (KDE 5.27) get them there too.
        self.assertIn("shortcuts", self.portal.open_sessions()[0]["options"])
        for command, triggers in (
                ("hotkey,Q,Q", {"popup": "SHIFT+ALT+q"}),  # equal letters: the pop-up only
                ("hotkey,7,W", {"popup": "SHIFT+ALT+7", "capture": "SHIFT+ALT+w"}),
                # A lower-case x has the code of F9, as on every other path of the hot keys.
                ("hotkey,,x", {"capture": "SHIFT+ALT+F9"})):
            with self.subTest(command=command):
                self.server.command(command)
                self.wait_bound(triggers)
        sessions = self.portal.state()["sessions"]
        self.assertEqual(1, sum(s["open"] for s in sessions), "each new binding closed the last")

    def test_chords_the_desktop_reports_run_the_hot_key_actions(self):
        other = self.open_other_window()
        self.assertTrue(self.portal.activate("capture"))
        wait_until(lambda: self.inserts() == 1, 5, "the page asked to insert a capture")
        self.assertTrue(other.is_active(), "the capture chord does not bring the shell up")
        self.assertTrue(self.portal.activate("popup", "e2e-activation-token"))
        wait_until(self.window.is_active, 5, "the shell in front")
        self.assertEqual(1, self.inserts())
        # The desktop's token went to the window as its startup id, which the compositor
        # matches against the tokens it gave out.
        self.assertIn('"e2e-activation-token"', self.desktop.x(
            ["xprop", "-id", str(self.window.xid), "_NET_STARTUP_ID"]))

        self.server.command("hotkey,Q,Q")
        self.wait_bound({"popup": "SHIFT+ALT+q"})
        other.activate()
        wait_until(other.is_active, 5, "the other window in front")
        self.assertFalse(self.portal.activate("capture"), "equal letters bind no capture chord")
        self.assertTrue(self.portal.activate("popup"))
        wait_until(self.window.is_active, 5, "the shell in front again")
        self.assertEqual(1, self.inserts())

    def test_keys_typed_into_x11_windows_are_still_observed(self):
        other = self.open_other_window()
        chord(self.desktop, "shift", "alt", "a")
        wait_until(lambda: self.inserts() == 1, 5, "the capture key seen in an X11 window")
        chord(self.desktop, "alt", "shift", "z")
        wait_until(self.window.is_active, 5, "the pop-up key seen in an X11 window")
        with open(other.key_log) as f:
            received = [name.lower() for name in f.read().split()]
        self.assertLessEqual({"a", "z"}, set(received), "observed keys reach the focused window")

    def test_pop_up_chord_brings_the_window_back_from_the_tray(self):
        self.server.command("close")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.assertTrue(self.portal.activate("popup"))
        wait_until(lambda: self.window.viewable() and self.window.is_active(), 5,
                   "the window shown and in front")


class CaptureThroughThePortal(PortalCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shell = cls.start_class_shell(extra_env=cls.wayland_env)

    def tearDown(self):
        self.portal.set_screenshot("pattern")
        super().tearDown()

    def test_capture_is_the_portal_image_cropped_and_scaled_as_asked_and_its_file_is_gone(self):
        status, url = self.capture("whole", max_width="320")
        self.assertEqual("ok", status)
        image = decode(url)
        self.assertEqual((320, 200), (image.get_width(), image.get_height()))
        self.assertEqual((RED, BLUE), (pixel(image, 10, 100), pixel(image, 310, 100)))

        status, url = self.capture("region", region="100x50+300+10")
        self.assertEqual("ok", status)
        image = decode(url)
        self.assertEqual((100, 50), (image.get_width(), image.get_height()))
        # The test desktop's picture is red left of x = 320 and blue from there on.
        self.assertEqual((RED, BLUE), (pixel(image, 5, 5), pixel(image, 90, 40)))

        shots = self.portal.state()["screenshots"][-2:]
        self.assertEqual([False, False], [s["interactive"] for s in shots])
        for shot in shots:
            self.assertFalse(os.path.exists(shot["path"]), "the file is deleted once read")

    def test_a_refusal_a_picture_of_one_colour_or_no_file_is_an_honest_failure(self):
        for mode in ("deny", "black", "directory", "garbage"):
            with self.subTest(mode=mode):
                self.portal.set_screenshot(mode)
                self.assertEqual(("failed", ""), self.capture(f"as-{mode}"))
        # What is not a regular file is neither read nor removed.
        self.assertTrue(os.path.isdir(self.portal.state()["screenshots"][-2]["path"]))
        # A failure is reported only when the page asked for it.
        self.portal.set_screenshot("deny")
        self.server.command("snapshot,quiet,,,0,false")
        self.assertEqual(("failed", ""), self.capture("asked"))
        self.assertEqual([], [r for r in self.server.reports_of("getSnapshotParam",
                                                                self.report_mark)
                              if r.args[1] == "quiet"])


class PortalRequestsEnd(PortalCase):
    """A capture the shell gives up on closes its portal request, so the desktop's dialog (here
    the test desktop's pending request object) does not outlive it."""

    def tearDown(self):
        self.portal.set_screenshot("pattern")
        super().tearDown()

    def shots(self):
        return len(self.portal.state()["screenshots"])

    def closed(self, number):
        return self.portal.state()["screenshots"][number - 1]["closed"]

    def test_an_unanswered_capture_fails_within_the_frontends_limit_and_is_closed(self):
        self.start_wayland_shell()
        number = self.shots() + 1
        self.portal.set_screenshot("silent")
        self.start_capture("unanswered")
        shot = self.portal.screenshot_request(number)
        self.portal.set_screenshot("pattern")
        self.start_capture("next")  # waits its turn behind the unanswered one
        # The frontend gives up on a permission dialog after 25 s: the shell waits a little
        # longer, not the minute it used to.
        self.assertEqual(("failed", ""), self.capture_result("unanswered", 40))
        wait_until(lambda: self.closed(number), 5, "the desktop's request closed")
        self.assertEqual(1, self.portal.closes.paths().count(shot["handle"]))
        status, url = self.capture_result("next")
        self.assertEqual("ok", status)
        image = decode(url)
        self.assertEqual((640, 400), (image.get_width(), image.get_height()))
        self.assertFalse(self.closed(number + 1), "an answered request is not closed")

    def test_an_answer_that_takes_its_time_still_arrives(self):
        self.start_wayland_shell()
        number = self.shots() + 1
        self.portal.set_screenshot("late:20")  # a user who reads the dialog first
        status, url = self.capture("late", timeout=40)
        self.assertEqual("ok", status)
        image = decode(url)
        self.assertEqual((RED, BLUE), (pixel(image, 10, 10), pixel(image, 630, 10)))
        self.assertFalse(self.closed(number))

    def test_a_shell_that_ends_with_a_capture_pending_closes_its_request(self):
        shell = self.start_wayland_shell()
        number = self.shots() + 1
        self.portal.set_screenshot("silent")
        self.start_capture("pending")
        shot = self.portal.screenshot_request(number)
        self.server.command("exit")
        self.assertEqual(0, shell.wait_exit(15))
        wait_until(lambda: self.closed(number), 5, "the desktop's request closed")
        # The frontend also closes what a vanished caller left: the Close on the bus is the
        # shell's own.
        self.assertEqual(1, self.portal.closes.paths().count(shot["handle"]))

    def test_a_desktop_that_refuses_every_capture_is_asked_once(self):
        shell = self.start_wayland_shell()
        number = self.shots() + 1
        self.portal.set_screenshot("cancel")  # as KDE's 5.27 backend answers every caller
        for tag in ("refused", "again", "and-again"):
            self.assertEqual(("failed", ""), self.capture(tag))
        self.assertEqual(number, self.shots(), "only the first capture reached the desktop")
        log = shell.log_tail(20000)
        self.assertEqual(1, log.count("refuses every capture without asking"), log)
        self.assertEqual(0, log.count("capture through the desktop's portal failed"),
                         "the later failures are not logged again")


class CaptureWithoutThePortal(PortalCase):
    with_portal = False

    def test_a_wayland_session_without_the_portal_fails_rather_than_read_xwayland(self):
        shell = self.start_wayland_shell()
        self.assertEqual(("failed", ""), self.capture("no-portal"))
        # A binding attempt after "hotkey" fails too; its answer comes before the capture's.
        self.server.command("hotkey,Q,W")
        self.assertEqual(("failed", ""), self.capture("no-portal-again"))
        log = shell.log_tail(20000)
        self.assertIn("capture: Wayland session, the screen comes from the Screenshot portal", log)
        self.assertEqual(1, log.count("GlobalShortcuts portal is not available"),
                         "the log says once that only X11 windows are observed")


if __name__ == "__main__":
    if not portal.available():
        print(f"skipped: no portal frontend at {portal.FRONTEND}")
        sys.exit(SKIPPED)
    main()
