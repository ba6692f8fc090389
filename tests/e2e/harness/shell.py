"""The program under test, build/bin/corvane, started on a private desktop."""

import os
import re

from . import procs
from .x11 import Window, windows_of

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__)))))
BIN_DIR = os.environ.get("CORVANE_BIN_DIR", os.path.join(REPO, "build", "bin"))
CONSOLE_HOST = os.environ.get("CORVANE_CONSOLE_HOST", "console.corvane.example")
SUFFIX = "?v=vista&ver=107"
CAPTION = "Corvane customer service system"
# What a sanitizer build writes when it finds a fault; the shell then ends at once.
SANITIZER_REPORT = re.compile(rb"^==\d+==ERROR: \w+Sanitizer|^\S+:\d+:\d+: runtime error: ",
                              re.M)


class Shell:
    def __init__(self, desktop, server, address="/start", extra_env=None, wrapper=()):
        """`address` is the command-line argument: a path of the test server, a full address,
        or None for an empty command line. `wrapper` is a command that runs the shell in the
        end through exec, so that the process is the shell's (unshare, say)."""
        self.wrapper = list(wrapper)
        self.desktop = desktop
        self.server = server
        if address is not None and address.startswith("/"):
            address = server.base + address
        self.address = address
        self.rcviewer_log = os.path.join(desktop.home, f"rcviewer-{id(self)}.log")
        self.output = os.path.join(desktop.home, f"corvane-{id(self)}.log")
        self.env = dict(desktop.env)
        self.env.update({
            # The default console host is reached through the test server acting as proxy.
            "http_proxy": server.base + "/",
            "no_proxy": "127.0.0.1,localhost",
            "CORVANE_RCVIEWER_LOG": self.rcviewer_log,
            "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
        })
        self.env.update(extra_env or {})
        self.proc = None
        self.window = None
        self._sanitizer_checked = False

    def start(self, wait_loaded=True):
        argv = self.wrapper + [os.path.join(BIN_DIR, "corvane")]
        if self.address is not None:
            argv.append(self.address)
        mark = len(self.server.reports)
        with open(self.output, "wb") as out:
            self.proc = procs.spawn(argv, env=self.env, stdout=out, stderr=out)
        self.window = Window(self.desktop, procs.wait_until(
            self._find_window, 30, "the shell's window", interval=0.1))
        if wait_loaded:
            self.server.wait_report(lambda r: r.fn == "loaded", 30, after=mark,
                                    what="the first page to load")
        return self

    def _find_window(self):
        if not procs.alive(self.proc):
            raise AssertionError(f"the shell ended at start: {self.log_tail()}")
        found = windows_of(self.desktop, self.proc.pid)
        return found[0] if found else None

    def stop(self):
        procs.stop(self.proc)
        self._check_no_sanitizer_report()

    def _check_no_sanitizer_report(self):
        """A fault a sanitizer build found fails the test even when nothing else noticed."""
        if self._sanitizer_checked:
            return
        self._sanitizer_checked = True
        try:
            with open(self.output, "rb") as f:
                output = f.read()
        except OSError:
            return
        found = SANITIZER_REPORT.search(output)
        if found:
            report = output[found.start():found.start() + 4000].decode(errors="replace")
            raise AssertionError(f"the shell's sanitizer report:\n{report}")

    def running(self):
        return procs.alive(self.proc)

    def wait_exit(self, timeout=15):
        procs.wait_until(lambda: not self.running(), timeout, "the shell to end")
        return self.proc.wait(5)

    def log_tail(self, n=2000):
        try:
            with open(self.output, "rb") as f:
                return f.read()[-n:].decode(errors="replace")
        except OSError:
            return ""

    def web_processes(self):
        """The engine's web processes that run the shell's pages."""
        return [pid for pid in procs.descendants(self.proc.pid)
                if procs.name_of(pid).startswith("WebKitWebProces")]

    def log_text(self):
        try:
            with open(self.output, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def rcviewer_lines(self):
        try:
            with open(self.rcviewer_log) as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []
