"""The .deb as a packager and an administrator meet it: CPack builds it, lintian finds nothing
to object to, dpkg keeps the administrator's autostart entry until the package is purged, the
program is hardened as Debian's own are, and the program unpacked from it into a temporary
root (never the machine's own folders) starts on a private desktop against the demo console,
shows its tray item with the theme's icon name and every icon size, reports a missing
remote-assistance program in its log and quits, and reads the administrator's settings file: the
settings cases of the end-to-end tests (tests/e2e/test_settings.py), single sign-on included,
run against it."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
WORK = tempfile.mkdtemp(prefix="corvane-deb-")
ROOT = os.path.join(WORK, "root")
# The harness starts the program it finds here: the unpacked package's.
os.environ["CORVANE_BIN_DIR"] = os.path.join(ROOT, "usr", "bin")

sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import test_settings  # noqa: E402
from harness import procs, wmrequest  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.x11 import Window, windows_of  # noqa: E402
from installed_tree import APP_ID, VERSION, InstalledTree, run  # noqa: E402

DEB = None
# The desktop searches the unpacked root's share/ as it would /usr/share.
DATA_DIRS = {"XDG_DATA_DIRS": os.path.join(ROOT, "usr", "share") + ":/usr/share"}


def build_package():
    """cpack in the build folder, with its output and staging in the test's folder."""
    global DEB
    out = os.path.join(WORK, "packages")
    result = run([os.environ.get("CPACK_COMMAND", "cpack"), "-G", "DEB", "--config",
                  os.path.join(os.environ["CORVANE_BUILD_DIR"], "CPackConfig.cmake"), "-B", out])
    if result.returncode != 0:
        sys.exit("cpack failed:\n" + result.stdout + result.stderr)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    if len(debs) != 1:
        sys.exit(f"cpack made {debs}, not one .deb")
    DEB = os.path.join(out, debs[0])
    result = run(["dpkg-deb", "-x", DEB, ROOT])
    if result.returncode != 0:
        sys.exit("dpkg-deb -x failed: " + result.stderr)


# Tags lintian may still show (with --pedantic and its experimental tags), each with its reason.
ACCEPTED_TAGS = {
    # Experimental, asks for /usr/libexec. The program lives in an application folder of its own
    # because it starts rcviewer.exe from beside its real executable, and administrators put
    # rcviewer.exe into /usr/lib/corvane; a package's own folder under /usr/lib is allowed.
    "executable-in-usr-lib",
}
AUTOSTART = "/etc/xdg/autostart/org.corvane.Shell.desktop"
# The flags of dpkg-buildflags that are not hardening: the build type's and reproducibility's.
NOT_HARDENING = re.compile(r"^-(O.*|g.*|f(file|debug|macro)-prefix-map=.*|Wdate-time)$")


class Package(unittest.TestCase):
    def test_lintian_pedantic_shows_no_tag_but_the_accepted_ones(self):
        result = run(["lintian", "--pedantic", "--display-experimental", "--fail-on",
                      "error,warning", "--tag-display-limit", "0", DEB])
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        tags = set(re.findall(r"(?m)^[A-Z]: corvane[^:]*: (\S+)", result.stdout))
        self.assertLessEqual(tags, ACCEPTED_TAGS, result.stdout)

    def test_control_names_the_package_its_version_and_computed_dependencies(self):
        fields = {}
        for name in ("Package", "Version", "Depends", "Architecture"):
            fields[name] = run(["dpkg-deb", "-f", DEB, name]).stdout.strip()
        self.assertEqual("corvane", fields["Package"])
        self.assertEqual(VERSION, fields["Version"])
        # What the program links, as dpkg-shlibdeps found it, with versions.
        for library in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6", "libxss1"):
            self.assertRegex(fields["Depends"], rf"(^|, ){re.escape(library)}\b")
        self.assertEqual(run(["dpkg", "--print-architecture"]).stdout.strip(),
                         fields["Architecture"])
        # What the console's web features need beyond the engine: its ring tones' decoder, its
        # way to the sound server, the spell checker's dictionary.
        recommends = run(["dpkg-deb", "-f", DEB, "Recommends"]).stdout.strip().split(", ")
        for package in ("gstreamer1.0-libav", "gstreamer1.0-pulseaudio", "hunspell-en-us"):
            self.assertIn(package, recommends)
        # Where the administrator puts what the package does not hold.
        description = " ".join(run(["dpkg-deb", "-f", DEB, "Description"]).stdout.split())
        for path in ("/usr/lib/corvane/rcviewer.exe", "/etc/xdg/corvane/corvane.conf", AUTOSTART):
            self.assertIn(path, description)

    def test_no_maintainer_scripts_and_every_file_under_etc_is_a_conffile(self):
        control = os.path.join(WORK, "control")
        self.assertEqual(0, run(["dpkg-deb", "-e", DEB, control]).returncode)
        self.assertEqual(["conffiles", "control", "md5sums"], sorted(os.listdir(control)))
        under_etc = {"/" + os.path.relpath(os.path.join(d, f), ROOT)
                     for d, _, files in os.walk(os.path.join(ROOT, "etc")) for f in files}
        self.assertEqual({AUTOSTART}, under_etc)
        self.assertEqual([AUTOSTART], read(os.path.join(control, "conffiles")).split())


