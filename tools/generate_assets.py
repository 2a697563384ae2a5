#!/usr/bin/python3
"""Makes every built-in picture, pointer, icon and sound of the client anew.

    /usr/bin/python3 tools/generate_assets.py [--out DIR]

Writes the 29 files into assets/files (or DIR). The output is reproducible:
a second run gives byte-identical files. Needs Debian's python3-pil,
fonts-noto-cjk and espeak-ng; the build itself never runs this.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen.catalogue import build_all  # noqa: E402

DEFAULT_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "files")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="directory for the files (default: assets/files)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    files = build_all()
    for name in sorted(files):
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(files[name])
    print(f"wrote {len(files)} files to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
