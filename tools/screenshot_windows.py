#!/usr/bin/python3
"""Shows the client's four windows on a private virtual desktop and saves each
1:1 as PNG, with the whole screen beside it, for a person to look at.

    tools/screenshot_windows.py [--client PATH] [--out FOLDER]

The desktop is the one the end-to-end tests use (Xvfb, trayer, xcompmgr, the
stand-in web site); each window is opened through the client's own tray menu
or title-bar button and closed again with its own button. Prints the folder.
"""

import argparse
import os
import sys

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO_ROOT, "tests", "e2e"))

import harness  # noqa: E402
import window_checks  # noqa: E402


def default_client():
    for candidate in (os.environ.get("MV_CLIENT"), os.path.join(REPO_ROOT, "build", "velmora-client")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--client", default=default_client(),
                        help="the client to run (default: $MV_CLIENT, else build/velmora-client)")
    parser.add_argument("--out", default=window_checks.SHOT_FOLDER,
                        help=f"where the pictures go (default: {window_checks.SHOT_FOLDER})")
    args = parser.parse_args()
    if not args.client:
        parser.error("no client found: build it or pass --client")

    with harness.Session(args.client) as session:
        client = session.start_client()
        shots = window_checks.capture_windows(session, client, args.out)
    for name in sorted(shots):
        image, (x, y, width, height) = shots[name]
        print(f"  {name}.png: {width} x {height} at ({x}, {y})")
    print(os.path.abspath(args.out))


if __name__ == "__main__":
    main()
