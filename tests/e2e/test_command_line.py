"""The real program refuses a command line it cannot start on, before it needs a display: an
unknown option, or a start address without a scheme, ends with status 2 and one line that names
it, instead of a window with the engine's error page."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.shell import BIN_DIR  # noqa: E402

PROGRAM = os.path.join(BIN_DIR, "corvane")


def run(*args):
    # No display at all: a refusal must come before the shell looks for one.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
    return subprocess.run([PROGRAM, *args], env=env, capture_output=True, text=True, timeout=30)


class CommandLine(unittest.TestCase):
    def test_an_unknown_option_is_a_usage_error(self):
        result = run("--bogus")
        self.assertEqual(2, result.returncode, result.stderr)
        self.assertEqual("", result.stdout)
        self.assertEqual(["corvane: unknown option '--bogus'",
                          "Try 'corvane --help' for more information."],
                         result.stderr.splitlines())

    def test_a_host_and_port_without_scheme_is_refused_with_one_line(self):
        for address in ("127.0.0.1:9", "localhost:8080"):
            with self.subTest(address):
                result = run(address)
                self.assertEqual(2, result.returncode, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(1, len(lines), lines)
                self.assertIn(f"'{address}' is not an absolute address", lines[0])
                self.assertIn(f"'http://{address}/'", lines[0])

    def test_the_short_options_answer_like_the_long_ones(self):
        for short, long in (("-h", "--help"), ("-V", "--version")):
            with self.subTest(short):
                answer, expected = run(short), run(long)
                self.assertEqual((0, ""), (answer.returncode, answer.stderr))
                self.assertEqual(expected.stdout, answer.stdout)
                self.assertTrue(answer.stdout)

    def test_an_absolute_address_is_taken_and_the_shell_goes_on_to_look_for_a_display(self):
        result = run("http://127.0.0.1:9/")
        self.assertEqual(1, result.returncode, result.stderr)
        self.assertIn("display", result.stderr)


if __name__ == "__main__":
    if not os.access(PROGRAM, os.X_OK):
        print(f"no shell at {PROGRAM}: build it first", file=sys.stderr)
        sys.exit(1)
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
