"""The settings files an administrator deploys: `corvane --settings` reports what the real
program reads from XDG_CONFIG_DIRS and XDG_CONFIG_HOME, and a console that signs in on one
origin and runs on another is obeyed there only when the system file trusts that origin. The
test server reached as localhost is that other origin."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402
from harness.shell import BIN_DIR, CONSOLE_HOST, SUFFIX  # noqa: E402

REFUSED = ", which is not the console, was ignored"


def write(folder, text):
    os.makedirs(os.path.join(folder, "corvane"), exist_ok=True)
    path = os.path.join(folder, "corvane", "corvane.conf")
    with open(path, "w") as f:
        f.write(text)
    return path


class Settings(E2ECase):
    def folders(self):
        root = tempfile.mkdtemp(dir=self.desktop.home)
        return [os.path.join(root, name) for name in ("empty", "system", "later", "user")]

    def settings_of(self, env, *args):
        run = subprocess.run([os.path.join(BIN_DIR, "corvane"), "--settings", *args],
                             env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(0, run.returncode, run.stderr)
        return run.stdout.splitlines(), run.stderr.splitlines()

    def test_the_report_names_the_first_system_file_and_the_users_file(self):
        empty, system, later, user = self.folders()
        os.makedirs(empty)
        system_file = write(system, "[Corvane]\nConsoleUrl=https://chat.corp.example/login\n"
                                    "TrustedOrigins=https://sso.corp.example\nthis line is broken\n")
        write(later, "[Corvane]\nLogLevel=debug\n")  # behind the first system file: never read
        user_file = write(user, "# mine\n[Corvane]\nConsoleUrl=https://mine.example/\n"
                                "TrustedOrigins=https://evil.example\nLogLevel=info\nColour=blue\n")
        env = dict(self.desktop.env, XDG_CONFIG_DIRS=f"relative/dir:{empty}:{system}:{later}",
                   XDG_CONFIG_HOME=user)
        env.pop("CORVANE_LOG", None)
        out, err = self.settings_of(env)
        self.assertEqual([
            f'ConsoleUrl = "https://chat.corp.example/login" (system file {system_file})',
            f'TrustedOrigins = "https://sso.corp.example" (system file {system_file})',
            f'LogLevel = "info" (user file {user_file})',
        ], out)
        self.assertEqual([
            f"corvane: warning: settings: {user_file}:4: TrustedOrigins: taken only from the "
            "system file or the policy key, since a user's setting must not widen who may drive "
            "the shell; ignored",
            f"corvane: warning: settings: {user_file}:6: Colour: not a setting of the shell (the "
            "settings are ConsoleUrl, TrustedOrigins and LogLevel, spelt so); ignored",
            f"corvane: error: settings: {system_file}:4: the line is neither [group], key=value "
            "nor a # comment; ignored",
        ], err)

        # The command line and the environment beat both files.
        out, _ = self.settings_of(dict(env, CORVANE_LOG="warning"), "http://typed.example/")
        self.assertEqual(['ConsoleUrl = "http://typed.example/" (command line)',
                          f'TrustedOrigins = "https://sso.corp.example" (system file {system_file})',
                          'LogLevel = "warning" (environment)'], out)

    def test_an_unreadable_system_file_is_named_and_the_built_in_values_stay(self):
        _, system, _, user = self.folders()
        os.makedirs(os.path.join(system, "corvane", "corvane.conf"))  # a folder, not a file
        env = dict(self.desktop.env, XDG_CONFIG_DIRS=system, XDG_CONFIG_HOME=user)
        env.pop("CORVANE_LOG", None)
        out, err = self.settings_of(env)
        self.assertEqual(f'ConsoleUrl = "http://{CONSOLE_HOST}/login.php" (built in)', out[0])
        self.assertEqual(1, len(err), err)
        self.assertTrue(err[0].startswith(
            f"corvane: error: settings: {system}/corvane/corvane.conf: cannot be read ("), err)

    def single_sign_on_shell(self, system_text, user_text):
        """A shell started with no address, on the system file's console address, whose page
        then moves to the console on the other origin, as after a sign-on."""
        _, system, _, user = self.folders()
        write(system, system_text)
        write(user, user_text)
        shell = self.start_shell(address=None, extra_env={
            "XDG_CONFIG_DIRS": system, "XDG_CONFIG_HOME": user, "CORVANE_LOG": "warning"})
        first = [r for r in self.server.requests[self.request_mark:] if r.method == "GET"][0]
        self.assertEqual("/start" + SUFFIX, first.target)  # the system file's address
        self.assertEqual(f"127.0.0.1:{self.server.port}", first.host)
        self.server.navigate(self.other + "/console.html")
        self.server.command("setwndtitle,from%20the%20other%20origin")
        return shell

    @property
    def other(self):
        return self.server.base.replace("127.0.0.1", "localhost")

    def test_the_console_on_an_origin_the_system_file_trusts_drives_the_shell(self):
        shell = self.single_sign_on_shell(
            f"[Corvane]\nConsoleUrl={self.server.base}/start\nTrustedOrigins={self.other}\n", "")
        wait_until(lambda: shell.window.title() == "from the other origin", 10,
                   "the title from the trusted origin")

    def test_an_origin_only_the_users_file_trusts_is_refused(self):
        shell = self.single_sign_on_shell(f"[Corvane]\nConsoleUrl={self.server.base}/start\n",
                                          f"[Corvane]\nTrustedOrigins={self.other}\n")
        wait_until(lambda: f"a command from {self.other}{REFUSED}" in shell.log_tail(100000), 10,
                   "the shell to refuse the other origin")
        self.assertNotEqual("from the other origin", shell.window.title())
        self.assertIn("TrustedOrigins: taken only from the system file", shell.log_tail(100000))


if __name__ == "__main__":
    main()
