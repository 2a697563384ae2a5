#!/usr/bin/python3
"""Proves the Windows resource script: compiles assets/windows/resources.rc
with the i686 mingw-w64 windres, links it into a minimal i686 PE, and reads
that PE back with pefile.

    /usr/bin/python3 tools/check_windows_resources.py

Checks: icons 1 to 3 are AppIcon's images byte for byte; icon group 129 is
the only group and lists them as AppIcon's directory does; version
information 1 has the fixed part, the strings (decoded from UTF-16, in
order) and the translation; every resource is in language 0x0804.
Exit status 0 when all pass, 1 when any fails, 77 when a tool is missing.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import pefile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
RC = os.path.join(ROOT, "assets", "windows", "resources.rc")
FILES = os.path.join(ROOT, "assets", "files")
WINDRES = "i686-w64-mingw32-windres"
CC = "i686-w64-mingw32-gcc"

LANGUAGE = 0x0804
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16

# The version strings, in the order the table must hold them.
STRINGS = [
    ("FileVersion", "1.2.0.1"),
    ("FileDescription", "Velmora乐团官方MV全集Tarnwick影音客户端"),
    ("ProductName", "Velmora乐团"),
    ("ProductVersion", "1.2.0.1"),
    ("CompanyName", "Tarnwick网"),
    ("LegalCopyright", "版权所有 © Tarnwick网"),
    ("Comments", "Tarnwick影音"),
]

FIXED = {
    "FileVersionMS": 0x00010002, "FileVersionLS": 0x00000001,
    "ProductVersionMS": 0x00010002, "ProductVersionLS": 0x00000001,
    "FileFlagsMask": 0, "FileFlags": 0, "FileOS": 4, "FileType": 1, "FileSubtype": 0,
    "FileDateMS": 0, "FileDateLS": 0,
}


class Report:
    def __init__(self):
        self.failures = 0

    def check(self, what, ok, detail=""):
        print(("PASS " if ok else "FAIL ") + what + (f": {detail}" if detail and not ok else ""))
        if not ok:
            self.failures += 1


def build_pe(workdir, rc):
    source = os.path.join(workdir, "main.c")
    with open(source, "w") as f:
        f.write("int main(void) { return 0; }\n")
    res = os.path.join(workdir, "resources.o")
    exe = os.path.join(workdir, "minimal.exe")
    subprocess.run([WINDRES, f"--include-dir={FILES}", "-i", rc, "-o", res], check=True)
    subprocess.run([CC, "-o", exe, source, res], check=True)
    return exe


def app_icon_images():
    """AppIcon's directory entries and image bytes, read straight from the file."""
    data = open(os.path.join(FILES, "AppIcon.ico"), "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        w, h, colours, reserved, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append(((w, h, colours, reserved, planes, bpp, size), data[offset:offset + size]))
    return images


def resources(pe):
    """{(type, id): [(language, bytes)]} for every resource in the PE."""
    out = {}
    for rtype in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in rtype.directory.entries:
            for lang in entry.directory.entries:
                rva, size = lang.data.struct.OffsetToData, lang.data.struct.Size
                out.setdefault((rtype.id, entry.id), []).append((lang.id, pe.get_data(rva, size)))
    return out


def check_icons(report, res):
    expected = app_icon_images()
    icons = sorted(k[1] for k in res if k[0] == RT_ICON)
    report.check("icons are numbered 1, 2, 3", icons == [1, 2, 3], str(icons))
    for number, (_, image) in enumerate(expected, start=1):
        data = [d for _, d in res.get((RT_ICON, number), [])]
        report.check(f"icon {number} is AppIcon's image {number} byte for byte", data == [image])
    groups = [k[1] for k in res if k[0] == RT_GROUP_ICON]
    report.check("icon group 129 is the only icon group", groups == [129], str(groups))
    group = res.get((RT_GROUP_ICON, 129), [(None, b"")])[0][1]
    if len(group) < 6:
        report.check("icon group 129 has a header", False)
        return
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    report.check("icon group header: reserved 0, type 1, three entries", (reserved, kind, count) == (0, 1, 3),
                 str((reserved, kind, count)))
    report.check("icon group entries are 14 bytes each", len(group) == 6 + 14 * count, str(len(group)))
    for i, (entry, _) in enumerate(expected):
        got = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) if len(group) >= 20 + 14 * i else None
        want = entry + (i + 1,)
        report.check(f"group entry {i + 1}: {entry[0]} x {entry[1]}, {entry[5]} bits, {entry[6]} bytes, icon {i + 1}",
                     got == want, f"got {got}, want {want}")


