"""Headless Wayland sessions for tests: mutter (GNOME's compositor), sway (wlroots) and KWin,
each with XWayland for X11 clients and a private session bus of its own, and keyboard input
injected the way a real seat delivers it, into whichever native client has the focus.

    with Mutter() as session:          # or Sway(), KWin()
        session.env                    # WAYLAND_DISPLAY, DISPLAY, DBUS_SESSION_BUS_ADDRESS, ...
        session.x(["xprop", "-root"])  # an X11 tool on the session's XWayland
        session.tap_keys("abc")        # letters and digits, through the compositor's seat
        session.chord(["shift", "alt"], "z")

A session object can stand in for harness.desktop.Desktop where a test needs only `env`, `home`
and `x` (harness.shell.Shell, harness.x11.Window). Everything started is stopped by `stop`, and,
like every process of the harness, dies with the test process.

The private bus activates only what a test puts into `services_dir` (D-Bus .service files), so
the machine's own portals and daemons never start behind a test.
"""

import json
import os
import pwd
import shutil
import socket
import subprocess
import sys
import unittest

from . import procs

# sway refuses to run as root; as root the harness runs it as this user (made when missing).
SWAY_USER = "corvanetest"

_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={run}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# Linux input event codes (linux/input-event-codes.h), what compositors take as key codes.
_KEYCODES = {
    "esc": 1, "tab": 15, "return": 28, "space": 57,
    "shift": 42, "ctrl": 29, "alt": 56, "super": 125,
}
_KEYCODES.update({c: code for c, code in zip("1234567890", range(2, 12))})
_KEYCODES.update({c: code for c, code in zip("qwertyuiop", range(16, 26))})
_KEYCODES.update({c: code for c, code in zip("asdfghjkl", range(30, 39))})
_KEYCODES.update({c: code for c, code in zip("zxcvbnm", range(44, 51))})


class SessionCase:
    """A unittest.TestCase mixin: one session of `session_class` and one test page server for
    all cases of the class, skipped where the compositor is not installed."""

    session_class = None

    @classmethod
    def setUpClass(cls):
        from .pageserver import PageServer
        reason = missing(cls.session_class.name)
        if reason:
            raise unittest.SkipTest(reason)
        cls.session = cls.session_class().start()
        cls.addClassCleanup(cls.session.stop)
        cls.server = PageServer()
        cls.addClassCleanup(cls.server.close)

    @classmethod
    def start_shell_on_session(cls, cleanup, **kw):
        """The shell on this session; `cleanup` is the addCleanup that stops it."""
        from .shell import Shell
        shell = Shell(cls.session, cls.server, **kw)
        cleanup(shell.stop)
        try:
            return shell.start()
        except BaseException:
            print(shell.log_tail(), file=sys.stderr)
            raise


def missing(kind):
    """Why a session of `kind` ("mutter", "sway" or "kwin") cannot run here, or None when it
    can."""
    needed = {"mutter": ["mutter", "Xwayland", "dbus-daemon"],
              "sway": ["sway", "Xwayland", "dbus-daemon", "wtype", "xhost"],
              "kwin": ["kwin_wayland", "Xwayland", "dbus-daemon", "xprop"]}[kind]
    absent = [tool for tool in needed if shutil.which(tool) is None]
    return f"not installed: {', '.join(absent)}" if absent else None


class Compositor(procs.Session):
    """What both sessions share: home and runtime directories, the bus, the process list."""

    name = None
    desktop_name = None  # XDG_CURRENT_DESKTOP of the session

    def __init__(self):
        super().__init__(f"corvane-{self.name}-")
        self.runtime = os.path.join(self.home, "run")
        self.services_dir = os.path.join(self.home, "dbus-services")
        self.log_path = os.path.join(self.home, f"{self.name}.log")

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self, timeout=20):
        try:
            self._start(timeout)
        except BaseException:
            print(self.log_tail(), file=sys.stderr)
            self.stop()
            raise
        return self

    def log_tail(self, n=3000):
        try:
            with open(self.log_path, "rb") as f:
                return f.read()[-n:].decode(errors="replace")
        except OSError:
            return ""

    def tap_keys(self, keys):
        """Presses and releases each key in turn: letters, digits or names of _KEYCODES."""
        self._keys([(key, pressed) for key in _key_list(keys) for pressed in (True, False)])

    def chord(self, modifiers, key):
        """Holds the modifiers down, taps the key, releases them in reverse order."""
        down = [(m, True) for m in modifiers]
        up = [(m, False) for m in reversed(modifiers)]
        self._keys(down + [(key, True), (key, False)] + up)

    # -- shared start-up pieces --

    def _base_env(self):
        os.makedirs(self.runtime, mode=0o700)
        os.makedirs(self.services_dir)
        return {
            **procs.passed_on_env(),
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CONFIG_DIRS": self.config_dirs(),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_SESSION_TYPE": "wayland",
            "XDG_CURRENT_DESKTOP": self.desktop_name,
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            "LANG": "C.UTF-8",
        }

    def _start_bus(self, env):
        config = os.path.join(self.home, "bus.conf")
        with open(config, "w") as f:
            f.write(_BUS_CONFIG.format(run=self.runtime, services=self.services_dir))
        proc, address = procs.spawn_bus(env, config)
        self._procs.append(proc)
        return address

    def _wait_socket(self, name, timeout):
        path = os.path.join(self.runtime, name)
        procs.wait_until(lambda: self._alive() and os.path.exists(path), timeout,
                         f"{self.name}'s socket {name}")

    def _alive(self):
        if not procs.alive(self._procs[-1]):
            raise RuntimeError(f"{self.name} ended at start: {self.log_tail()}")
        return True


