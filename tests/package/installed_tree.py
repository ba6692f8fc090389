"""What an installed shell must look like, whoever installed it (cmake --install or the .deb):
the program in its application folder behind a relative bin/ link, no stand-in remote-assistance
program, desktop files that the desktop's own validators accept, an autostart entry that is
turned off, and a manual page that names the folders of this installation."""

import os
import re
import struct
import subprocess
import xml.etree.ElementTree as ElementTree

VERSION = os.environ.get("CORVANE_VERSION", "1.0.0.7")
THEME_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
# The desktop entry, AppStream component and theme icon share the id that the desktop's portals
# give the shell when it runs in a unit named after it.
APP_ID = "org.corvane.Shell"


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=60, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", head[16:24])


class InstalledTree:
    """Checks of the tree under `self.prefix`; mixed into a unittest.TestCase."""

    prefix = None  # where the tree lies now
    installed_as = None  # the prefix its files name (/usr for the package); `prefix` when None
    sysconfdir = None  # where its etc/ lies now

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def named_prefix(self):
        return self.installed_as or self.prefix

    def autostart_entry(self):
        return os.path.join(self.sysconfdir, "xdg", "autostart", "org.corvane.Shell.desktop")

    def test_the_program_lies_in_its_application_folder_behind_a_relative_link(self):
        link = self.path("bin", "corvane")
        self.assertTrue(os.path.islink(link))
        self.assertEqual("../lib/corvane/corvane", os.readlink(link))
        program = self.path("lib", "corvane", "corvane")
        self.assertTrue(os.path.isfile(program) and os.access(program, os.X_OK))
        self.assertEqual(os.path.realpath(program), os.path.realpath(link))

    def test_no_stand_in_remote_assistance_program_is_installed(self):
        found = [os.path.join(d, f) for d, _, files in os.walk(self.prefix) for f in files
                 if "rcviewer" in f.lower()]
        self.assertEqual([], found)

    def test_help_and_version_are_answered_without_a_display(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        version = run([self.path("bin", "corvane"), "--version"], env=env)
        self.assertEqual((0, f"corvane {VERSION}\n"), (version.returncode, version.stdout))
        usage = run([self.path("bin", "corvane"), "--help"], env=env)
        self.assertEqual(0, usage.returncode, usage.stderr)
        self.assertTrue(usage.stdout.startswith("Usage: corvane [START-ADDRESS]\n"), usage.stdout)
        # An option stands alone; an address starts the shell, which then says it has no display.
        other = run([self.path("bin", "corvane"), "--version", "x"], env=env)
        self.assertEqual(2, other.returncode, other.stderr)
        self.assertIn("'--version'", other.stderr)
        address = run([self.path("bin", "corvane"), "http://127.0.0.1:9/"], env=env)
        self.assertEqual(1, address.returncode, address.stderr)
        self.assertIn("display", address.stderr)

    def test_the_desktop_entry_is_valid_and_names_the_program_icon_and_window(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        result = run(["desktop-file-validate", entry])
        self.assertEqual((0, ""), (result.returncode, result.stdout + result.stderr))
        keys = desktop_keys(entry)
        for key in ("Name", "GenericName", "Comment", "Categories"):
            self.assertTrue(keys.get(key), key)
        self.assertEqual("corvane", keys["Exec"])
        self.assertEqual(APP_ID, keys["Icon"])
        self.assertEqual("Corvane", keys["StartupWMClass"])
        self.assertEqual("true", keys["StartupNotify"])

    def test_the_autostart_entry_is_valid_and_turned_off(self):
        entry = self.autostart_entry()
        result = run(["desktop-file-validate", entry])
        self.assertEqual((0, ""), (result.returncode, result.stdout + result.stderr))
        keys = desktop_keys(entry)
        self.assertEqual("true", keys.get("Hidden"))
        # It starts the same program the menu entry does, with no address of its own: the
        # settings file names the console.
        menu = desktop_keys(self.path("share", "applications", APP_ID + ".desktop"))
        self.assertEqual(("Application", menu["Exec"], menu["Icon"]),
                         (keys["Type"], keys["Exec"], keys["Icon"]))

    def test_the_theme_icons_have_their_sizes_and_a_scalable_picture(self):
        for size in THEME_SIZES:
            png = self.path("share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
            self.assertEqual((size, size), png_size(png))
        svg = ElementTree.parse(self.path("share", "icons", "hicolor", "scalable", "apps",
                                          APP_ID + ".svg")).getroot()
        self.assertEqual("{http://www.w3.org/2000/svg}svg", svg.tag)

    def test_the_appstream_metadata_is_valid_and_launches_the_desktop_entry(self):
        metainfo = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        result = run(["appstreamcli", "validate", "--no-net", metainfo])
        self.assertEqual(0, result.returncode, result.stdout + result.stderr)
        root = ElementTree.parse(metainfo).getroot()
        self.assertEqual(APP_ID, root.find("id").text)
        self.assertEqual(APP_ID + ".desktop", root.find("launchable").text)
        self.assertEqual(APP_ID, root.find("icon").text)
        self.assertEqual(VERSION, root.find("releases/release").get("version"))

    def test_the_manual_page_formats_without_warnings(self):
        page = self.path("share", "man", "man1", "corvane.1.gz")
        result = run(["man", "--warnings", "-l", page], env=dict(os.environ, MANWIDTH="80",
                                                                    LC_ALL="C.UTF-8"))
        self.assertEqual((0, ""), (result.returncode, result.stderr))
        self.assertIn("--version", result.stdout.replace("\u2010", "-").replace("\u2212", "-"))
        name = run(["lexgrog", page])
        self.assertEqual(0, name.returncode, name.stdout)
        self.assertIn("corvane - ", name.stdout)

    def test_the_manual_page_names_this_installations_folders_and_the_settings(self):
        text = manual_text(self.path("share", "man", "man1", "corvane.1.gz"))
        appdir = os.path.join(self.named_prefix(), "lib", "corvane")
        named_etc = "/etc" if self.named_prefix() == "/usr" else os.path.join(
            self.named_prefix(), "etc")
        for path in (appdir + "/corvane", appdir + "/rcviewer.exe",
                     named_etc + "/xdg/autostart/org.corvane.Shell.desktop",
                     "/etc/xdg/corvane/corvane.conf", "~/.config/corvane/corvane.conf",
                     "~/.local/share/corvane/", "~/.cache/corvane/", "cookies.sqlite"):
            self.assertIn(path, text)
        # Configured for one prefix, the page must not name another's application folder.
        self.assertEqual({appdir}, set(re.findall(r"\S*/lib/corvane(?=/)", text)))
        for key in ("ConsoleUrl", "TrustedOrigins", "LogLevel"):
            self.assertRegex(text, rf"(?m)^\s*{key}=\S")  # in the example file
            self.assertRegex(text, rf"(?m)^\s*{key}$")  # and described
        for words in ("--settings", "Hidden=false", "journalctl --user", "[Corvane]"):
            self.assertIn(words, text)


def desktop_keys(path):
    with open(path) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f
                    if "=" in line and not line.startswith("#"))


def manual_text(page):
    """The page as man shows it, wide enough that no path breaks, with plain hyphens."""
    result = run(["man", "-l", page], env=dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8"))
    assert result.returncode == 0, result.stderr
    return result.stdout.replace("\u2010", "-").replace("\u2212", "-")
