"""The application id the desktop's portals give the shell. xdg-desktop-portal gives a program
that is not sandboxed an id only from the systemd unit it runs in ("app-<id>-<n>.scope", as
GNOME, KDE and systemd-run --scope start it); the shell's portal calls then carry the id of its
desktop entry, org.corvane.Shell. Here the shell really runs in a cgroup of that name (on the
machine's cgroup2 hierarchy), and the real frontend reads it from /proc like any other."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import main  # noqa: E402
from harness.portal import PortalCase  # noqa: E402
from harness.procs import wait_until  # noqa: E402

APP_ID = "org.corvane.Shell"


def cgroup2():
    """(mount point of the cgroup2 hierarchy, this process's cgroup in it), or None."""
    with open("/proc/self/mountinfo") as f:
        mounts = [line.split() for line in f]
    points = [m[4] for m in mounts if m[m.index("-") + 1] == "cgroup2"]
    with open("/proc/self/cgroup") as f:
        own = [line.rstrip("\n")[3:] for line in f if line.startswith("0::")]
    return (points[0], own[0]) if points and own else None


class ApplicationId(PortalCase):
    def setUp(self):
        super().setUp()
        found = cgroup2()
        if found is None:
            self.skipTest("no cgroup2 hierarchy")
        root, own = found
        uid = os.getuid()
        # Where a systemd user manager puts the scope a desktop launches a program in.
        user = os.path.join(root + own, "user.slice", f"user-{uid}.slice", f"user@{uid}.service",
                            "app.slice")
        self.scope = os.path.join(user, f"app-{APP_ID}-{os.getpid()}.scope")
        try:
            os.makedirs(self.scope, exist_ok=True)
        except OSError as e:
            self.skipTest(f"cgroup2 is not writable here: {e}")
        self.addCleanup(self.remove_scope, user)
        sessions, shots = self.portal_calls(all_cases=True)
        self.portal_mark = (len(sessions), len(shots))

    def remove_scope(self, user):
        # The shell's processes are gone by now (cleanups run last in, first out); the folders
        # above are left when someone else's are in them.
        folder = self.scope
        while folder != os.path.dirname(os.path.dirname(os.path.dirname(user))):
            try:
                os.rmdir(folder)
            except OSError:
                return
            folder = os.path.dirname(folder)

    def portal_calls(self, all_cases=False):
        """The shortcut sessions and screenshots the desktop was asked for in this case."""
        state = self.portal.state()
        sessions, shots = (0, 0) if all_cases else self.portal_mark
        return state["sessions"][sessions:], state["screenshots"][shots:]

    def test_the_shell_in_its_unit_reaches_the_portals_with_its_id(self):
        # The process joins the scope before the program runs in it, as systemd-run --scope has
        # it; exec keeps the process, so the portal's caller is the shell itself.
        shell = self.start_shell(extra_env=self.wayland_env, launcher=[
            "/bin/sh", "-c", 'echo $$ > "$1/cgroup.procs" && shift && exec "$@"', "sh",
            self.scope])
        with open(f"/proc/{shell.proc.pid}/cgroup") as f:
            self.assertIn(f"/app.slice/app-{APP_ID}-{os.getpid()}.scope\n", f.read())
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
