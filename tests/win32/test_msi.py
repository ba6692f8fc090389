"""The Windows Installer package as an IT department deploys it, under Wine in a prefix of the
test's own: msiexec installs it silently with the console address and trusted origins as
properties, which the installed shell's `--settings` reports as the policy's, its Start-menu
shortcut starts the shell, a newer package replaces it in place and keeps them, and the silent
removal leaves nothing of ours.

Run by CTest with the arguments of cmake/BuildMsi.cmake (-D...), with which the test builds two
packages: the build's version and one just before it (the same first three numbers when the
fourth is not 0, which Windows Installer does not compare), carrying a shell that differs."""

import glob
import hashlib
import os
import subprocess
import sys
import unittest

from wineprefix import WINE, PrefixCase, built_in_console_url, skip_without

BUILD_ARGS = [arg for arg in sys.argv[1:] if arg.startswith("-D")]
sys.argv[1:] = [arg for arg in sys.argv[1:] if not arg.startswith("-D")]

POLICY = r"HKLM\SOFTWARE\Policies\Corvane"
PROGRAM = r"C:\Program Files\Corvane\corvane.exe"
CONSOLE_URL = "http://127.0.0.1:1/x"
ORIGINS = "https://sso.example https://cdn.example:8443"
# What the installed shell reports when the package was given both properties.
FROM_POLICY = {"ConsoleUrl": (CONSOLE_URL, "policy"), "TrustedOrigins": (ORIGINS, "policy")}


def older(version):
    """The version just before: the last number that is not 0 goes down by one."""
    numbers = [int(n) for n in version.split(".")]
    last = max(i for i, n in enumerate(numbers) if n)
    numbers[last] -= 1
    return ".".join(map(str, numbers))


def option(name):
    return next(arg.split("=", 1)[1] for arg in BUILD_ARGS if arg.startswith(f"-D{name}="))


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class MsiCase(PrefixCase):
    """Each class of cases has a prefix of its own and the build's package."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.version = os.environ["CORVANE_VERSION"]
        cls.program = option("PROGRAM")
        cls.new = cls.build(cls.version, cls.program)

    @classmethod
    def build(cls, version, program, *extra):
        out = os.path.join(cls.work, f"corvane-{version}.msi")
        args = [arg for arg in BUILD_ARGS if not arg.startswith("-DPROGRAM=")]
        made = subprocess.run([os.environ.get("CMAKE_COMMAND", "cmake"), *args, *extra,
                               f"-DPROGRAM={program}", f"-DVERSION={version}", f"-DOUTPUT={out}",
                               "-P", os.environ["CORVANE_BUILD_MSI"]],
                              capture_output=True, text=True, timeout=120)
        assert made.returncode == 0, made.stdout + made.stderr
        return out

    def msiexec(self, *args):
        done = self.wine([WINE, "msiexec", *args, "/qn"], timeout=180)
        self.assertEqual(0, done.returncode, f"msiexec {' '.join(args)}: {done.stderr}")

    def policy(self):
        return self.registry(POLICY).get(POLICY.replace("HKLM", "HKEY_LOCAL_MACHINE"), {})

    def settings(self):
        """The installed shell's ConsoleUrl and TrustedOrigins as its report gives them."""
        found = self.settings_of(PROGRAM)
        return {key: found[key] for key in ("ConsoleUrl", "TrustedOrigins")}

    def installed_digest(self):
        return digest(self.drive("Program Files", "Corvane", "corvane.exe"))

    def only_entry(self):
        """The one programs list entry of Corvane."""
        entries = self.uninstall_entries()
        self.assertEqual(1, len(entries), entries)
        return next(iter(entries.values()))

    def shortcut(self):
        found = self.shortcuts("Corvane.lnk")
        self.assertEqual(1, len(found), found)
        return found[0]

    def assert_nothing_left(self):
        self.assertFalse(os.path.exists(self.drive("Program Files", "Corvane")),
                         self.files_under("Program Files", "Corvane"))
        self.assertEqual([], self.shortcuts("Corvane*"))
        self.assertEqual({}, self.registry(POLICY))
        self.assertEqual({}, self.registry(r"HKLM\Software\Corvane"))
        self.assertEqual({}, self.uninstall_entries())
        self.assertEqual([], self.mentions())


