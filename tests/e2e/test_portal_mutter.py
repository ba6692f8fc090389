"""The portal cases again on a real Wayland compositor (mutter 43, headless, with XWayland),
and what a capture from XWayland's root window gives there."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_portal as on_xvfb  # noqa: E402
from harness import portal  # noqa: E402
from harness.case import SKIPPED, main  # noqa: E402
from harness.portal import PortalCase  # noqa: E402


class OnMutter:
    wayland_env = portal.WAYLAND_SESSION_ON_MUTTER

    @classmethod
    def make_desktop(cls):
        return portal.HeadlessMutter().start()


class HotKeysThroughThePortalOnMutter(OnMutter, on_xvfb.HotKeysThroughThePortal):
    pass


class CaptureThroughThePortalOnMutter(OnMutter, on_xvfb.CaptureThroughThePortal):
    pass


class CaptureWithoutThePortalOnMutter(OnMutter, on_xvfb.CaptureWithoutThePortal):
    pass


class CaptureOfXWaylandsRootWindow(OnMutter, PortalCase):
    with_portal = False

    def test_a_shell_that_believes_it_runs_on_x11_reports_the_black_root_as_failed(self):
        # No Wayland variables: the capture reads the root window.
        shell = self.start_shell(extra_env={"CORVANE_LOG": "debug"})
        self.assertEqual(("failed", ""), self.capture("root"))
        self.assertIn("the capture came back in one colour while windows are shown",
                      shell.log_tail(20000))


if __name__ == "__main__":
    if not portal.mutter_available():
        print("skipped: needs mutter and the portal frontend")
        sys.exit(SKIPPED)
    main()