class DpkgRoot(unittest.TestCase):
    """dpkg itself, installing into a root of the test's own (its own database and log; the
    libraries the package depends on are the machine's, hence --force-depends)."""

    def dpkg(self, *args):
        result = run(["dpkg", "--root", self.root, "--log", os.path.join(self.root, "dpkg.log"),
                      "--force-depends", *args])
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)

    def status(self):
        result = run(["dpkg-query", "--root", self.root, "-W", "-f", "${Status}", "corvane"])
        return result.stdout if result.returncode == 0 else None

    def test_an_edited_autostart_entry_outlives_upgrade_and_removal_and_goes_on_purge(self):
        if os.geteuid() != 0:
            self.skipTest("dpkg installs into a root of its own as root only")
        self.root = tempfile.mkdtemp(dir=WORK)
        admin = os.path.join(self.root, "var", "lib", "dpkg")
        for folder in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, folder))
        for file in ("status", "available"):
            open(os.path.join(admin, file), "w").close()
        entry = self.root + AUTOSTART

        self.dpkg("--install", DEB)
        self.assertEqual("install ok installed", self.status())
        # The administrator turns it on.
        turned_on = read(entry).replace("Hidden=true\n", "Hidden=false\n")
        self.assertNotEqual(read(entry), turned_on)
        with open(entry, "w") as f:
            f.write(turned_on)

        self.dpkg("--install", DEB)  # an upgrade, to dpkg
        self.assertEqual(turned_on, read(entry))
        self.dpkg("--remove", "corvane")
        self.assertFalse(os.path.lexists(os.path.join(self.root, "usr", "bin", "corvane")))
        self.assertEqual(turned_on, read(entry))
        self.assertEqual("deinstall ok config-files", self.status())
        self.dpkg("--purge", "corvane")
        self.assertFalse(os.path.exists(entry))
        self.assertIsNone(self.status())


class Hardening(unittest.TestCase):
    """The packaged program carries the hardening Debian builds its packages with."""

    program = os.path.join(ROOT, "usr", "lib", "corvane", "corvane")

    def setUp(self):
        if os.environ.get("CORVANE_HARDENED") != "1":
            self.skipTest("this build is not hardened (a Debug or sanitizer build, or "
                          "CORVANE_HARDENING=OFF)")

    def test_the_program_is_position_independent_bound_at_start_with_read_only_relocations(self):
        header = run(["readelf", "-hW", self.program]).stdout
        self.assertRegex(header, r"Type:\s+DYN ")
        dynamic = run(["readelf", "-dW", self.program]).stdout
        self.assertRegex(dynamic, r"\(FLAGS\)\s+.*\bBIND_NOW\b")
        self.assertRegex(dynamic, r"\(FLAGS_1\)\s+Flags:.*\bNOW\b.*\bPIE\b")
        self.assertRegex(run(["readelf", "-lW", self.program]).stdout, r"\bGNU_RELRO\b")
        # The stack protector's check, called from the functions it guards.
        self.assertIn("__stack_chk_fail", run(["nm", "-D", self.program]).stdout)

    def test_every_source_was_compiled_with_the_hardening_flags_of_dpkg_buildflags(self):
        # The program calls no libc function in a way fortification would replace, so there are
        # no __*_chk symbols to look for: the compile commands show _FORTIFY_SOURCE instead.
        env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
        expected = set()
        for variable in ("CPPFLAGS", "CXXFLAGS"):
            flags = run(["dpkg-buildflags", "--get", variable], env=env).stdout.split()
            expected |= {flag for flag in flags if not NOT_HARDENING.match(flag)}
        self.assertIn("-D_FORTIFY_SOURCE=2", expected)
        with open(os.path.join(os.environ["CORVANE_BUILD_DIR"], "compile_commands.json")) as f:
            commands = json.load(f)
        sources = [c for c in commands if os.path.relpath(c["file"], REPO).startswith(
            ("src/", "backends/linux/", "backends/common/"))]
        self.assertTrue(sources)
        for command in sources:
            self.assertLessEqual(expected, set(command["command"].split()), command["file"])


class UnpackedTree(InstalledTree, unittest.TestCase):
    prefix = os.path.join(ROOT, "usr")
    installed_as = "/usr"
    sysconfdir = os.path.join(ROOT, "etc")