class Mutter(Compositor):
    """mutter --headless --wayland with one virtual monitor. It owns org.gnome.Mutter.IdleMonitor
    and org.gnome.Mutter.RemoteDesktop on the session bus; keys go in through a RemoteDesktop
    session (no screen cast, so no PipeWire)."""

    name = "mutter"
    desktop_name = "GNOME"

    def __init__(self, size="1280x800"):
        super().__init__()
        self.size = size
        self._bus = None
        self._remote = None

    program = "mutter"

    def _start(self, timeout):
        env = self._base_env()
        self._prepare(env)
        log = open(self.log_path, "wb")
        self._procs.append(procs.spawn(
            [self.program, "--headless", "--wayland", "--virtual-monitor", self.size],
            env=env, stdout=log, stderr=log))
        log.close()
        self._wait_socket("wayland-0", timeout)
        env["WAYLAND_DISPLAY"] = "wayland-0"
        xwayland = procs.wait_until(self._xwayland_argv, timeout, f"{self.program}'s XWayland")
        env["DISPLAY"] = xwayland[1]
        env["XAUTHORITY"] = xwayland[xwayland.index("-auth") + 1]
        self.env = env
        # XWayland answers once it has taken over the sockets the compositor handed it.
        procs.wait_until(lambda: self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                        check=False).count("window id"), timeout,
                         f"{self.program} managing XWayland")
        self._ready(timeout)
        # The seat has no keyboard (so no client gets the focus) until a virtual one exists.
        self._keys([("shift", True), ("shift", False)])

    def _prepare(self, env):
        """What the compositor needs in its environment before it starts."""
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(env)

    def _ready(self, timeout):
        """Waits for what the session offers once the compositor manages XWayland."""
        procs.wait_until(lambda: self._has_name("org.gnome.Mutter.RemoteDesktop"), timeout,
                         "mutter on the session bus")

    def _xwayland_argv(self):
        self._alive()
        for child in _children(self._procs[-1].pid):
            argv = _cmdline(child)
            if argv and os.path.basename(argv[0]) == "Xwayland" and "-auth" in argv:
                return argv
        return None

    def native_focused(self, title, log):
        """True once the native window that logs into `log` has the keyboard focus."""
        return _logged_focus(log)

    def bus(self):
        """A connection of the harness to the session's bus (Gio.DBusConnection)."""
        if self._bus is None:
            from gi.repository import Gio
            self._bus = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return self._bus

    def call(self, name, path, interface, method, args=None, reply=None, timeout_ms=5000):
        """A method call on the session bus; returns the unpacked reply tuple."""
        from gi.repository import Gio
        return self.bus().call_sync(name, path, interface, method, args, reply,
                                    Gio.DBusCallFlags.NONE, timeout_ms, None).unpack()

    def _has_name(self, name):
        from gi.repository import GLib
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)))[0]

    def idle_time(self):
        """mutter's own idle time in milliseconds."""
        return self.call("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                         "org.gnome.Mutter.IdleMonitor", "GetIdletime")[0]

    def _keys(self, events):
        from gi.repository import GLib
        if self._remote is None:
            # The session lives as long as the harness's bus connection.
            self._remote = self.call("org.gnome.Mutter.RemoteDesktop",
                                     "/org/gnome/Mutter/RemoteDesktop",
                                     "org.gnome.Mutter.RemoteDesktop", "CreateSession")[0]
            self.call("org.gnome.Mutter.RemoteDesktop", self._remote,
                      "org.gnome.Mutter.RemoteDesktop.Session", "Start")
        for key, pressed in events:
            self.call("org.gnome.Mutter.RemoteDesktop", self._remote,
                      "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeycode",
                      GLib.Variant("(ub)", (_KEYCODES[key], pressed)))

    def stop(self):
        if self._bus is not None:
            try:
                self._bus.close_sync(None)
            except Exception:
                pass
            self._bus = None
            self._remote = None
        super().stop()


class Sway(Compositor):
    """sway on wlroots' headless backend with the pixman renderer and no input devices. As root
    it runs as SWAY_USER and lets root onto its XWayland. Keys go in through wtype, a virtual
    keyboard that reaches the focused native client. Each call is one wtype run: its keyboard
    joins the seat, uploads a small keymap of its own and leaves again, and the first key after
    that keymap change can be lost, so tap a harmless key first when every key counts."""

    name = "sway"
    desktop_name = "sway"

    def __init__(self, config=""):
        """`config` is added to the sway configuration (e.g. "focus_on_window_activation
        focus")."""
        super().__init__()
        self.config = config
        self._user = None

    def _start(self, timeout):
        self._user = _unprivileged_user()
        env = self._base_env()
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(env)
        env.update({"WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                    "WLR_LIBINPUT_NO_DEVICES": "1"})
        started = os.path.join(self.home, "session-env")
        config = os.path.join(self.home, "sway.conf")
        with open(config, "w") as f:
            f.write("xwayland enable\n" + self.config + "\n")
            # Runs once sway is up, with the session's display names set.
            f.write(f"exec sh -c 'echo \"$WAYLAND_DISPLAY $DISPLAY\" > {started}.new && "
                    f"mv {started}.new {started}'\n")
        if self._user is not None:
            for root, dirs, files in os.walk(self.home):
                for entry in [root] + [os.path.join(root, n) for n in dirs + files]:
                    os.chown(entry, self._user.pw_uid, self._user.pw_gid)
        log = open(self.log_path, "wb")
        self._procs.append(procs.spawn(["sway", "-c", config], env=env, stdout=log, stderr=log,
                                       user=self._user))
        log.close()
        procs.wait_until(lambda: self._alive() and os.path.exists(started), timeout,
                         "sway to start")
        with open(started) as f:
            wayland, display = f.read().split()
        env["WAYLAND_DISPLAY"] = wayland
        env["DISPLAY"] = display
        env["SWAYSOCK"] = procs.wait_until(self._ipc_socket, timeout, "sway's IPC socket")
        self.env = env
        if self._user is not None:
            # sway starts XWayland on this first connection; it admits its own user only.
            procs.wait_until(lambda: self._run_as_user(["xhost", "+si:localuser:root"]) == 0,
                             timeout, "root admitted to sway's XWayland")

    def _ipc_socket(self):
        found = [n for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")]
        return os.path.join(self.runtime, found[0]) if found else None

    def _run_as_user(self, argv):
        done = subprocess.run(argv, env=self.env, user=self._user.pw_uid,
                              group=self._user.pw_gid, extra_groups=[],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=10,
                              preexec_fn=procs.die_with_parent())
        return done.returncode

    def swaymsg(self, *args):
        return self.x(["swaymsg"] + list(args))

    def native_focused(self, title, log):
        """True once sway has focused the native window titled `title` (its seat has no
        keyboard between two wtype runs, so the window itself learns of it only then)."""
        return any(n.get("focused") and n.get("name") == title and n.get("shell") == "xdg_shell"
                   for n in self.tree_nodes())

    def tree_nodes(self):
        """Every node of sway's layout tree (outputs, workspaces, windows), as sway's IPC
        describes them."""
        return list(_nodes(json.loads(self.swaymsg("-t", "get_tree", "-r"))))

    def _keys(self, events):
        argv = ["wtype"]
        for key, pressed in events:
            if key in ("shift", "ctrl", "alt", "super"):
                argv += ["-M" if pressed else "-m", {"super": "logo"}.get(key, key)]
            elif pressed:
                argv += ["-k", _KEYSYMS.get(key, key)]
        self.x(argv)


class KWin(Compositor):
    """kwin_wayland on its virtual backend with one output and XWayland. Keys go in through
    KWin's org_kde_kwin_fake_input protocol (harness.kwin_input), on one connection held for the
    session's life; KWin offers that protocol to any client only with its permission checks off,
    which the harness asks for in KWin's own environment (its clients' is the usual one).

    The installed kwin_wayland carries a file capability (cap_sys_resource); where the bounding
    set lacks it (as in this kind of container) the kernel refuses to exec it. A plain copy of
    the binary has no capability and runs."""

    name = "kwin"
    desktop_name = "KDE"

    def __init__(self, size=(1280, 800)):
        super().__init__()
        self.size = size
        self._input = None
        self._display_files = []

    def _start(self, timeout):
        env = self._base_env()
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(env)
        binary = os.path.join(self.home, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        display, sockets = self._x11_display()
        log = open(self.log_path, "wb")
        self._procs.append(procs.spawn(
            [binary, "--virtual", "--xwayland", "--socket", "wayland-0",
             "--width", str(self.size[0]), "--height", str(self.size[1]),
             "--xwayland-display", display] +
            [arg for sock in sockets for arg in ("--xwayland-fd", str(sock.fileno()))],
            env=dict(env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1"), stdout=log, stderr=log,
            pass_fds=[sock.fileno() for sock in sockets]))
        log.close()
        for sock in sockets:
            sock.close()
        self._wait_socket("wayland-0", timeout)
        env["WAYLAND_DISPLAY"] = "wayland-0"
        env["DISPLAY"] = display
        self.env = env
        procs.wait_until(lambda: self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                        check=False).count("window id"), timeout,
                         "KWin managing XWayland")
        from .kwin_input import FakeInput
        self._input = FakeInput(env)

    def _x11_display(self):
        """A free X display taken the way X servers take one (its lock file made exclusively),
        with its listening sockets. Left to itself, KWin 5.27 can pick a display an X server
        starting at the same moment also takes, and removes that server's socket file. Files
        left by others are never touched, stale or not: removing them races with a server
        that is taking them over at that moment."""
        # High numbers: wlroots' XWayland (sway) only looks at the first 33.
        for number in range(100, 400):
            lock = f"/tmp/.X{number}-lock"
            path = f"/tmp/.X11-unix/X{number}"
            if os.path.exists(path):
                continue
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            sockets = []
            try:
                for address in ("\0" + path, path):
                    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    sockets.append(sock)
                    sock.bind(address)
                    sock.listen(16)
                os.chmod(path, 0o777)  # as X servers leave it: any local user may connect
            except OSError:
                for sock in sockets:
                    sock.close()
                os.unlink(lock)
                continue
            self._display_files = [lock, path]
            return f":{number}", sockets
        raise RuntimeError("no free X display number")

    def native_focused(self, title, log):
        """True once the native window that logs into `log` has the keyboard focus."""
        return _logged_focus(log)

    def interfaces(self):
        """The Wayland interfaces KWin announced to the harness's connection."""
        return {interface for _, interface, _ in self._input.globals}

    def _keys(self, events):
        for key, pressed in events:
            self._input.key(_KEYCODES[key], pressed)
        self._input.sync()

    def stop(self):
        if self._input is not None:
            self._input.close()
            self._input = None
        super().stop()
        for path in self._display_files:
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
        self._display_files = []


_KEYSYMS = {"esc": "Escape", "tab": "Tab", "return": "Return", "space": "space"}


def _key_list(keys):
    return list(keys) if isinstance(keys, str) else keys


def _unprivileged_user():
    """The account sway runs under: None to run it as the current (non-root) user."""
    if os.geteuid() != 0:
        return None
    def account():
        try:
            return pwd.getpwnam(SWAY_USER)
        except KeyError:
            return None
    if account() is None:
        # Test files start in parallel: another one may be making the account right now, so
        # a failed useradd only counts when the account still does not appear.
        done = subprocess.run(["useradd", "-m", SWAY_USER], capture_output=True, text=True)
        procs.wait_until(account, 10, f"the account {SWAY_USER} ({done.stderr.strip()})")
    return account()


def _children(pid):
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return found


def _cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [a.decode(errors="replace") for a in f.read().split(b"\0") if a]
    except OSError:
        return []


def open_native_window(session, title, log):
    """A native Wayland window on `session` (GTK with the Wayland backend) that logs "focus" and
    every key it receives into `log`; returns its process, focused, for procs.stop."""
    tool = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools",
                        "wayland_window.py")
    proc = procs.spawn(["/usr/bin/python3", tool, title, log], env=session.env)

    def focused():
        if not procs.alive(proc):
            raise RuntimeError("the native window ended at start")
        return session.native_focused(title, log)
    procs.wait_until(focused, 15, f"the native window {title!r} focused")
    return proc


def _nodes(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from _nodes(child)


def _logged_focus(log):
    try:
        with open(log) as f:
            return "focus" in f.read().split()
    except FileNotFoundError:
        return False


def keys_received(log):
    """The names of the keys a native window logged, in order."""
    try:
        with open(log) as f:
            return [line.split()[1].lower() for line in f if line.startswith("press ")]
    except FileNotFoundError:
        return []



if __name__ == "__main__":
    # From tests/e2e: python3 -m harness.wayland mutter|sway|kwin [COMMAND ...] runs COMMAND (or a
    # shell) inside a fresh session and stops the session when it ends.
    kinds = {"mutter": Mutter, "sway": Sway, "kwin": KWin}
    if len(sys.argv) < 2 or sys.argv[1] not in kinds:
        sys.exit("usage: python3 -m harness.wayland mutter|sway|kwin [COMMAND ...]")
    with kinds[sys.argv[1]]() as session:
        command = sys.argv[2:] or [os.environ.get("SHELL", "/bin/sh")]
        sys.exit(subprocess.run(command, env=dict(os.environ, **session.env)).returncode)
