"""The hot keys where the desktop lets no program see them and runs a command bound to them
instead: "corvane --popup" and "corvane --capture-key" hand the chord to the running shell,
whose own hot-key rules then act as for a real key. On X11 here; on headless sway with the
chords bound in its configuration, and on headless gnome-shell with gsd-media-keys running
custom keybindings set through gsettings, each with the chords typed on its virtual keyboard."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import gnomeshell, procs, wayland  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.pageserver import PageServer  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.shell import BIN_DIR, Shell  # noqa: E402
from harness.x11 import chord  # noqa: E402

PROGRAM = os.path.join(BIN_DIR, "corvane")
MEDIA_KEYS = "/usr/libexec/gsd-media-keys"
CUSTOM = "org.gnome.settings-daemon.plugins.media-keys"
CUSTOM_PATH = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/"


def urgency_hint(window):
    """The urgency flag of the window's WM_HINTS."""
    out = window.desktop.x(["xprop", "-id", str(window.xid), "WM_HINTS"], check=False)
    return "urgency hint bit is set" in out


def hand_over(env, word):
    """Runs "corvane WORD"; (exit status, stdout and stderr lines)."""
    done = subprocess.run([PROGRAM, word], env=env, capture_output=True, timeout=20,
                          preexec_fn=procs.die_with_parent())
    return done.returncode, (done.stdout + done.stderr).decode(errors="replace").splitlines()


class HandedOverOnX11(E2ECase):
    def setUp(self):
        super().setUp()
        self.shell = self.start_shell()
        self.window = self.shell.window
        self.other = self.open_other_window()

    def inserts(self):
        return len(self.server.reports_of("insert_snapshot2", self.report_mark))

    def test_the_chords_run_the_hot_key_actions_as_the_letters_stand(self):
        self.assertEqual((0, []), hand_over(self.shell.env, "--capture-key"))
        wait_until(lambda: self.inserts() == 1, 5, "the page asked to insert a capture")
        self.assertTrue(self.other.is_active(), "the capture chord does not bring the shell up")
        self.server.command("close")
        wait_until(lambda: self.window.wm_state() == "Withdrawn", 5, "the window hidden")
        self.assertEqual((0, []), hand_over(self.shell.env, "--popup"))
        wait_until(lambda: self.window.viewable() and self.window.is_active(), 5,
                   "the window shown and in front")
        # The page's letters decide, as for a real key: equal letters pop the window only, and
        # an empty pop-up letter names no key.
        self.server.command("hotkey,Q,Q")
        self.other.activate()
        wait_until(self.other.is_active, 5, "the other window in front")
        self.assertEqual(0, hand_over(self.shell.env, "--capture-key")[0])
        wait_until(self.window.is_active, 5, "the shell in front from the capture chord")
        self.server.command("hotkey,,A")
        self.other.activate()
        wait_until(self.other.is_active, 5, "the other window in front")
        self.assertEqual(0, hand_over(self.shell.env, "--popup")[0])
        holds_for(lambda: self.other.is_active() and self.inserts() == 1, 1.0,
                  "nothing happening for a pop-up letter that names no key")

    def test_a_key_the_shell_saw_itself_acts_once_when_the_desktop_also_runs_its_command(self):
        chord(self.desktop, "shift", "alt", "a")
        self.assertEqual(0, hand_over(self.shell.env, "--capture-key")[0])
        wait_until(lambda: self.inserts() >= 1, 5, "the page asked to insert a capture")
        holds_for(lambda: self.inserts() == 1, 1.0, "one insert request only")
        # Once that key is a while past, the command alone acts again.
        time.sleep(1.0)
        self.assertEqual(0, hand_over(self.shell.env, "--capture-key")[0])
        wait_until(lambda: self.inserts() >= 2, 5, "a second insert request")
        holds_for(lambda: self.inserts() == 2, 0.5, "two insert requests in all")

    def test_without_a_running_shell_the_start_says_so_and_fails(self):
        self.shell.stop()
        for word, key in (("--popup", "pop-up key"), ("--capture-key", "capture key")):
            with self.subTest(word=word):
                status, lines = hand_over(self.shell.env, word)
                self.assertEqual(1, status)
                self.assertEqual([f"corvane: no shell runs on this display to take the {key}"],
                                 lines)


class BoundSway(wayland.Sway):
    """sway with the chords bound as the administrator's guide has it, by the program's full
    path (the session's search path is the machine's); a window that asks for the focus gets
    it, so the pop-up is seen as the window in front."""

    def __init__(self):
        super().__init__(config=f"bindsym Shift+Mod1+z exec {PROGRAM} --popup\n"
                                f"bindsym Shift+Mod1+a exec {PROGRAM} --capture-key\n"
                                "focus_on_window_activation focus")


