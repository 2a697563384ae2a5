#!/usr/bin/python3
"""A local stand-in for the publisher's web sites.

Serves one folder per host name (site/hosts/<host>/...) on 127.0.0.1, on a
port the system picks. It answers both proxy-style requests
("GET http://www.tarnwick.example/Brasko/ship.asp HTTP/1.1"), which is how the
client's web engine reaches it when pointed at it with --proxy-server, and
plain requests whose Host header names the site.

A page reports that it has loaded by asking for /__loaded on its own host
(the main page does so from its load handler). The site answers it with an
empty 204 and, given --beacon-log, writes the time it came on this machine's
monotonic clock (time.monotonic, CLOCK_MONOTONIC), so a benchmark running on
the same machine can set it against the moment it started a program.

It stops by itself when the process that started it ends and after an idle
limit, so a test that dies never leaves it behind.
"""

import argparse
import http.server
import os
import sys
import threading
import time
import urllib.parse

HOSTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hosts")

# Pages without an extension (the contact link's "msgrd") are HTML too.
CONTENT_TYPES = {
    ".asp": "text/html; charset=utf-8",
    ".html": "text/html; charset=utf-8",
    "": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}

# Asked for by a page once it has loaded; answered on every host.
LOADED_BEACON_PATH = "/__loaded"

NOT_FOUND_PAGE = """<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>404</title></head>
<body style="font-family: sans-serif; color: #444; margin: 2em">
<h1>404</h1><p>页面不存在：{what}</p></body></html>
"""


def resolve(hosts_dir, host, path):
    """Maps a host name and URL path to a file under hosts_dir, or None.

    "/" and folder paths serve the folder's index.html. Nothing outside the
    host's folder is ever served."""
    host = host.strip().lower().rstrip(".")
    if ":" in host:
        host = host.rsplit(":", 1)[0]
    if not host or host.startswith(".") or "/" in host or "\\" in host:
        return None
    root = os.path.realpath(os.path.join(hosts_dir, host))
    if not os.path.isdir(root):
        return None
    relative = urllib.parse.unquote(path).lstrip("/")
    candidate = os.path.realpath(os.path.join(root, relative))
    if candidate != root and not candidate.startswith(root + os.sep):
        return None
    if os.path.isdir(candidate):
        candidate = os.path.join(candidate, "index.html")
    return candidate if os.path.isfile(candidate) else None


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "StandInSite/1"

    def _target(self):
        """(host, path, query) of the request, from an absolute URI or the Host header."""
        parts = urllib.parse.urlsplit(self.path)
        if self.path.startswith(("http://", "https://")):
            host = parts.hostname or ""
        else:
            host = self.headers.get("Host", "")
        return host, parts.path or "/", parts.query

    def _send(self, status, content_type, body, head_only):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if not head_only:
            self.wfile.write(body)

    def _serve(self, head_only):
        arrived = time.monotonic()
        self.server.touch()
        host, path, query = self._target()
        if path == LOADED_BEACON_PATH:
            self._answer_beacon(arrived, host, path, query)
            return
        file_path = resolve(self.server.hosts_dir, host, path)
        address = f"http://{host}{path}" + (f"?{query}" if query else "")
        self.server.record(200 if file_path else 404, f"{self.command} {address}")
        if file_path is None:
            body = NOT_FOUND_PAGE.format(what=f"{host}{path}").encode("utf-8")
            self._send(404, "text/html; charset=utf-8", body, head_only)
            return
        with open(file_path, "rb") as f:
            body = f.read()
        extension = os.path.splitext(file_path)[1].lower()
        content_type = CONTENT_TYPES.get(extension, "application/octet-stream")
        self._send(200, content_type, body, head_only)

    def _answer_beacon(self, arrived, host, path, query):
        address = f"http://{host}{path}" + (f"?{query}" if query else "")
        self.server.record(204, f"{self.command} {address}")
        self.server.record_beacon(arrived, address)
        self.send_response(204)
        self.send_header("Content-Length", "0")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()

    def do_GET(self):
        self._serve(head_only=False)

    def do_HEAD(self):
        self._serve(head_only=True)

    def do_CONNECT(self):
        # No tunnels: the stand-in has no secure sites to reach.
        self.server.touch()
        self.server.record(405, f"CONNECT {self.path}")
        self._send(405, "text/plain; charset=utf-8", b"CONNECT is not supported\n", False)
        self.close_connection = True

    def log_message(self, format, *args):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, hosts_dir, log_path, beacon_log_path=None):
        super().__init__(("127.0.0.1", 0), SiteHandler)
        self.hosts_dir = hosts_dir
        self.log_path = log_path
        self.beacon_log_path = beacon_log_path
        self.last_activity = time.monotonic()
        self._log_lock = threading.Lock()

    def touch(self):
        self.last_activity = time.monotonic()

    def record(self, status, line):
        """Appends "STATUS METHOD URL" per request, so tests can see what was asked for."""
        if not self.log_path:
            return
        with self._log_lock, open(self.log_path, "a", encoding="utf-8") as f:
            f.write(f"{status} {line}\n")

    def record_beacon(self, arrived, address):
        """Appends "MONOTONIC-SECONDS URL" per load beacon."""
        if not self.beacon_log_path:
            return
        with self._log_lock, open(self.beacon_log_path, "a", encoding="utf-8") as f:
            f.write(f"{arrived:.6f} {address}\n")


def write_port_file(path, port):
    # Written whole and renamed into place so a reader never sees half a number.
    temporary = f"{path}.tmp{os.getpid()}"
    with open(temporary, "w") as f:
        f.write(f"{port}\n")
    os.replace(temporary, path)


def watch_for_end(server, parent_pid, idle_limit):
    """Shuts the server down when the parent is gone or nothing came for too long."""
    while True:
        time.sleep(0.5)
        parent_gone = parent_pid is not None and os.getppid() != parent_pid
        idle = idle_limit > 0 and time.monotonic() - server.last_activity > idle_limit
        if parent_gone or idle:
            server.shutdown()
            return


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port-file", help="write the chosen port here (else print it)")
    parser.add_argument("--log", help="append one line per request to this file")
    parser.add_argument("--beacon-log",
                        help="append the monotonic time and URL of each load beacon to this file")
    parser.add_argument("--hosts-dir", default=HOSTS_DIR, help="folder with one sub-folder per host")
    parser.add_argument("--idle-limit", type=float, default=1800,
                        help="stop after this many seconds without a request (0: never)")
    parser.add_argument("--no-parent-watch", action="store_true",
                        help="keep running after the starting process ends")
    args = parser.parse_args(argv)

    server = SiteServer(args.hosts_dir, args.log, args.beacon_log)
    port = server.server_address[1]
    if args.port_file:
        write_port_file(args.port_file, port)
    else:
        print(port, flush=True)

    parent_pid = None if args.no_parent_watch else os.getppid()
    watcher = threading.Thread(target=watch_for_end, args=(server, parent_pid, args.idle_limit),
                               daemon=True)
    watcher.start()
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
