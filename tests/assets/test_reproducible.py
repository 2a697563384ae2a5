"""The generator makes the same bytes on every run, and those are the bytes
committed under assets/files."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from readers import ASSET_DIR

GENERATOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "generate_assets.py")
NEEDS = ["espeak-ng", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"]


def missing():
    return [n for n in NEEDS if not (os.path.exists(n) or shutil.which(n))]


@unittest.skipIf(missing(), f"the generator needs {missing()}")
class Reproducible(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="assets-")
        cls.runs = []
        for run in ("first", "second"):
            out = os.path.join(cls.tmp, run)
            subprocess.run([sys.executable, GENERATOR, "--out", out], check=True, stdout=subprocess.DEVNULL)
            cls.runs.append(out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_two_runs_give_identical_files(self):
        first, second = self.runs
        names = sorted(os.listdir(first))
        self.assertEqual(len(names), 29)
        self.assertEqual(names, sorted(os.listdir(second)))
        _, mismatch, errors = filecmp.cmpfiles(first, second, names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))

    def test_committed_files_are_the_generators_output(self):
        names = sorted(os.listdir(self.runs[0]))
        self.assertEqual(names, sorted(n for n in os.listdir(ASSET_DIR) if not n.startswith(".")))
        _, mismatch, errors = filecmp.cmpfiles(self.runs[0], ASSET_DIR, names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []), "run tools/generate_assets.py and commit the result")


if __name__ == "__main__":
    unittest.main()
