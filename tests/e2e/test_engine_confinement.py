"""What the engine keeps and where it runs: the login (a persistent cookie, in the engine's
SQLite store) and local storage survive a restart, in folders only the user can read; the web
process runs in the engine's sandbox, and where the sandbox cannot start the console is still
shown."""

import os
import shutil
import sqlite3
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import shell as shell_module  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import descendants, wait_until  # noqa: E402

WITHOUT_SANDBOX = "web processes run WITHOUT the engine's sandbox"


def web_processes(pid):
    found = []
    for child in descendants(pid):
        try:
            with open(f"/proc/{child}/comm") as f:
                if f.read().startswith("WebKitWebProces"):
                    found.append(child)
        except OSError:
            pass
    return found


def namespace(pid, kind):
    return os.readlink(f"/proc/{pid}/ns/{kind}")


def seccomp(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("Seccomp:"):
                return int(line.split()[1])
    return None


def wrapped_shell_dir(case, body):
    """A folder with a `corvane` that runs the real one through the shell text `body`, where
    "$REAL" is the real program; for shells started in an environment of the test's making."""
    folder = tempfile.mkdtemp(dir=case.desktop.home)
    os.chmod(folder, 0o755)
    path = os.path.join(folder, "corvane")
    with open(path, "w") as f:
        f.write(f"#!/bin/sh\nREAL={os.path.join(shell_module.BIN_DIR, 'corvane')}\n"
                f"export REAL\n{body}\n")
    os.chmod(path, 0o755)
    return folder


def start_wrapped(case, folder, **kw):
    saved = shell_module.BIN_DIR
    shell_module.BIN_DIR = folder
    try:
        return case.start_shell(**kw)  # waits for the console page to load and report
    finally:
        shell_module.BIN_DIR = saved


class EngineConfinement(E2ECase):
    def data_folders(self):
        env = self.desktop.env
        return [os.path.join(env["XDG_DATA_HOME"], "corvane"),
                os.path.join(env["XDG_CACHE_HOME"], "corvane")]

    def test_the_login_survives_a_restart_in_folders_of_the_user_alone(self):
        first = self.start_shell()
        mark = len(self.server.reports)
        self.server.run_in_page("document.cookie = 'remember=agent7; max-age=86400; path=/';"
                                "localStorage.setItem('draft', 'hello');"
                                "report('stored', [document.cookie]);")
        self.server.wait_report(lambda r: r.fn == "stored", 10, after=mark, what="the cookie")
        cookies = os.path.join(self.data_folders()[0], "cookies.sqlite")

        def stored_cookie():
            try:
                with sqlite3.connect(f"file:{cookies}?mode=ro", uri=True) as db:
                    return db.execute("SELECT value FROM moz_cookies WHERE name='remember'"
                                      ).fetchall()
            except sqlite3.Error:
                return []
        wait_until(lambda: stored_cookie() == [("agent7",)], 10,
                   "the cookie in the engine's SQLite store")
        first.stop()

        self.start_shell()
        mark = len(self.server.reports)
        self.server.run_in_page("report('kept', [document.cookie])")
        kept = self.server.wait_report(lambda r: r.fn == "kept", 10, after=mark,
                                       what="the cookie after the restart")
        self.assertIn("remember=agent7", kept.args[0])

        opened = []
        for folder in self.data_folders():
            self.assertTrue(os.path.isdir(folder), folder)
            for root, dirs, files in os.walk(folder):
                for name in [root] + [os.path.join(root, f) for f in files]:
                    mode = os.lstat(name).st_mode
                    if stat.S_ISLNK(mode) or stat.S_ISSOCK(mode):
                        continue
                    if stat.S_IMODE(mode) & 0o077:
                        opened.append(f"{stat.S_IMODE(mode):o} {name}")
        self.assertEqual([], opened, "website data that others may read")

    def test_the_web_process_runs_in_the_engines_sandbox(self):
        shell = self.start_shell(extra_env={"CORVANE_LOG": "info"})
        if WITHOUT_SANDBOX in shell.log_tail(100000):
            self.skipTest("the sandbox cannot start on this machine: " + shell.log_tail(400))
        web = wait_until(lambda: web_processes(shell.proc.pid), 10, "the web process")[0]
        # As root, bubblewrap needs no user namespace to make the others, and makes none (see
        # the next case for a user's shell).
        kinds = ["mnt", "pid"] + (["user"] if os.geteuid() != 0 else [])
        for kind in kinds:
            self.assertNotEqual(namespace(shell.proc.pid, kind), namespace(web, kind), kind)
        self.assertEqual(2, seccomp(web), "the web process runs under a seccomp filter")

    def test_a_users_web_process_has_its_own_user_namespace_too(self):
        if os.geteuid() != 0:
            self.skipTest("this user's shell was checked by the case before")
        home = tempfile.mkdtemp(dir="/tmp", prefix="corvane-e2e-nobody-")
        self.addCleanup(shutil.rmtree, home, True)
        os.chown(home, 65534, 65534)
        self.desktop.x(["xhost", "+si:localuser:nobody"])
        folder = wrapped_shell_dir(self, (
            f"exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME={home} "
            f"XDG_DATA_HOME={home}/data XDG_CACHE_HOME={home}/cache XDG_CONFIG_HOME={home}/config "
            f"XDG_CONFIG_DIRS={home}/config-dirs XDG_RUNTIME_DIR={home} CORVANE_LOG=info "
            "\"$REAL\" \"$@\""))
        shell = start_wrapped(self, folder)
        if WITHOUT_SANDBOX in shell.log_tail(100000):
            self.skipTest("the sandbox cannot start on this machine: " + shell.log_tail(400))
        web = wait_until(lambda: web_processes(shell.proc.pid), 10, "the web process")[0]
        for kind in ("user", "mnt", "pid"):
            self.assertNotEqual(namespace(shell.proc.pid, kind), namespace(web, kind), kind)
        self.assertEqual(2, seccomp(web))

    def test_where_the_sandbox_cannot_start_the_console_is_still_shown(self):
        if os.geteuid() != 0 or subprocess.run(
                ["unshare", "--mount", "sh", "-c", "mount --bind /bin/false /usr/bin/bwrap"],
                capture_output=True).returncode != 0:
            self.skipTest("needs root and mount namespaces to hide bubblewrap from one shell")
        # A machine whose bubblewrap fails: it is replaced by /bin/false for this shell only.
        folder = wrapped_shell_dir(self, "exec unshare --mount sh -c "
                                   "'mount --bind /bin/false /usr/bin/bwrap && exec \"$REAL\" "
                                   "\"$@\"' sh \"$@\"")
        shell = start_wrapped(self, folder)
        self.assertIn(WITHOUT_SANDBOX, shell.log_tail(100000))
        self.server.command("setwndtitle,still%20here")
        wait_until(lambda: shell.window.title() == "still here", 5, "a command from the page")

    def test_a_display_the_sandbox_cannot_reach_leaves_the_engine_unsandboxed_not_dead(self):
        # Another X server can remove a display's socket file; the display then answers on its
        # abstract socket only, which a web process in a network namespace of its own cannot
        # reach, and the engine would end the whole program.
        number = self.desktop.env["DISPLAY"].lstrip(":").split(".")[0]
        path = f"/tmp/.X11-unix/X{number}"
        if not os.path.exists(path):
            self.skipTest(f"{path} is gone already")
        os.rename(path, path + ".away")
        self.addCleanup(os.rename, path + ".away", path)
        shell = self.start_shell(extra_env={"CORVANE_LOG": "info"})
        self.assertIn(WITHOUT_SANDBOX + ": the display's socket " + path + " is missing",
                      shell.log_tail(100000))
        self.server.command("setwndtitle,still%20here")
        wait_until(lambda: shell.window.title() == "still here", 5, "a command from the page")


if __name__ == "__main__":
    main()