class Upgrade(MsiCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The older package ships its shell unstripped, with bytes appended after its image (it
        # still runs), so the installed file tells which package put it there.
        cls.old_program = os.path.join(cls.work, "old-corvane.exe")
        with open(cls.program, "rb") as f, open(cls.old_program, "wb") as out:
            out.write(f.read() + b"an older build")
        cls.old = cls.build(older(cls.version), cls.old_program, "-DSTRIP=")
        # What the newer package ships, as msiextract unpacks it.
        unpacked = os.path.join(cls.work, "unpacked")
        subprocess.run(["msiextract", "-C", unpacked, cls.new], check=True,
                       capture_output=True, timeout=60)
        [cls.new_program] = glob.glob(os.path.join(unpacked, "**", "corvane.exe"),
                                      recursive=True)

    def test_installs_upgrades_in_place_and_uninstalls(self):
        self.msiexec("/i", self.old, f"CONSOLEURL={CONSOLE_URL}", f"TRUSTEDORIGINS={ORIGINS}")
        self.assertEqual(["corvane.exe"], self.files_under("Program Files", "Corvane"))
        self.assertEqual(digest(self.old_program), self.installed_digest())
        self.assertEqual({"ConsoleUrl": ("REG_SZ", CONSOLE_URL),
                          "TrustedOrigins": ("REG_SZ", ORIGINS)}, self.policy())
        entry = self.only_entry()
        self.assertEqual(older(self.version), entry["DisplayVersion"][1])
        self.assertEqual(FROM_POLICY, self.settings())

        self.start_from_shortcut(self.shortcut())
        self.assertTrue(self.window_appears(), "no window of the class Client with its caption")
        self.stop_shell()

        # The newer package with no properties: it replaces the older one and keeps the values.
        self.msiexec("/i", self.new)
        entry = self.only_entry()
        self.assertEqual(self.version, entry["DisplayVersion"][1])
        self.assertEqual(digest(self.new_program), self.installed_digest())
        self.assertEqual(["corvane.exe"], self.files_under("Program Files", "Corvane"))
        version = self.run_installed(PROGRAM, "--version")
        self.assertEqual((0, "corvane " + self.version),
                         (version.returncode, version.stdout.strip()))
        self.assertEqual({"ConsoleUrl": ("REG_SZ", CONSOLE_URL),
                          "TrustedOrigins": ("REG_SZ", ORIGINS)}, self.policy())
        self.assertEqual(FROM_POLICY, self.settings())
        self.start_from_shortcut(self.shortcut())
        self.assertTrue(self.window_appears(), "the upgraded shortcut started no shell")
        self.stop_shell()

        self.msiexec("/x", self.new)
        self.assert_nothing_left()
        self.assertNotEqual(0, self.run_installed(PROGRAM, "--version").returncode,
                            "the removed shell still runs")


class Properties(MsiCase):
    def test_writes_only_the_values_given(self):
        self.msiexec("/i", self.new, "TRUSTEDORIGINS=https://sso.example")
        self.assertEqual({"TrustedOrigins": ("REG_SZ", "https://sso.example")}, self.policy())
        self.assertEqual({"ConsoleUrl": (built_in_console_url(), "built in"),
                          "TrustedOrigins": ("https://sso.example", "policy")}, self.settings())
        self.msiexec("/x", self.new)
        self.assert_nothing_left()

        self.msiexec("/i", self.new)
        self.assertEqual({}, self.registry(POLICY))
        self.assertEqual({"ConsoleUrl": (built_in_console_url(), "built in"),
                          "TrustedOrigins": (os.environ.get("CORVANE_TRUSTED_ORIGINS", ""),
                                             "built in")}, self.settings())
        self.msiexec("/x", self.new)
        self.assert_nothing_left()


if __name__ == "__main__":
    skip_without([WINE, "msiextract", "Xvfb", "openbox", "trayer", "dunst", "dbus-daemon", "xdotool",
                  "xwininfo"])
    unittest.main(verbosity=2)
