#!/usr/bin/python3
"""Runs the client for a few seconds on a private virtual desktop and saves a
screenshot: the headless half of scripts/run.sh.

It uses the end-to-end harness to start Xvfb, a tray host, a compositor, a
null sound sink and the stand-in site, starts the client, waits until its main
window is mapped and its page has had time to load, saves the whole screen,
ends the client with SIGTERM and stops everything it started.
"""

import argparse
import os
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

PAGE = "/Brasko/ship.asp"
SETTLE_SECONDS = 5


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--client", required=True, help="the client executable")
    parser.add_argument("--screenshot", required=True, help="where to save the PNG")
    args = parser.parse_args()

    with harness.Session(os.path.abspath(args.client)) as session:
        print(f"run: virtual display {session.display_name}, "
              f"stand-in site on 127.0.0.1:{session.site_port}", flush=True)
        client = session.start_client()
        window = client.wait_for_main_window()
        x, y, width, height = session.geometry(window)
        print(f"run: main window mapped at {x},{y} size {width}x{height}", flush=True)

        # Give the browser pane time to fetch and draw its page.
        time.sleep(SETTLE_SECONDS)
        if not any(PAGE in line for line in session.site_requests()):
            print(f"run: the client has not asked for {PAGE} (yet)", flush=True)

        path = session.screenshot(os.path.abspath(args.screenshot))
        print(f"run: screenshot saved to {path}", flush=True)

        client.signal(signal.SIGTERM)
        code = client.wait_exit()
        print(f"run: the client ended with exit code {code}", flush=True)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
