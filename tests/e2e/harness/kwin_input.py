"""Keys into KWin's seat through its org_kde_kwin_fake_input Wayland protocol, spoken on the wire
by hand (a few requests; no Wayland binding for Python in Debian). KWin treats these keys as
input from a device of the seat: they reach the focused client and count as activity for its
idle protocols, which XTEST input does not."""

import os
import socket
import struct

_FAKE_INPUT = "org_kde_kwin_fake_input"
_KEYBOARD_KEY = 10  # the request's opcode; the protocol has it since version 4


class FakeInput:
    """One Wayland connection holding an authenticated fake input device. Keep it open while
    keys are typed: when it closes, KWin removes the device (and releases what it held)."""

    def __init__(self, env, timeout=5):
        path = os.path.join(env["XDG_RUNTIME_DIR"], env["WAYLAND_DISPLAY"])
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.settimeout(timeout)
        self._sock.connect(path)
        self._buffer = b""
        self._next_id = 2  # 1 is wl_display
        registry = self._new_id()
        self._send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        self.globals = self._roundtrip(registry)  # (name, interface, version) of each global
        found = [(name, version) for name, interface, version in self.globals
                 if interface == _FAKE_INPUT]
        if not found or found[0][1] < 4:
            self.close()
            raise RuntimeError(f"KWin offers no {_FAKE_INPUT} of version 4: {found}")
        self._device = self._new_id()
        name, _ = found[0]
        self._send(registry, 0, struct.pack("<I", name) + _string(_FAKE_INPUT) +
                   struct.pack("<II", 4, self._device))  # wl_registry.bind
        self._send(self._device, 0, _string("corvane tests") + _string("typing keys"))
        self._roundtrip(None)

    def key(self, code, pressed):
        """A Linux input event code pressed or released."""
        self._send(self._device, _KEYBOARD_KEY, struct.pack("<II", code, 1 if pressed else 0))

    def sync(self):
        """Returns once KWin has handled every request sent so far."""
        self._roundtrip(None)

    def close(self):
        if self._sock is not None:
            self._sock.close()
            self._sock = None

    def _new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def _send(self, obj, opcode, payload):
        self._sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

    def _roundtrip(self, registry):
        """Sends wl_display.sync and reads until its callback is done; returns the globals the
        registry announced meanwhile."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("<I", callback))
        announced = []
        while True:
            obj, opcode, payload = self._read_message()
            if obj == callback:
                return announced
            if obj == 1 and opcode == 0:  # wl_display.error
                message = payload[12:].split(b"\0")[0].decode(errors="replace")
                raise RuntimeError(f"Wayland error: {message}")
            if obj == registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("<II", payload)
                interface = payload[8:8 + length - 1].decode()
                version = struct.unpack_from("<I", payload, 8 + _padded(length))[0]
                announced.append((name, interface, version))

    def _read_message(self):
        while True:
            if len(self._buffer) >= 8:
                obj, word = struct.unpack_from("<II", self._buffer)
                size = word >> 16
                if len(self._buffer) >= size:
                    payload = self._buffer[8:size]
                    self._buffer = self._buffer[size:]
                    return obj, word & 0xFFFF, payload
            chunk = self._sock.recv(65536)
            if not chunk:
                raise RuntimeError("KWin closed the Wayland connection")
            self._buffer += chunk


def _padded(length):
    return (length + 3) & ~3


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (_padded(len(data)) - len(data))
