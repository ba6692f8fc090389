"""The application id the desktop's portals give the shell. xdg-desktop-portal gives a program
that is not sandboxed an id only from the systemd unit it runs in ("app-<id>-<n>.scope", as
GNOME, KDE and systemd-run --scope start it); the shell's portal calls then carry the id of its
desktop entry, org.corvane.Shell. Here the shell really runs in a cgroup of that name (on the
machine's cgroup2 hierarchy), and the real frontend reads it from /proc like any other."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.appunit import APP_ID, AppScope  # noqa: E402
from harness.case import main  # noqa: E402
from harness.portal import PortalCase  # noqa: E402
from harness.procs import wait_until  # noqa: E402


class ApplicationId(PortalCase):
    def setUp(self):
        super().setUp()
        sessions, shots = self.portal_calls(all_cases=True)
        self.portal_mark = (len(sessions), len(shots))

    def portal_calls(self, all_cases=False):
        """The shortcut sessions and screenshots the desktop was asked for in this case."""
        state = self.portal.state()
        sessions, shots = (0, 0) if all_cases else self.portal_mark
        return state["sessions"][sessions:], state["screenshots"][shots:]

    def test_the_shell_in_its_unit_reaches_the_portals_with_its_id(self):
        scope = AppScope(self)
        shell = self.start_shell(extra_env=self.wayland_env, launcher=scope.launcher)
        with open(f"/proc/{shell.proc.pid}/cgroup") as f:
            self.assertIn(f"/app.slice/{scope.unit}\n", f.read())
        wait_until(lambda: any(s["bound"] for s in self.portal_calls()[0]), 10,
                   "the chords bound")
        self.server.command("hotkey,Q,W")
        wait_until(lambda: sum(bool(s["bound"]) for s in self.portal_calls()[0]) == 2, 10,
                   "the chords bound anew")
        self.assertEqual("ok", self.capture("in-unit")[0])
        sessions, shots = self.portal_calls()
        self.assertEqual([APP_ID, APP_ID], [s["app_id"] for s in sessions])
        self.assertEqual([APP_ID], [s["app_id"] for s in shots])
        # Re-bound in a session of the same handle: a desktop that keeps the chords under the
        # session's token keeps one set of them.
        self.assertEqual(1, len({s["handle"] for s in sessions}), sessions)
        self.assertEqual([False, True], [s["open"] for s in sessions])

    def test_the_shell_started_outside_such_a_unit_has_no_id(self):
        self.start_shell(extra_env=self.wayland_env)
        self.assertEqual("ok", self.capture("no-unit")[0])
        wait_until(lambda: any(s["bound"] for s in self.portal_calls()[0]), 10,
                   "the chords bound")
        sessions, shots = self.portal_calls()
        self.assertEqual({""}, {s["app_id"] for s in sessions + shots})


if __name__ == "__main__":
    main()
