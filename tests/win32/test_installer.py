"""The Windows installer as an administrator uses it: CPack and makensis build it, it installs
silently under Wine (/S) into a Wine prefix of the test's own, writing no settings (the installed
shell reports its built-in ones), its Start-menu shortcut starts the installed shell with its
window (class "Client") and its icon in a real XEmbed tray, and the silent removal the programs
list offers takes everything away again."""

import glob
import os
import re
import subprocess
import unittest

from wineprefix import UNINSTALL, WINE, PrefixCase, built_in_console_url, procs, skip_without

FOLDER = r"C:\Corvane"
ENTRY = UNINSTALL.replace("HKLM", "HKEY_LOCAL_MACHINE") + r"\Corvane"


def embedded_icons(desktop):
    """Windows of a program docked in the tray's panel (the tray's own sockets have no class)."""
    found = []
    for panel in desktop.x(["xdotool", "search", "--classname", "^panel$"], check=False).split():
        tree = desktop.x(["xwininfo", "-id", panel, "-tree"], check=False)
        found += re.findall(r'0x[0-9a-f]+ (?:".*"|\(has no name\)): \("[^"]+" "[^"]*"\)', tree)
    return found


class Installer(PrefixCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        out = os.path.join(cls.work, "packages")
        made = subprocess.run([os.environ.get("CPACK_COMMAND", "cpack"), "-G", "NSIS", "--config",
                               os.path.join(os.environ["CORVANE_BUILD_DIR"], "CPackConfig.cmake"),
                               "-B", out], capture_output=True, text=True, timeout=120)
        assert made.returncode == 0, made.stdout + made.stderr
        cls.installer = glob.glob(os.path.join(out, "*.exe"))
        assert len(cls.installer) == 1, cls.installer
        cls.installer = cls.installer[0]

    def test_installs_starts_and_uninstalls_silently(self):
        done = self.wine([WINE, self.installer, "/S", "/D=" + FOLDER])
        self.assertEqual(0, done.returncode, done.stderr)
        self.assertEqual(["Uninstall.exe", "corvane.exe"], self.files_under("Corvane"))
        self.assertEqual(["Corvane.lnk", "Uninstall.lnk"],
                         [os.path.basename(s) for s in self.shortcuts("Corvane/*.lnk")])

        version = self.run_installed(FOLDER + r"\corvane.exe", "--version")
        self.assertEqual((0, "corvane " + os.environ.get("CORVANE_VERSION", "1.0.0.7")),
                         (version.returncode, version.stdout.strip()))
        settings = self.settings_of(FOLDER + r"\corvane.exe")
        self.assertEqual((built_in_console_url(), "built in"), settings["ConsoleUrl"])
        self.assertEqual((os.environ.get("CORVANE_TRUSTED_ORIGINS", ""), "built in"),
                         settings["TrustedOrigins"])

        entry = self.registry(ENTRY)[ENTRY]
        self.assertEqual(("REG_SZ", f'"{FOLDER}\\Uninstall.exe" /S'), entry["QuietUninstallString"])
        size = sum(os.path.getsize(self.drive("Corvane", name))
                   for name in self.files_under("Corvane"))
        self.assertEqual("REG_DWORD", entry["EstimatedSize"][0])
        self.assertAlmostEqual(size // 1024, int(entry["EstimatedSize"][1], 16), delta=2)

        self.assertEqual([], embedded_icons(self.desktop))
        [shortcut] = self.shortcuts("Corvane/Corvane.lnk")
        self.start_from_shortcut(shortcut)
        self.assertTrue(self.window_appears(), "no window of the class Client with its caption")
        procs.wait_until(lambda: embedded_icons(self.desktop), 20, "the icon in the tray")
        self.stop_shell()

        # The removal as the programs list runs it: the uninstaller hands over to a copy of
        # itself and returns at once, so the test waits for that copy's work to be done.
        program, args = re.fullmatch(r'"([^"]+)" ?(.*)', entry["QuietUninstallString"][1]).groups()
        done = self.wine([WINE, program, *args.split()])
        self.assertEqual(0, done.returncode, done.stderr)
        try:
            procs.wait_until(lambda: not self.leftovers(), 60, "the removal")
        except AssertionError:
            self.fail(f"left behind: {self.leftovers()}")
        self.assertEqual([], self.mentions())

    def leftovers(self):
        found = {"files": self.files_under("Corvane"), "shortcuts": self.shortcuts("Corvane*"),
                 "keys": {**self.registry(r"HKLM\Software\Corvane"), **self.registry(ENTRY)}}
        return {what: left for what, left in found.items() if left}

if __name__ == "__main__":
    # scripts/install-deps.sh installs them; scripts/test-win32.sh alone may not have.
    skip_without([WINE, "makensis", "Xvfb", "openbox", "trayer", "dunst", "dbus-daemon",
                  "xdotool", "xwininfo"])
    unittest.main(verbosity=2)
