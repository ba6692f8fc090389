"""The hot keys where the desktop lets no program see them and runs a command bound to them
instead: "corvane --popup" and "corvane --capture-key" hand the chord to the running shell,
whose own hot-key rules then act as for a real key. On X11 here, and on headless sway with the
chords bound in its configuration and typed on its virtual keyboard."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs, wayland  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.shell import BIN_DIR  # noqa: E402
from harness.x11 import chord  # noqa: E402

PROGRAM = os.path.join(BIN_DIR, "corvane")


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


if __name__ == "__main__":
    main()