def _node(block, offset):
    """One node of a version resource: (length, key, value type, value
    bytes, children). Text values count UTF-16 units, binary ones bytes."""
    length, value_length, value_type = struct.unpack_from("<HHH", block, offset)
    end = offset + 6
    while block[end:end + 2] != b"\0\0":
        end += 2
    key = block[offset + 6:end].decode("utf-16-le")
    pos = (end + 2 + 3) & ~3
    size = 2 * value_length if value_type == 1 else value_length
    value = block[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos < offset + length:
        child = _node(block, pos)
        children.append(child)
        pos = (pos + child[0] + 3) & ~3
    return length, key, value_type, value, children


def _raw_strings(block):
    """The string table's (key, value type, text) in stored order, read by
    walking the version resource by hand and decoding each value from UTF-16."""
    _, _, _, _, children = _node(block, 0)
    pairs = []
    for _, key, _, _, tables in children:
        if key != "StringFileInfo":
            continue
        for _, _, _, _, strings in tables:
            for _, name, value_type, value, _ in strings:
                pairs.append((name, value_type, value.decode("utf-16-le").rstrip("\0")))
    return pairs


def check_version(report, pe, res):
    versions = [k[1] for k in res if k[0] == RT_VERSION]
    report.check("version information 1 is the only version resource", versions == [1], str(versions))
    fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, "VS_FIXEDFILEINFO", None) else None
    for field, want in FIXED.items():
        got = getattr(fixed, field, None)
        report.check(f"fixed part {field} = {want:#x}", got == want, f"got {got}")
    tables = []
    translations = []
    for info in getattr(pe, "FileInfo", [[]])[0]:
        for table in getattr(info, "StringTable", []):
            tables.append((table.LangID.decode(), [(k.decode(), v.decode()) for k, v in table.entries.items()]))
        for var in getattr(info, "Var", []):
            translations.append(var.entry)
    report.check('one string table, "080404B0"', [t[0] for t in tables] == ["080404B0"], str([t[0] for t in tables]))
    got = tables[0][1] if tables else []
    report.check("pefile reads the strings, in order", got == STRINGS, f"got {got}")
    block = res.get((RT_VERSION, 1), [(None, b"")])[0][1]
    raw = _raw_strings(block) if block else []
    report.check("every string is text (type 1) decoded from UTF-16, in order",
                 [(k, v) for k, _, v in raw] == STRINGS and all(t == 1 for _, t, _ in raw), f"got {raw}")
    report.check("translation 0x0804, 0x04B0", translations == [{b"Translation": "0x0804 0x04b0"}],
                 str(translations))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rc", default=RC, help="the resource script (default: assets/windows/resources.rc)")
    args = parser.parse_args()
    for tool in (WINDRES, CC):
        if not shutil.which(tool):
            print(f"SKIP {tool} is not installed (Debian: binutils-mingw-w64-i686, gcc-mingw-w64-i686)")
            return 77
    report = Report()
    with tempfile.TemporaryDirectory() as workdir:
        pe = pefile.PE(build_pe(workdir, args.rc))
        report.check("the PE is a 32-bit x86 executable", pe.FILE_HEADER.Machine == 0x14C,
                     hex(pe.FILE_HEADER.Machine))
        res = resources(pe)
        languages = sorted({lang for entries in res.values() for lang, _ in entries})
        report.check("every resource is in language 0x0804", languages == [LANGUAGE], str([hex(v) for v in languages]))
        check_icons(report, res)
        check_version(report, pe, res)
    print(f"{report.failures} failed" if report.failures else "all passed")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main())