class HandedOverOnSway(wayland.SessionCase, unittest.TestCase):
    """sway has no GlobalShortcuts portal: the chords reach the shell only through the
    bindings."""

    session_class = BoundSway

    def setUp(self):
        self.shell = self.start_shell_on_session(self.addCleanup)
        self.window = self.shell.window
        self.report_mark = len(self.server.reports)
        self.native_log = os.path.join(self.session.home, f"native-{self.id()}.log")

    def inserts(self):
        return len(self.server.reports_of("insert_snapshot2", self.report_mark))

    def test_the_bound_chords_typed_on_the_keyboard_reach_the_page(self):
        self.addCleanup(procs.stop, wayland.open_native_window(self.session, "e2e native",
                                                               self.native_log))
        procs.wait_until(lambda: not self.window.is_active(), 5, "the shell's window behind")
        self.session.tap_keys("x")  # the first key after wtype's keymap change may be lost
        self.session.chord(["shift", "alt"], "a")
        wait_until(lambda: self.inserts() >= 1, 10, "the page asked to insert a capture")
        self.assertTrue(self.session.native_focused("e2e native", self.native_log),
                        "the capture chord leaves the native window in front")
        self.session.tap_keys("x")
        self.session.chord(["shift", "alt"], "z")
        wait_until(lambda: self.window.is_active(), 10, "the shell in front")
        self.assertEqual(1, self.inserts())


class HandedOverOnGnome(unittest.TestCase):
    """GNOME 43 has no GlobalShortcuts portal: the chords are custom keybindings, which
    gnome-settings-daemon's media-keys plugin grabs from gnome-shell and runs."""

    @classmethod
    def setUpClass(cls):
        reason = gnomeshell.missing() or (None if os.access(MEDIA_KEYS, os.X_OK) else
                                          "not installed: gnome-settings-daemon")
        if reason:
            raise unittest.SkipTest(reason)
        cls.session = gnomeshell.GnomeShell().start()
        cls.addClassCleanup(cls.session.stop)
        cls.server = PageServer()
        cls.addClassCleanup(cls.server.close)
        cls.probe = os.path.join(cls.session.home, "probe-ran")
        # As the administrator's guide has it, and a probe chord that shows the grabs are in.
        bindings = {"corvane-popup": ("<Shift><Alt>z", f"{PROGRAM} --popup"),
                    "corvane-capture-key": ("<Shift><Alt>a", f"{PROGRAM} --capture-key"),
                    "probe": ("<Shift><Alt>x", f"touch {cls.probe}")}
        env = cls.session.env
        procs.run(["gsettings", "set", CUSTOM, "custom-keybindings",
                   repr([f"{CUSTOM_PATH}{name}/" for name in bindings])], env=env)
        for name, (binding, command) in bindings.items():
            for key, value in (("name", name), ("command", command), ("binding", binding)):
                procs.run(["gsettings", "set", f"{CUSTOM}.custom-keybinding:{CUSTOM_PATH}{name}/",
                           key, value], env=env)
        log = open(os.path.join(cls.session.home, "gsd-media-keys.log"), "wb")
        daemon = procs.spawn([MEDIA_KEYS], env=env, stdout=log, stderr=log)
        log.close()
        cls.addClassCleanup(procs.stop, daemon)

        def probed():
            cls.session.chord(["shift", "alt"], "x")
            return os.path.exists(cls.probe)
        procs.wait_until(probed, 20, "gsd-media-keys running the probe chord", interval=0.5)

    def setUp(self):
        self.shell = Shell(self.session, self.server)
        self.addCleanup(self.shell.stop)
        self.shell.start()
        self.window = self.shell.window
        self.report_mark = len(self.server.reports)

    def inserts(self):
        return len(self.server.reports_of("insert_snapshot2", self.report_mark))

    def test_the_custom_keybindings_reach_the_page(self):
        # gnome-shell lets no program bring its window up from behind (without a token the
        # desktop hands it, which gsd-media-keys does not): the pop-up shows as the urgency
        # hint the shell then sets, as for the page's own "popwnd" on this desktop.
        self.server.command("min")
        wait_until(lambda: self.window.wm_state() == "Iconic", 5, "the window minimised")
        self.session.chord(["shift", "alt"], "a")
        wait_until(lambda: self.inserts() >= 1, 10, "the page asked to insert a capture")
        self.assertFalse(urgency_hint(self.window), "the capture chord asks for no attention")
        self.session.chord(["shift", "alt"], "z")
        wait_until(lambda: urgency_hint(self.window), 10, "the shell's urgency hint")
        self.assertEqual(1, self.inserts())

if __name__ == "__main__":
    main()
