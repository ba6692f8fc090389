"""A sound server for one desktop: PulseAudio with a null sink as the only output, found by
programs of that desktop at its usual place ($XDG_RUNTIME_DIR/pulse/native), and recordings of
what reached that sink, taken from its monitor."""

import array
import math
import os
import shutil
import signal
import subprocess

from . import procs

SINK = "corvane_e2e"


def available():
    return all(shutil.which(tool) for tool in ("pulseaudio", "parec", "pactl"))


class NullSink:
    def __init__(self, desktop):
        self.desktop = desktop
        self.env = dict(desktop.env)
        socket_dir = os.path.join(self.env["XDG_RUNTIME_DIR"], "pulse")
        os.makedirs(socket_dir, mode=0o700, exist_ok=True)
        self.log = os.path.join(desktop.home, "pulseaudio.log")
        with open(self.log, "wb") as out:
            self.proc = procs.spawn(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "-L", "module-native-protocol-unix auth-anonymous=1 socket="
                       + os.path.join(socket_dir, "native"),
                 "-L", f"module-null-sink sink_name={SINK}"],
                env=self.env, stdout=out, stderr=out)
        procs.wait_until(self._ready, 10, "the sound server")

    def _ready(self):
        if not procs.alive(self.proc):
            with open(self.log, errors="replace") as f:
                raise AssertionError("the sound server ended: " + f.read()[-1000:])
        out = procs.run(["pactl", "info"], self.env, check=False)
        return f"Default Sink: {SINK}" in out

    def stop(self):
        procs.stop(self.proc)

    def start_recording(self, rate=8000):
        """Records the sink's monitor until `stop_recording`: 16-bit mono at `rate`."""
        self._rate = rate
        return subprocess.Popen(
            ["parec", "-d", SINK + ".monitor", "--format=s16le", f"--rate={rate}",
             "--channels=1", "--latency-msec=50"],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            start_new_session=True)

    def stop_recording(self, recorder):
        """The RMS of what was recorded, as a fraction of full scale, and its length in s."""
        # On an interrupt it writes what it holds; a termination loses it.
        recorder.send_signal(signal.SIGINT)
        data, _ = recorder.communicate(timeout=5)
        samples = array.array("h")
        samples.frombytes(data[:len(data) - len(data) % 2])
        if not samples:
            return 0.0, 0.0
        rms = math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768
        return rms, len(samples) / self._rate
