"""A private desktop for one test file: X display, window manager, session bus, notification
daemon and a tray. Hot keys and the tray watcher are desktop-wide, so files that run in parallel
each get their own."""

import html
import json
import os

from . import procs


class Desktop(procs.Session):
    # The EWMH window managers the tests can run under, each with how to start it.
    WINDOW_MANAGERS = {
        "openbox": ["openbox", "--sm-disable"],
        "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
        "mutter": ["mutter", "--x11", "--sm-disable"],
    }

    def __init__(self, tray="sni", wm="openbox", xvfb_args=()):
        """`tray` is "sni" (a StatusNotifierWatcher and host), "sni-drop" (the same host
        listing none of the items, as one that cannot draw them), "xembed" (trayer) or None;
        `wm` one of WINDOW_MANAGERS; `xvfb_args` are added to the X server's arguments."""
        self.xvfb_args = list(xvfb_args)
        self.tray_kind = tray
        self.wm = wm
        self.tray = None
        super().__init__("corvane-e2e-")

    # -- start and stop --

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        env = self._private_env()
        env["DISPLAY"] = self._start_x(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(env)
        self.env = env
        self._procs.append(procs.spawn(self.WINDOW_MANAGERS[self.wm], env=env))
        procs.wait_until(self._wm_running, 10, "the window manager")
        self._procs.append(procs.spawn(["dunst"], env=env))
        procs.wait_until(self._dunst_running, 10, "the notification daemon")
        if self.tray_kind in ("sni", "sni-drop"):
            from .tray import StatusNotifierHost
            self.tray = StatusNotifierHost(env["DBUS_SESSION_BUS_ADDRESS"],
                                           drops_items=self.tray_kind == "sni-drop")
        elif self.tray_kind == "xembed":
            self._procs.append(procs.spawn(
                ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                 "--height", "24", "--SetDockType", "true", "--expand", "false"], env=env))
            procs.wait_until(self._tray_window, 10, "the XEmbed tray")

    def _private_env(self):
        """The environment of a session of its own: a home, runtime and settings (the user's and
        the system's) of this desktop only."""
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700)
        return {
            **procs.passed_on_env(),
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CONFIG_DIRS": self.config_dirs(),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            "LANG": "en_US.UTF-8",
        }

    def _start_x(self, env):
        read_fd, write_fd = os.pipe()
        proc = procs.spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                            "-nolisten", "tcp", "-noreset"] + self.xvfb_args, env=env,
                           pass_fds=(write_fd,))
        self._procs.append(proc)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()  # Xvfb writes the number once it accepts clients
        if not number:
            raise RuntimeError("Xvfb did not start")
        return ":" + number

    def _start_bus(self, env):
        proc, address = procs.spawn_quiet_bus(env)
        self._procs.append(proc)
        self.bus_proc = proc  # for tests of a bus that goes away
        return address

    def _wm_running(self):
        out = self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def _dunst_running(self):
        return self.x(["dunstctl", "is-paused"], check=False).strip() in ("true", "false")

    def _tray_window(self):
        out = self.x(["xdotool", "search", "--classname", "^panel$"], check=False).split()
        return out[0] if out else None

    def stop(self):
        if self.tray is not None:
            self.tray.close()
            self.tray = None
        super().stop()

    # -- tools on this desktop --

    def notifications(self):
        """Every notification the daemon got so far, oldest first, as (summary, body) pairs, the
        body as the daemon shows it (it takes markup). Shown ones are closed first so that they
        move into the daemon's history."""
        self.x(["dunstctl", "close-all"])
        history = json.loads(self.x(["dunstctl", "history"]))
        items = history["data"][0] if history.get("data") else []
        found = [(n["summary"]["data"], n["body"]["data"], n["id"]["data"]) for n in items]
        return [(summary, html.unescape(body))
                for summary, body, _ in sorted(found, key=lambda n: n[2])]

    def xembed_tray_window(self):
        return self._tray_window()
