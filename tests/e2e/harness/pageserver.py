"""The test pages' web server on 127.0.0.1.

It serves the files of tests/e2e/pages (query strings ignored) and a ring tone (/tone.wav),
records every request it gets, collects what the pages report back (POST /report) and hands the
pages scripts to run (the pages long-poll GET /poll), which is how a test makes the page issue "[CMD]" navigations the way the
console does. It is also the browser's HTTP proxy, so a request for the default console host
arrives here too and is recorded with its full address, without any network."""

import http.server
import io
import json
import math
import mimetypes
import os
import threading
import time
import urllib.parse
import wave

PAGES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "pages")


def _tone(seconds=0.6, hz=440, rate=44100):
    """A ring tone: a sine at half of full scale, 16-bit mono WAV."""
    frames = bytearray()
    for i in range(int(seconds * rate)):
        frames += int(16383 * math.sin(2 * math.pi * hz * i / rate)).to_bytes(2, "little",
                                                                             signed=True)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    return out.getvalue()


class Request:
    def __init__(self, method, target, host, headers=None):
        self.headers = headers or {}
        self.method = method
        self.target = target  # as sent: a path, or a full address when it came as a proxy
        self.host = host
        self.time = time.monotonic()

    def __repr__(self):
        return f"{self.method} {self.target}"


class Report:
    def __init__(self, fn, args, href, seq):
        self.fn = fn
        self.args = args
        self.href = href
        self.seq = seq
        self.time = time.monotonic()

    def __repr__(self):
        shown = [a if not isinstance(a, str) or len(a) < 60 else a[:57] + "..." for a in self.args]
        return f"{self.fn}{tuple(shown)} at {self.href}"


