"""What a test can see of a window from outside: X11 properties, geometry, the window manager's
view of it, and input injected through XTEST."""

import re

from .tray import argb_kind


class Window:
    def __init__(self, desktop, xid):
        self.desktop = desktop
        self.xid = int(xid, 0) if isinstance(xid, str) else xid

    def __repr__(self):
        return f"window 0x{self.xid:x}"

    def _prop(self, name, fmt=None):
        argv = ["xprop", "-id", str(self.xid), "-notype"]
        if fmt:
            argv += [fmt]
        return self.desktop.x(argv + [name], check=False)

    def title(self):
        return self.desktop.x(["xdotool", "getwindowname", str(self.xid)],
                              check=False).rstrip("\n")

    def net_wm_name(self):
        """_NET_WM_NAME decoded from its UTF-8 bytes (xprop's text form escapes non-ASCII)."""
        out = self.desktop.x(["xprop", "-id", str(self.xid), "-f", "_NET_WM_NAME", "8x",
                              "_NET_WM_NAME"], check=False)
        if "=" not in out:
            return None
        return bytes(int(b, 16) for b in re.findall(r"0x[0-9a-f]+", out.split("=", 1)[1])
                     ).decode("utf-8", "replace")

    def net_wm_state(self):
        out = self._prop("_NET_WM_STATE")
        return set(re.findall(r"_NET_WM_STATE_\w+", out))

    def demands_attention(self):
        return "_NET_WM_STATE_DEMANDS_ATTENTION" in self.net_wm_state()

    def wm_state(self):
        """"Normal", "Iconic" or "Withdrawn" (hidden), from the ICCCM WM_STATE property."""
        out = self._prop("WM_STATE")
        m = re.search(r"window state: (\w+)", out)
        return m.group(1) if m else "Withdrawn"

    def viewable(self):
        out = self.desktop.x(["xwininfo", "-id", str(self.xid)], check=False)
        return "IsViewable" in out

    def client_geometry(self):
        """(x, y, width, height) of the client area in root coordinates."""
        out = self.desktop.x(["xwininfo", "-id", str(self.xid)])
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width"),
                get("Height"))

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame."""
        out = self._prop("_NET_FRAME_EXTENTS")
        nums = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[-1])] if "=" in out else []
        return tuple(nums) if len(nums) == 4 else (0, 0, 0, 0)

    def outer_size(self):
        _, _, w, h = self.client_geometry()
        left, right, top, bottom = self.frame_extents()
        return (w + left + right, h + top + bottom)

    def icon_kind(self):
        """"gray", "colour" or "blank" for the largest image of _NET_WM_ICON, None without one."""
        out = self._prop("_NET_WM_ICON", "32c")
        if "=" not in out:
            return None
        nums = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[1])]
        best, i = None, 0
        while i + 2 <= len(nums):
            w, h = nums[i], nums[i + 1]
            if w <= 0 or h <= 0:
                break
            pixels = nums[i + 2:i + 2 + w * h]
            if best is None or w * h > len(best):
                best = pixels
            i += 2 + w * h
        if not best:
            return None
        data = b"".join(p.to_bytes(4, "big") for p in best)
        return argb_kind(data, big_endian=True)

    def is_active(self):
        return active_window(self.desktop) == self.xid

    def activate(self):
        self.desktop.x(["xdotool", "windowactivate", "--sync", str(self.xid)], check=False,
                       timeout=10)

    def size_hints(self):
        return self._prop("WM_NORMAL_HINTS")


def active_window(desktop):
    out = desktop.x(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
    m = re.search(r"window id # (0x[0-9a-f]+)", out)
    return int(m.group(1), 16) if m else 0


def managed_windows(desktop):
    out = desktop.x(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
    return [int(x, 16) for x in re.findall(r"0x[0-9a-f]+", out)]


def stacking(desktop):
    """The managed windows from bottom to top, as the window manager stacks them."""
    out = desktop.x(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
    return [int(x, 16) for x in re.findall(r"0x[0-9a-f]+", out)]


def window_pid(desktop, xid):
    out = desktop.x(["xprop", "-id", str(xid), "_NET_WM_PID"], check=False)
    m = re.search(r"= (\d+)", out)
    return int(m.group(1)) if m else None


def windows_of(desktop, pid):
    """The managed top-level windows of a process, as the window manager lists them."""
    return [xid for xid in managed_windows(desktop) if window_pid(desktop, xid) == pid]


def keys(desktop, *steps):
    """Injects keys: each step is an xdotool argument list such as ("keydown", "shift")."""
    argv = ["xdotool"]
    for step in steps:
        argv += list(step) + ["sleep", "0.05"]
    desktop.x(argv)


def chord(desktop, first, second, letter):
    """Presses two modifiers in the given order, then the letter, and lets go in reverse."""
    keys(desktop, ("keydown", first), ("keydown", second), ("key", letter),
         ("keyup", second), ("keyup", first))