class DemoConsole(E2ECase):
    """The unpacked program against the demo console, as an agent starts it."""

    def start_demo(self):
        port_file = os.path.join(self.desktop.home, "demo-port")
        log = os.path.join(self.desktop.home, "demo.log")
        with open(log, "w") as err:
            server = procs.spawn(["/usr/bin/python3", os.path.join(REPO, "demo", "server.py"),
                                  "--port-file", port_file], stderr=err)
        self.addCleanup(procs.stop, server)
        port = procs.wait_until(lambda: os.path.exists(port_file) and read(port_file).strip(),
                                10, "the demo server")
        return f"http://127.0.0.1:{port}", log

    def test_starts_shows_its_tray_item_and_quits(self):
        base, log = self.start_demo()
        output = os.path.join(self.desktop.home, "installed.log")
        with open(output, "wb") as out:
            proc = procs.spawn([os.path.join(ROOT, "usr", "bin", "corvane"),
                                base + "/login.php"], env=dict(self.desktop.env, **DATA_DIRS),
                               stdout=out, stderr=out)
        self.addCleanup(procs.stop, proc)
        window = Window(self.desktop, procs.wait_until(
            lambda: windows_of(self.desktop, proc.pid)[:1], 30, "the window")[0])
        procs.wait_until(lambda: "GET /login.php?v=vista&ver=107 " in read(log), 30,
                         "the demo console's sign-in page requested")
        item = procs.wait_until(self.desktop.tray.live_item, 10, "the tray item")
        properties = self.desktop.tray.properties(item)
        self.assertEqual(APP_ID, properties["IconName"])
        self.assertGreaterEqual({w for w, h, _ in properties["IconPixmap"]}, {16, 32, 64})
        self.assertGreaterEqual(icon_count(window), 2)

        # Closed on the start address, the shell ends, and its tray item goes with it.
        wmrequest.close(self.desktop, window)
        procs.wait_until(lambda: not procs.alive(proc), 15, "the shell to end")
        self.assertEqual(0, proc.wait(5))
        procs.wait_until(lambda: self.desktop.tray.live_item() is None, 5, "the tray item gone")


class InstalledSettings(test_settings.Settings):
    """The settings files' cases with the unpacked program (the harness starts it, above): its
    report of the system and the user's file, and a console signed in on the system file's
    address that is obeyed from another origin only when the system file trusts it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The cases pass with the build's program too: make sure it is the package's they run.
        assert test_settings.BIN_DIR == os.environ["CORVANE_BIN_DIR"], test_settings.BIN_DIR


def read(path):
    with open(path, errors="replace") as f:
        return f.read()


def icon_count(window):
    """How many images _NET_WM_ICON holds."""
    out = window._prop("_NET_WM_ICON", "32c")
    nums = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[1])] if "=" in out else []
    count, i = 0, 0
    while i + 2 <= len(nums) and nums[i] > 0 and nums[i + 1] > 0:
        count += 1
        i += 2 + nums[i] * nums[i + 1]
    return count


class InstalledProgram(E2ECase):
    """The unpacked program on the test pages, which can issue the console's commands."""

    def test_telecontrol_without_rcviewer_is_logged_without_the_code(self):
        shell = self.start_shell()
        self.server.command("telecontrol,Ab12Secret")
        program = os.path.join(ROOT, "usr", "lib", "corvane", "rcviewer.exe")
        procs.wait_until(lambda: f"cannot start {program}" in shell.log_tail(), 10,
                         "the failed start in the log")
        self.assertNotIn("Ab12Secret", shell.log_tail(100000))
        self.assertTrue(shell.running())

    def test_the_gray_and_blank_pictures_go_without_the_theme_name(self):
        self.start_shell(extra_env=DATA_DIRS)
        item = procs.wait_until(self.desktop.tray.live_item, 10, "the tray item")
        icon_name = lambda: self.desktop.tray.properties(item)["IconName"]  # noqa: E731
        self.assertEqual(APP_ID, icon_name())
        self.server.command("seticon,gray")
        procs.wait_until(lambda: icon_name() == "", 5, "the gray picture without a name")
        self.server.command("seticon,normal")
        procs.wait_until(lambda: icon_name() == APP_ID, 5, "the theme name again")

    def test_no_theme_name_where_the_desktop_does_not_look(self):
        self.start_shell()  # the desktop's data folders do not hold the unpacked root
        item = procs.wait_until(self.desktop.tray.live_item, 10, "the tray item")
        properties = self.desktop.tray.properties(item)
        self.assertEqual("", properties["IconName"])
        self.assertGreaterEqual(len(properties["IconPixmap"]), 2)


if __name__ == "__main__":
    try:
        build_package()
        main()
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
