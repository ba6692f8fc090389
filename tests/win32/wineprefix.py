"""What the installer tests share: a Wine prefix of the test's own on a private desktop with a
tray, Wine commands run to their end, the registry as `reg query` shows it, and the installed
shell started the way the Start menu starts it and seen by its window."""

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
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
CAPTION = "Corvane customer service system"


def skip_without(tools):
    """Exits with CTest's skip code when a tool the test needs is not installed."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: the test needs " + ", ".join(missing))
        sys.exit(77)


class PrefixCase(unittest.TestCase):
    """A fresh prefix for the class; every program it still runs ends with the class."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="corvane-wine-")
        cls.addClassCleanup(shutil.rmtree, cls.work, True)
        cls.desktop = Desktop(tray="xembed").start()
        cls.addClassCleanup(cls.desktop.stop)
        cls.prefix = os.path.join(cls.work, "prefix")
        os.makedirs(cls.prefix)
        cls.env = dict(cls.desktop.env, WINEPREFIX=cls.prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=")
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

    def files_under(self, *parts):
        """Every file and folder below a folder of drive C:, relative to it."""
        top = self.drive(*parts)
        return sorted(os.path.relpath(os.path.join(folder, name), top)
                      for folder, folders, files in os.walk(top) for name in folders + files)

    def shortcuts(self, pattern="*.lnk"):
        """Shortcuts in any Start menu of the prefix (the user's or all users')."""
        return sorted(glob.glob(self.drive("**", "Start Menu", "Programs", pattern),
                                recursive=True))

    def registry(self, key):
        """{subkey path: {value name: (type, data)}} of `key` and everything below it, or {}
        when there is no such key."""
        done = self.wine([WINE, "reg", "query", key, "/s"])
        found, current = {}, None
        for line in done.stdout.splitlines():
            if line.startswith("HKEY_"):
                current = found.setdefault(line.strip(), {})
            elif current is not None:
                value = re.match(r"^    (.*?)    (REG_\w+)    ?(.*)$", line)
                if value:
                    current[value[1]] = (value[2], value[3])
        if done.returncode == 0 and not found:
            found[key] = {}  # reg prints nothing for a key with no values and no subkeys
        return found

    def mentions(self, word="corvane"):
        """Files and folders of drive C: whose path, and keys of HKLM\\Software whose name or
        values, contain `word` (any case): what an installation left behind."""
        found = [path for path in self.files_under() if word in path.lower()]
        exported = os.path.join(self.work, "software.reg")
        done = self.wine([WINE, "reg", "export", r"HKLM\Software",
                          "Z:" + exported.replace("/", "\\"), "/y"], timeout=120)
        self.assertEqual(0, done.returncode, done.stderr)
        with open(exported, encoding="utf-16") as f:
            key = None
            for line in f:
                if line.startswith("["):
                    key = line.strip()
                if word in line.lower() and key not in found:
                    found.append(key)
        return found

    def uninstall_entries(self, name="Corvane"):
        """{key: values} of the programs list entries of that display name."""
        return {key: values for key, values in self.registry(UNINSTALL).items()
                if values.get("DisplayName", (None, None))[1] == name}

    def start_from_shortcut(self, lnk):
        """Opens the shortcut as the Start menu does (the shell resolves it and starts its
        target); the started program is ended by stop_shell()."""
        self.addCleanup(self.stop_shell)
        try:
            done = self.wine([WINE, "start", "/unix", lnk], timeout=20)
        except subprocess.TimeoutExpired:
            # start.exe returns at once, or shows an error such as "File not found" and waits.
            self.fail(f"the shortcut {lnk} started nothing")
        self.assertEqual(0, done.returncode, f"the shortcut did not start: {done.stderr}")

    def window_appears(self, seconds=30):
        """Whether a top-level window of the shell's class and caption appears in time."""
        probe = self.wine([WINE, os.environ["CORVANE_WINDOW_PROBE"], "Client", CAPTION,
                           str(seconds)], timeout=seconds + 30)
        return probe.returncode == 0

    def stop_shell(self):
        self.wine([WINE, "taskkill", "/f", "/im", "corvane.exe"])
        procs.wait_until(lambda: "corvane.exe" not in self.wine([WINE, "tasklist"]).stdout,
                         20, "the shell to end")

    def run_installed(self, program, *args, timeout=60):
        """Runs the installed shell (a Windows path) with arguments to its end, e.g.
        run_installed(program, "--settings"); the finished run, its output as text."""
        return self.wine([WINE, program, *args], timeout=timeout)

    def settings_of(self, program):
        """What the installed shell's `--settings` reports: {key: (value, source)}."""
        done = self.run_installed(program, "--settings")
        self.assertEqual(0, done.returncode, done.stdout + done.stderr)
        lines = done.stdout.splitlines()
        found = {}
        for line in lines:
            setting = re.fullmatch(r'(\w+) = "(.*)" \((.*)\)', line.strip())
            self.assertIsNotNone(setting, f"not a line of the report: {line!r}")
            found[setting[1]] = (setting[2], setting[3])
        self.assertEqual(["ConsoleUrl", "TrustedOrigins", "LogLevel"], list(found), lines)
        return found


def built_in_console_url():
    """The console address the build compiled in."""
    return "http://" + os.environ.get("CORVANE_CONSOLE_HOST", "console.corvane.example") + \
        "/login.php"