class PageServer:
    def __init__(self):
        self._cond = threading.Condition()
        self.requests = []
        self.reports = []
        self._scripts = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                server._serve(self)

            def do_POST(self):
                server._serve(self)

        class Server(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                pass  # a page that went away mid-request; nothing to learn from it

        self._server_class = Server
        self._handler = Handler
        self.port = 0
        self._listen()
        self.base = f"http://127.0.0.1:{self.port}"

    def _listen(self):
        self._httpd = self._server_class(("127.0.0.1", self.port), self._handler)
        self._httpd.daemon_threads = True
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def go_down(self):
        """Stops listening: connections to the server are refused until `come_back`."""
        self._httpd.shutdown()
        self._httpd.server_close()
        self._httpd = None

    def come_back(self):
        self._listen()

    def close(self):
        with self._cond:
            self._closed = True
            self._cond.notify_all()
        if self._httpd is not None:
            self._httpd.shutdown()
            self._httpd.server_close()

    _closed = False
    _page = None  # the token of the page that reported its load last

    # -- serving --

    def _serve(self, h):
        with self._cond:
            self.requests.append(Request(h.command, h.path, h.headers.get("Host", ""),
                                         {k.lower(): v for k, v in h.headers.items()}))
            self._cond.notify_all()
        path = urllib.parse.urlsplit(h.path).path  # also right for a proxied full address
        if h.command == "POST" and path == "/report":
            body = h.rfile.read(int(h.headers.get("Content-Length", "0") or 0))
            data = json.loads(body or b"{}")
            with self._cond:
                self.reports.append(Report(data.get("fn"), data.get("args", []),
                                           data.get("href", ""), len(self.reports)))
                if data.get("fn") == "loaded":
                    self._page = data.get("page")
                self._cond.notify_all()
            return self._reply(h, 204, b"", "text/plain")
        if path == "/poll":
            page = urllib.parse.parse_qs(urllib.parse.urlsplit(h.path).query).get("page", [""])
            return self._reply(h, 200, self._next_script(page[0]).encode(), "text/plain")
        if path == "/redirect-command":
            # A server that sends the browser on to a "[CMD]" address: /redirect-command?c=exit
            # answers with a redirect to /[CMD]exit.
            command = urllib.parse.parse_qs(urllib.parse.urlsplit(h.path).query).get("c", [""])
            h.send_response(302)
            h.send_header("Location", "/[CMD]" + command[0])
            h.send_header("Content-Length", "0")
            h.end_headers()
            return
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(h.path).query)
        if path == "/attachment":
            # A file offered for download: /attachment?name=report.pdf&content=...
            data = query.get("content", ["attached"])[0].encode()
            h.send_response(200)
            h.send_header("Content-Type", "application/pdf")
            h.send_header("Content-Disposition", 'attachment; filename="%s"'
                          % query.get("name", ["file.bin"])[0].replace('"', ""))
            h.send_header("Content-Length", str(len(data)))
            h.end_headers()
            h.wfile.write(data)
            return
        if path == "/broken-download":
            # A download whose server goes away after the first bytes of many.
            h.send_response(200)
            h.send_header("Content-Type", "application/octet-stream")
            h.send_header("Content-Disposition", 'attachment; filename="broken.zip"')
            h.send_header("Content-Length", "1000000")
            h.end_headers()
            h.wfile.write(b"x" * 1000)
            h.wfile.flush()
            time.sleep(0.5)
            h.close_connection = True
            h.connection.shutdown(2)
            return
        if path == "/slow":
            # An answer that takes its time: /slow?ms=2000
            time.sleep(int(query.get("ms", ["2000"])[0]) / 1000)
            return self._reply(h, 200, b"slow answer", "text/plain")
        if path == "/tone.wav":
            return self._reply(h, 200, _tone(), "audio/wav")
        if path == "/start":
            # Where the shell is usually started: it lands away from its start address, so a
            # close hides the window instead of ending the program.
            h.send_response(302)
            h.send_header("Location", "/console.html")
            h.send_header("Content-Length", "0")
            h.end_headers()
            return
        file = os.path.normpath(os.path.join(PAGES, urllib.parse.unquote(path).lstrip("/")))
        if not file.startswith(PAGES + os.sep) or not os.path.isfile(file):
            return self._reply(h, 404, b"not found", "text/plain")
        with open(file, "rb") as f:
            data = f.read()
        kind = "text/html" if file.endswith((".php", ".html")) else (
            mimetypes.guess_type(file)[0] or "application/octet-stream")
        self._reply(h, 200, data, kind)

    def _reply(self, h, code, data, kind):
        h.send_response(code)
        h.send_header("Content-Type", kind + "; charset=utf-8")
        h.send_header("Content-Length", str(len(data)))
        h.send_header("Cache-Control", "no-store")
        h.end_headers()
        try:
            h.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page went away meanwhile

    def _next_script(self, page):
        # Long poll: an empty answer after a while lets the page poll again. Only the page that
        # loaded last gets scripts, so a poll left over from a page gone meanwhile takes none.
        deadline = time.monotonic() + 5
        with self._cond:
            while not self._closed and page == self._page:
                if self._scripts:
                    return self._scripts.pop(0)
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                self._cond.wait(left)
            return ""

    # -- what the tests use --

    def run_in_page(self, script):
        """Queues a script for the page now shown to run; returns at once."""
        with self._cond:
            self._scripts.append(script)
            self._cond.notify_all()

    def command(self, text):
        """Has the page navigate to a relative "[CMD]" address, as the console does, and waits
        until the page ran it. `text` is what follows the marker, e.g. "resize,800,600"."""
        self.navigate_nowait("[CMD]" + text)

    def navigate_nowait(self, address):
        """Has the page set its location to `address`; returns once the page did so."""
        mark = len(self.reports)
        self.run_in_page("location.href = %s;" % json.dumps(address))
        self.wait_report(lambda r: r.fn == "ran", after=mark, what=f"the page to open {address}")

    def navigate(self, address, timeout=15):
        """Has the page open another address of this server and waits until it loaded."""
        mark = len(self.reports)
        self.run_in_page("location.href = %s;" % json.dumps(address))
        return self.wait_report(lambda r: r.fn == "loaded", timeout, after=mark,
                                what=f"the page {address} to load")

    def wait_report(self, predicate, timeout=10, after=0, what="a report from the page"):
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for r in self.reports[after:]:
                    if predicate(r):
                        return r
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(
                        f"timed out after {timeout:g} s waiting for {what}; the page reported "
                        f"{self.reports[after:][-8:]}; last requests {self.requests[-8:]}")
                self._cond.wait(left)

    def wait_request(self, predicate, timeout=10, what="a request"):
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for r in self.requests:
                    if predicate(r):
                        return r
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"timed out after {timeout:g} s waiting for {what}; "
                                         f"requests: {self.requests[-8:]}")
                self._cond.wait(left)

    def reports_of(self, fn, after=0):
        with self._cond:
            return [r for r in self.reports[after:] if r.fn == fn]

    def ping(self, timeout=10):
        """Proves that the page with the reporting script is still the one shown; returns the
        address it reports."""
        mark = len(self.reports)
        self.run_in_page("report('pong', [])")
        return self.wait_report(lambda r: r.fn == "pong", timeout, after=mark,
                                what="the page to answer").href

    def command_requests(self):
        """Requests whose address holds the command marker: each is a command the shell let
        through to the network instead of cancelling it."""
        with self._cond:
            return [r for r in self.requests if "[CMD]" in urllib.parse.unquote(r.target)]
