"""Headless gnome-shell with the AppIndicator extension, the tray of stock Ubuntu and many GNOME
desktops: the Mutter session of harness.wayland with gnome-shell in mutter's place.

gnome-shell wants a system bus (logind, accounts, polkit): it gets an empty stand-in of its own
and runs without those services. Its settings are a key file in the session's home, so the
extension is enabled there before start, and a probe extension of the test's own turns on
gnome-shell's unsafe mode, so that org.gnome.Shell.Eval answers and the panel can be asked what
it draws.
"""

import json
import os
import shutil

from . import procs
from .wayland import Mutter, _BUS_CONFIG

APPINDICATOR_UUIDS = ("ubuntu-appindicators@ubuntu.com", "appindicatorsupport@rgcjonas.gmail.com")
EXTENSIONS_DIR = "/usr/share/gnome-shell/extensions"
PROBE_UUID = "corvane-probe@tests.corvane"

_PROBE_JS = """
function init() {
    return {
        enable() { global.context.unsafe_mode = true; },
        disable() {},
    };
}
"""


def appindicator_uuid():
    return next((u for u in APPINDICATOR_UUIDS
                 if os.path.isdir(os.path.join(EXTENSIONS_DIR, u))), None)


def missing():
    """Why headless gnome-shell with the extension cannot run here, or None."""
    absent = [tool for tool in ("gnome-shell", "Xwayland", "dbus-daemon", "gsettings")
              if shutil.which(tool) is None]
    if absent:
        return f"not installed: {', '.join(absent)}"
    if appindicator_uuid() is None:
        return "not installed: gnome-shell-extension-appindicator"
    return None


class GnomeShell(Mutter):
    name = "gnome-shell"
    desktop_name = "GNOME"

    program = "gnome-shell"

    def _prepare(self, env):
        env["GSETTINGS_BACKEND"] = "keyfile"
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(env)
        env["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_system_bus(env)
        self._enable_extensions(env)

    def _ready(self, timeout):
        procs.wait_until(lambda: self._has_name("org.kde.StatusNotifierWatcher"), timeout,
                         "the AppIndicator extension's watcher")
        procs.wait_until(self._unsafe, timeout, "gnome-shell's unsafe mode")

    def _start_system_bus(self, env):
        run = os.path.join(self.home, "system-bus")
        os.makedirs(run)
        config = os.path.join(self.home, "system-bus.conf")
        with open(config, "w") as f:
            f.write(_BUS_CONFIG.format(run=run, services=self.services_dir)
                    .replace("<type>session</type>", "<type>system</type>"))
        proc, address = procs.spawn_bus(env, config)
        self._procs.append(proc)
        return address

    def _enable_extensions(self, env):
        probe = os.path.join(env["XDG_DATA_HOME"], "gnome-shell", "extensions", PROBE_UUID)
        os.makedirs(probe)
        with open(os.path.join(probe, "extension.js"), "w") as f:
            f.write(_PROBE_JS)
        with open(os.path.join(probe, "metadata.json"), "w") as f:
            json.dump({"uuid": PROBE_UUID, "name": "Corvane test probe",
                       "description": "Turns on unsafe mode for the tests",
                       "shell-version": ["43", "44", "45", "46"]}, f)
        uuids = [appindicator_uuid(), PROBE_UUID]
        for key, value in (("enabled-extensions", repr(uuids)),
                           ("disable-user-extensions", "false")):
            procs.run(["gsettings", "set", "org.gnome.shell", key, value], env=env)

    def _unsafe(self):
        try:
            return self.eval("true") == "true"
        except Exception:
            return False

    def eval(self, script):
        """Runs JavaScript in gnome-shell (unsafe mode); its result as JSON text, or raises."""
        from gi.repository import GLib
        ok, result = self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                               GLib.Variant("(s)", (script,)))
        if not ok:
            raise RuntimeError(f"gnome-shell could not run the script: {result}")
        return result
