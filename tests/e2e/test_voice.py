"""The console's voice calls: its pages get the microphone (here a sine source of a private
sound server) without a prompt, another origin never does; a call between two peer
connections of one console page carries the microphone's sound, where the engine has WebRTC."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import audio, procs  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402

# Opens the microphone and reports the outcome: the track's kind and state, or the error.
GET_MICROPHONE = (
    "navigator.mediaDevices.getUserMedia({audio:true}).then(function(s){"
    "window.microphone=s;var t=s.getAudioTracks()[0];"
    "report('microphone',[t?t.kind:'',t?t.readyState:'',t?!t.muted:false])},"
    "function(e){report('microphone',[e.name])});")

# Sends the microphone's track from one peer connection to another in the same page and
# reports the bytes the receiving side counted after a while.
LOOPBACK = """
var a = new RTCPeerConnection(), b = new RTCPeerConnection();
a.onicecandidate = function(e) { if (e.candidate) b.addIceCandidate(e.candidate); };
b.onicecandidate = function(e) { if (e.candidate) a.addIceCandidate(e.candidate); };
window.microphone.getTracks().forEach(function(t) { a.addTrack(t, window.microphone); });
a.createOffer().then(function(o) { return a.setLocalDescription(o); })
 .then(function() { return b.setRemoteDescription(a.localDescription); })
 .then(function() { return b.createAnswer(); })
 .then(function(o) { return b.setLocalDescription(o); })
 .then(function() { return a.setRemoteDescription(b.localDescription); })
 .then(function() {
   setTimeout(function() {
     b.getStats().then(function(stats) {
       var received = 0;
       stats.forEach(function(s) {
         if (s.type == 'inbound-rtp' && s.kind == 'audio') received += s.bytesReceived;
       });
       report('loopback', [received]);
     });
   }, 3000);
 }, function(e) { report('loopback', [String(e)]); });
"""


class Voice(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not audio.available():
            raise unittest.SkipTest("no PulseAudio tools on this machine")
        cls.sink = audio.NullSink(cls.desktop)
        cls.addClassCleanup(cls.sink.stop)
        # A microphone that always hears a tone.
        procs.run(["pactl", "load-module", "module-sine-source", "source_name=corvane_mic",
                   "frequency=440"], cls.sink.env)
        procs.run(["pactl", "set-default-source", "corvane_mic"], cls.sink.env)
        cls.shell = cls.start_class_shell("/features.html", extra_env={"CORVANE_LOG": "debug"})

    def setUp(self):
        super().setUp()
        if self.server.ping().split("?")[0] != self.server.base + "/features.html":
            self.server.navigate(self.server.base + "/features.html")

    def microphone(self):
        mark = len(self.server.reports)
        self.server.run_in_page(GET_MICROPHONE)
        return self.server.wait_report(lambda r: r.fn == "microphone", 15, after=mark,
                                       what="the answer about the microphone").args

    def in_page(self, expression):
        mark = len(self.server.reports)
        self.server.run_in_page("report('value', [%s]);" % expression)
        return self.server.wait_report(lambda r: r.fn == "value", 10, after=mark).args[0]

    def test_the_console_gets_a_live_microphone_without_a_prompt(self):
        self.assertEqual(["audio", "live", True], self.microphone())
        self.assertEqual("granted", self.permission_state())

    def test_a_loopback_call_carries_the_microphone(self):
        self.assertEqual(["audio", "live", True], self.microphone())
        if self.in_page("typeof RTCPeerConnection") == "undefined":
            self.skipTest("this engine build has no WebRTC peer connections "
                          "(RTCPeerConnection is undefined with enable-webrtc on)")
        mark = len(self.server.reports)
        self.server.run_in_page(LOOPBACK)
        received = self.server.wait_report(lambda r: r.fn == "loopback", 20, after=mark,
                                           what="the loopback call's stats").args[0]
        self.assertIsInstance(received, int, received)
        self.assertGreater(received, 0, "no bytes received")

    def permission_state(self):
        mark = len(self.server.reports)
        self.server.run_in_page("navigator.permissions.query({name:'microphone'})"
                                ".then(function(s){report('state',[s.state])});")
        return self.server.wait_report(lambda r: r.fn == "state", 10, after=mark).args[0]

    def test_another_origin_never_gets_the_microphone(self):
        foreign = self.server.base.replace("127.0.0.1", "localhost")
        self.server.navigate(foreign + "/features.html")
        self.assertEqual(["NotAllowedError"], self.microphone())
        self.assertIn(f"microphone permission was refused to {foreign}", self.shell.log_text())
        self.assertNotEqual("granted", self.permission_state())


if __name__ == "__main__":
    main()
