"""A cgroup named as the systemd unit a desktop launches a program in
("app-<application id>-<n>.scope" under the user manager's app.slice), made on the machine's
cgroup2 hierarchy, and a launcher that starts a program inside it: xdg-desktop-portal gives an
unsandboxed caller the id it reads from that name in /proc/PID/cgroup."""

import os
import unittest

APP_ID = "org.corvane.Shell"


def _cgroup2():
    """(mount point of the cgroup2 hierarchy, this process's cgroup in it), or None."""
    with open("/proc/self/mountinfo") as f:
        mounts = [line.split() for line in f]
    points = [m[4] for m in mounts if m[m.index("-") + 1] == "cgroup2"]
    with open("/proc/self/cgroup") as f:
        own = [line.rstrip("\n")[3:] for line in f if line.startswith("0::")]
    return (points[0], own[0]) if points and own else None


class AppScope:
    def __init__(self, case, app_id=APP_ID):
        """Made for the test case `case` (skipped where cgroup2 cannot be written) and removed
        when it ends."""
        found = _cgroup2()
        if found is None:
            raise unittest.SkipTest("no cgroup2 hierarchy")
        root, own = found
        uid = os.getuid()
        self.top = os.path.join(root + own, "user.slice")
        self.unit = f"app-{app_id}-{os.getpid()}.scope"
        self.path = os.path.join(self.top, f"user-{uid}.slice", f"user@{uid}.service",
                                 "app.slice", self.unit)
        try:
            os.makedirs(self.path, exist_ok=True)
        except OSError as e:
            raise unittest.SkipTest(f"cgroup2 is not writable here: {e}")
        case.addCleanup(self._remove)
        # The process joins the scope before the program runs in it, as systemd-run --scope
        # has it; exec keeps the process, so the portal's caller is the program itself.
        self.launcher = ["/bin/sh", "-c", 'echo $$ > "$1/cgroup.procs" && shift && exec "$@"',
                         "sh", self.path]

    def _remove(self):
        # Run once the program's processes are gone; the folders above stay while someone
        # else's are in them.
        folder = self.path
        while len(folder) >= len(self.top):
            try:
                os.rmdir(folder)
            except OSError:
                return
            folder = os.path.dirname(folder)
