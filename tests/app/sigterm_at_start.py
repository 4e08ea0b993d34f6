#!/usr/bin/env python3
"""Starts the app as it starts for a person and sends SIGTERM in its first moments: the moment
it begins to rewrite a file of its settings folder (watched with inotify), or, when it rewrites
nothing there, the moment it says it is ready; and a few times at once after the start, before
anything is set up. Whenever the signal comes, the app ends through it and leaves its settings
whole, with no temporary file beside them.

    sigterm_at_start.py APP [ROUNDS]
"""

import ctypes
import ctypes.util
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

IN_CREATE = 0x100
IN_MOVED_TO = 0x80
SETTINGS = {"beta.didOnboard": True, "ambientCategories.v1": ["Adult"]}
DEADLINE = 240  # seconds for one start to come to its end; a sanitizer build under load is slow

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


def fail(message, work=None):
    print(message)
    if work:
        for name in ("out", "err"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                print("--- the app's std" + name + ":")
                print(open(path, errors="replace").read()[-4000:])
    sys.exit(1)


def leftovers(folder):
    return [name for name in os.listdir(folder) if ".tmp" in name]


def one_start(app, how):
    """One start of the app, ended by SIGTERM as `how` says: "write" (at its first rewrite in
    the settings folder, or at ready when there is none) or "early" (at once)."""
    work = tempfile.mkdtemp(prefix="lumivex-sigterm-")
    try:
        env = dict(os.environ)
        env.update(XDG_CONFIG_HOME=work + "/config", XDG_DATA_HOME=work + "/data",
                   XDG_RUNTIME_DIR=work + "/run", XDG_CACHE_HOME=work + "/cache")
        folder = work + "/config/lumivex"
        for path in (folder, work + "/data", work + "/run", work + "/cache"):
            os.makedirs(path)
        os.chmod(work + "/run", 0o700)
        settings = folder + "/lumivex.json"
        with open(settings, "w") as f:
            json.dump(SETTINGS, f)

        watch = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if watch < 0 or libc.inotify_add_watch(watch, folder.encode(),
                                                IN_CREATE | IN_MOVED_TO) < 0:
            fail("inotify is not available")
        out = open(work + "/out", "wb")
        err = open(work + "/err", "wb")
        process = subprocess.Popen([app], env=env, stdout=subprocess.PIPE, stderr=err)
        sent_at = None
        seen = b""
        start = time.monotonic()
        if how == "early":
            process.send_signal(signal.SIGTERM)
            sent_at = "at once"
        while sent_at is None:
            if time.monotonic() - start > DEADLINE:
                process.kill()
                fail("the app neither rewrote its settings nor said it was ready", work)
            ready, _, _ = select.select([watch, process.stdout], [], [], 1)
            if watch in ready:
                events = os.read(watch, 4096)
                offset = 0
                while offset < len(events):
                    _, _, _, length = struct.unpack_from("iIII", events, offset)
                    name = events[offset + 16:offset + 16 + length].rstrip(b"\0")
                    offset += 16 + length
                    if b".tmp" in name:
                        process.send_signal(signal.SIGTERM)
                        sent_at = "a rewrite of its settings"
                        break
            if sent_at is None and process.stdout in ready:
                chunk = os.read(process.stdout.fileno(), 4096)
                if not chunk:
                    break  # the app ended by itself
                seen += chunk
                out.write(chunk)
                if b"lumivex: ready" in seen:
                    process.send_signal(signal.SIGTERM)
                    sent_at = "ready"
        os.close(watch)
        try:
            rest, _ = process.communicate(timeout=DEADLINE)
            out.write(rest or b"")
        except subprocess.TimeoutExpired:
            process.kill()
            fail("the app did not end after SIGTERM (" + str(sent_at) + ")", work)
        out.close()
        err.close()
        if process.returncode != -signal.SIGTERM:
            fail("SIGTERM at %s: exit status %d, expected the signal" % (sent_at,
                                                                        process.returncode), work)
        left = leftovers(folder)
        if left:
            fail("SIGTERM at %s left %s beside the settings" % (sent_at, left), work)
        try:
            values = json.load(open(settings))
        except ValueError as error:
            fail("SIGTERM at %s left settings that do not read: %s" % (sent_at, error), work)
        for key, value in SETTINGS.items():
            if values.get(key) != value:
                fail("SIGTERM at %s lost %s: %r" % (sent_at, key, values), work)
        if any("unreadable" in name for name in os.listdir(folder)):
            fail("SIGTERM at %s: the settings were set aside as unreadable" % sent_at, work)
        return sent_at
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    app = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    moments = []
    for _ in range(rounds):
        moments.append(one_start(app, "write"))
        moments.append(one_start(app, "early"))
    print("SIGTERM sent at: " + ", ".join(moments))


if __name__ == "__main__":
    main()
