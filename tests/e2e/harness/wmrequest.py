"""Requests to the window manager that xdotool cannot make: the EWMH client messages a pager or
a title bar sends (maximize, close), sent through libX11 with ctypes."""

import ctypes

_x = ctypes.CDLL("libX11.so.6")
_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = ctypes.c_ulong
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XInternAtom.restype = ctypes.c_ulong
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                          ctypes.c_void_p]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_NOTIFY_AND_REDIRECT = (1 << 19) | (1 << 20)


def send(display_name, window, message, *data):
    """Sends an EWMH client message about `window` to the root window, as pagers do. Names in
    `data` are interned as atoms."""
    dpy = _x.XOpenDisplay(display_name.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        atom = lambda name: _x.XInternAtom(dpy, name.encode(), 0)
        ev = _Event()
        ev.xclient.type = _CLIENT_MESSAGE
        ev.xclient.send_event = 1
        ev.xclient.window = window
        ev.xclient.message_type = atom(message)
        ev.xclient.format = 32
        for i, value in enumerate(data):
            ev.xclient.data[i] = atom(value) if isinstance(value, str) else value
        _x.XSendEvent(dpy, _x.XDefaultRootWindow(dpy), 0, _SUBSTRUCTURE_NOTIFY_AND_REDIRECT,
                      ctypes.byref(ev))
        _x.XFlush(dpy)
    finally:
        _x.XCloseDisplay(dpy)


def maximize(desktop, window):
    send(desktop.env["DISPLAY"], window.xid, "_NET_WM_STATE", 1,
         "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", 1)


def close(desktop, window):
    """What the title bar's close button does: the window manager asks the window to close."""
    send(desktop.env["DISPLAY"], window.xid, "_NET_CLOSE_WINDOW", 0, 1)
