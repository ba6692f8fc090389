"""Processes the end-to-end tests start, and the guarantee that none of them outlives a test.

Every process runs in a session of its own (so its whole group can be signalled) and asks the
kernel to kill it when the test process dies, so a test killed from outside leaves nothing behind.
The kernel ties a child to the thread that started it: start them from the main thread only.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)
_started = []


def die_with_parent():
    """A preexec_fn for subprocess: the child gets SIGKILL when this process ends."""
    parent = os.getpid()

    def tie():
        _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
        # A parent that died before the call above sends nothing: the child is an orphan already.
        if os.getppid() != parent:
            os._exit(127)
    return tie


# The sanitizer builds' settings (halt on the first report, with its stack; the leak check's
# suppressions; GLib's slices from malloc, so that the leak check sees them) hold in the private
# sessions too, whose environments are built afresh.
_PASSED_ON = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "G_SLICE")


def passed_on_env():
    """The variables of the test's own environment that every private session keeps."""
    return {name: os.environ[name] for name in _PASSED_ON if name in os.environ}


def spawn(argv, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(),
          stdin=subprocess.DEVNULL, user=None):
    """`user` (a pwd entry) runs the process under that account instead of ours."""
    ids = {} if user is None else {"user": user.pw_uid, "group": user.pw_gid, "extra_groups": []}
    proc = subprocess.Popen(argv, env=env, stdin=stdin, stdout=stdout, stderr=stderr,
                            pass_fds=pass_fds, start_new_session=True,
                            preexec_fn=die_with_parent(), **ids)
    _started.append(proc)
    return proc


# A session bus that starts no service by itself, the same as the private desktop's of the
# scripts (see the file).
QUIET_BUS_CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "scripts", "quiet-session-bus.conf")


def spawn_quiet_bus(env):
    """A session bus of QUIET_BUS_CONFIG; (process, address)."""
    return spawn_bus(env, QUIET_BUS_CONFIG)


def spawn_bus(env, config=None):
    """A D-Bus session bus (the standard session configuration, or the file `config`); returns
    the process and the address it listens on."""
    argv = ["dbus-daemon", f"--config-file={config}" if config else "--session", "--nofork",
            "--nopidfile", "--print-address=1"]
    proc = spawn(argv, env=env, stdout=subprocess.PIPE)
    address = proc.stdout.readline().decode().strip()
    proc.stdout.close()  # it prints nothing more
    if not address:
        stop(proc)
        raise RuntimeError("dbus-daemon did not start")
    return proc, address


def stop(proc, grace=3.0):
    """Ends a process and everything in its process group, politely first."""
    if proc is None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 5.0)):
        try:
            os.killpg(proc.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass
        try:
            proc.wait(timeout=wait)
            break
        except subprocess.TimeoutExpired:
            continue
    # The group may hold children that outlive the leader (the engine's helper processes).
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    if proc in _started:
        _started.remove(proc)


def stop_all():
    for proc in reversed(list(_started)):
        stop(proc, grace=1.0)


def alive(proc):
    """True while the process runs (a zombie not yet reaped counts as ended)."""
    if proc.poll() is not None:
        return False
    try:
        with open(f"/proc/{proc.pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except OSError:
        return False


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls `predicate` until it returns something true; fails the test after `timeout` s.
    `what` names what is awaited (a function giving that text shows the state at the end)."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            what = what() if callable(what) else what
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def holds_for(predicate, duration, what, interval=0.05):
    """Fails the test as soon as `predicate` turns false within `duration` s."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not predicate():
            raise AssertionError(f"{what} stopped holding")
        time.sleep(interval)


def run(argv, env, timeout=10, check=True):
    """Runs a short command-line tool and returns its standard output as text."""
    done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout, preexec_fn=die_with_parent())
    if check and done.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def descendants(pid):
    """The processes below `pid`, from the kernel's parent links."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


class Session:
    """A private session: a home folder of its own and the processes started for it, which
    stop() ends newest first before it removes the home."""

    def __init__(self, prefix):
        self.home = tempfile.mkdtemp(prefix=prefix)
        self.env = None
        self._procs = []

    def config_dirs(self):
        """A private XDG_CONFIG_DIRS: the machine's /etc/xdg as the desktop's programs know it
        (the window manager's, the notification daemon's settings), without the shell's own
        folder, so that a machine's /etc/xdg/corvane/corvane.conf changes no test."""
        folder = os.path.join(self.home, "config-dirs")
        if not os.path.isdir(folder):
            os.makedirs(folder)
            system = "/etc/xdg"
            for name in sorted(os.listdir(system)) if os.path.isdir(system) else []:
                if name != "corvane":
                    os.symlink(os.path.join(system, name), os.path.join(folder, name))
        return folder

    def stop(self):
        for proc in reversed(self._procs):
            stop(proc, grace=2.0)
        self._procs = []
        shutil.rmtree(self.home, ignore_errors=True)

    def x(self, argv, check=True, timeout=10):
        """Runs a command-line tool in the session (X and D-Bus tools reach its display and bus)
        and returns its output."""
        return run(argv, self.env, timeout=timeout, check=check)
