#!/usr/bin/python3
"""Serves the demo console on 127.0.0.1, on a free port it picks itself.

    server.py [--port-file FILE]

Prints "port N" once it listens (and writes N to FILE when asked). Serves the files of this
folder only; query strings are ignored, so /login.php?v=vista&ver=107 is demo/login.php.
Each request is logged to standard error, one line each."""

import argparse
import http.server
import os
import sys
import urllib.parse

ROOT = os.path.dirname(os.path.abspath(__file__))
TYPES = {".php": "text/html", ".html": "text/html", ".css": "text/css",
         ".js": "text/javascript", ".svg": "image/svg+xml", ".png": "image/png",
         ".txt": "text/plain"}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path == "/":
            path = "/login.php"
        file = os.path.normpath(os.path.join(ROOT, path.lstrip("/")))
        kind = TYPES.get(os.path.splitext(file)[1])
        if not file.startswith(ROOT + os.sep) or kind is None or not os.path.isfile(file):
            self.send_error(404)
            return
        with open(file, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", kind + "; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, fmt, *args):
        sys.stderr.write("%s\n" % (fmt % args))
        sys.stderr.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port-file", help="write the port number to this file")
    args = parser.parse_args()
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    httpd.daemon_threads = True
    port = httpd.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(f"{port}\n")
        os.replace(tmp, args.port_file)  # readers never see half a number
    print(f"port {port}", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        httpd.server_close()


if __name__ == "__main__":
    main()
