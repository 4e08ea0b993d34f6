#!/usr/bin/env python3
"""The pages of the browser walk, and what the pages tell about themselves.

Serves the files of a folder over HTTP on 127.0.0.1, on a port the system picks, and writes that
port to a file once it listens. A page reports to /report?... (a key it received, or a heartbeat
while its timers run); each report becomes one line of the reports file, in the order they
arrived, flushed at once so that the walk can read them while the pages run.

    page_server.py FOLDER PORT_FILE REPORTS_FILE
"""

import http.server
import os
import sys
import threading
import urllib.parse


def main():
    folder, port_file, reports_file = sys.argv[1:4]
    reports = open(reports_file, "a", buffering=1, encoding="utf-8")
    lock = threading.Lock()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=folder, **kwargs)

        def do_GET(self):
            parts = urllib.parse.urlsplit(self.path)
            if parts.path != "/report":
                return super().do_GET()
            fields = urllib.parse.parse_qs(parts.query)
            line = " ".join(
                f"{name}={urllib.parse.quote(values[0], safe='')}"
                for name, values in sorted(fields.items())
            )
            with lock:
                reports.write(line + "\n")
            self.send_response(204)
            self.end_headers()

        def end_headers(self):
            # Every page fresh from the server: a page held in the cache would not report.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    temporary = port_file + ".part"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(str(server.server_address[1]))
    os.replace(temporary, port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
