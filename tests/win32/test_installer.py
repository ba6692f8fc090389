"""The Windows installer as an administrator uses it: CPack and makensis build it, it installs
silently under Wine (/S) into a Wine prefix of the test's own, the installed shell starts with
its window (class "Client") and its icon in a real XEmbed tray, and the silent uninstaller
takes everything away again."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
from harness import procs  # noqa: E402
from harness.desktop import Desktop  # noqa: E402

WINE = os.environ.get("CORVANE_WINE", "wine")
FOLDER = r"C:\Corvane"


def embedded_icons(desktop):
    """Windows of a program docked in the tray's panel (the tray's own sockets have no class)."""
    found = []
    for panel in desktop.x(["xdotool", "search", "--classname", "^panel$"], check=False).split():
        tree = desktop.x(["xwininfo", "-id", panel, "-tree"], check=False)
        found += re.findall(r'0x[0-9a-f]+ (?:".*"|\(has no name\)): \("[^"]+" "[^"]*"\)', tree)
    return found


class Installer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="corvane-nsis-")
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        out = os.path.join(cls.work, "packages")
        made = subprocess.run([os.environ.get("CPACK_COMMAND", "cpack"), "-G", "NSIS", "--config",
                               os.path.join(os.environ["CORVANE_BUILD_DIR"], "CPackConfig.cmake"),
                               "-B", out], capture_output=True, text=True, timeout=120)
        assert made.returncode == 0, made.stdout + made.stderr
        cls.installer = glob.glob(os.path.join(out, "*.exe"))
        assert len(cls.installer) == 1, cls.installer
        cls.installer = cls.installer[0]

        cls.desktop = Desktop(tray="xembed").start()
        cls.addClassCleanup(cls.desktop.stop)
        cls.prefix = os.path.join(cls.work, "prefix")
        os.makedirs(cls.prefix)
        cls.env = dict(cls.desktop.env, WINEPREFIX=cls.prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=")
        # The prefix's Wine server, and whatever still runs in it, end with the test.
        cls.addClassCleanup(lambda: subprocess.run(["wineserver", "-k"], env=cls.env, timeout=30))
        cls.wine(["wineboot", "-i"], timeout=120)

    @classmethod
    def wine(cls, argv, timeout=60):
        """Runs a Wine command to its end. Its output goes through files, not pipes: the Wine
        server and desktop process it may start keep them open long after it ends."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(argv, env=cls.env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, timeout=timeout)
            out.seek(0)
            err.seek(0)
            done.stdout = out.read().decode(errors="replace")
            done.stderr = err.read().decode(errors="replace")
        return done

    def drive(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def shortcuts(self):
        return glob.glob(self.drive("**", "Start Menu", "Programs", "Corvane", "*.lnk"),
                         recursive=True)

    def test_installs_starts_and_uninstalls_silently(self):
        done = self.wine([WINE, self.installer, "/S", "/D=" + FOLDER])
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(["Uninstall.exe", "corvane.exe"],
                         sorted(os.listdir(self.drive("Corvane"))))
        self.assertIn("Corvane.lnk", [os.path.basename(s) for s in self.shortcuts()])

        version = self.wine([WINE, FOLDER + r"\corvane.exe", "--version"])
        self.assertEqual((0, "corvane " + os.environ.get("CORVANE_VERSION", "1.0.0.7")),
                         (version.returncode, version.stdout.strip()))

        self.assertEqual([], embedded_icons(self.desktop))
        shell = procs.spawn([WINE, FOLDER + r"\corvane.exe"], env=self.env)
        self.addCleanup(procs.stop, shell)
        probe = self.wine([WINE, os.environ["CORVANE_WINDOW_PROBE"], "Client",
                           "Corvane customer service system", "30"], timeout=60)
        self.assertEqual(0, probe.returncode, "no window of the class Client with its caption")
        procs.wait_until(lambda: embedded_icons(self.desktop), 20, "the icon in the tray")

        # Run in place (_?=), the uninstaller does not hand over to a copy of itself, so it can
        # be waited for; it leaves only itself and its folder then.
        procs.stop(shell)
        done = self.wine([WINE, FOLDER + r"\Uninstall.exe", "/S", "_?=" + FOLDER], timeout=120)
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertFalse(os.path.exists(self.drive("Corvane", "corvane.exe")))
        self.assertEqual([], self.shortcuts())


if __name__ == "__main__":
    # scripts/install-deps.sh installs them; scripts/test-win32.sh alone may not have.
    needed = [WINE, "makensis", "Xvfb", "openbox", "trayer", "dunst", "dbus-daemon", "xdotool",
              "xwininfo"]
    missing = [tool for tool in needed if shutil.which(tool) is None]
    if missing:
        print("skipped: the installer test needs " + ", ".join(missing))
        sys.exit(77)
    unittest.main(verbosity=2)
