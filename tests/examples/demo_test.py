#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The demo as scripts/demo runs it: every step succeeds, the state step shows
the values the compositing pass changed, and both pictures are written. The
program's path is the first argument."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

DEMO = None
STEPS = ["targets", "background", "solids", "overlay", "capture", "composite", "compare", "read back",
         "write", "window", "grab", "marker", "read frame", "write frame", "total"]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Demo(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.picture = os.path.join(cls.folder.name, "composite.png")
        environment = {k: v for k, v in os.environ.items() if k != "TOLVEN_DEBUG"}
        cls.result = subprocess.run([DEMO, cls.picture], capture_output=True, text=True, timeout=120,
                                    env=environment)
        cls.lines = cls.result.stdout.splitlines()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def step_lines(self):
        return [line for line in self.lines if re.match(r"  \S", line)]

    def test_every_step_runs_in_order(self):
        self.assertEqual(self.result.returncode, 0, self.result.stdout + self.result.stderr)
        names = [line[2:14].strip() for line in self.step_lines()]
        self.assertEqual(names, STEPS)
        for line in self.step_lines():
            self.assertRegex(line, r" \d+\.\d ms$")

    def test_state_step_prints_the_difference_lines_under_its_own(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        at = next(i for i, line in enumerate(self.lines) if line.startswith("  compare "))
        count = int(re.match(r"  compare\s+(\d+) values", self.lines[at]).group(1))
        details = []
        for line in self.lines[at + 1:]:
            if not line.startswith("      "):
                break
            details.append(line[6:])
        self.assertGreaterEqual(len(details), 1)
        self.assertEqual(len(details), count)
        for line in details:
            self.assertIn(" Differs: Stored: ", line)
        # The pass leaves GL_REPLACE on unit 0, which had the default GL_MODULATE.
        self.assertIn("GL_TEXTURE_ENV_MODE Differs: Stored: 8448 vs Current State 7681", details)
        # Nothing of the capsule's goes to standard error.
        self.assertNotIn("Comparison", self.result.stderr)

    def test_both_pictures_are_written(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        for path in [self.picture, os.path.join(self.folder.name, "composite-frame.png")]:
            with open(path, "rb") as picture:
                self.assertEqual(picture.read(8), PNG_SIGNATURE, path)


if __name__ == "__main__":
    DEMO = sys.argv.pop(1)
    unittest.main()
