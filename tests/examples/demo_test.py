#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The demo as scripts/demo runs it: every step succeeds, the state step shows
the values the compositing pass changed, and both pictures are written. The
program's path is the first argument.

With QVGL_EMULATOR (Wine) the Windows program runs under it; QVGL_REFERENCE
then names the Linux build's demo, whose pictures ours must match within one
step a channel, when there is one."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import zlib

DEMO = None
STEPS = ["targets", "background", "solids", "overlay", "capture", "composite", "compare", "read back",
         "write", "window", "grab", "marker", "read frame", "write frame", "total"]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
EMULATOR = [os.environ["QVGL_EMULATOR"]] if os.environ.get("QVGL_EMULATOR") else []
FRAME = "composite-frame.png"


def run_demo(command, folder):
    """Runs a demo writing composite.png and composite-frame.png into folder."""
    environment = {k: v for k, v in os.environ.items() if k != "TOLVEN_DEBUG"}
    # Through files, not pipes: a wineserver the program started keeps a pipe
    # open for seconds after it.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run([*command, os.path.join(folder, "composite.png")], stdout=out, stderr=err,
                                timeout=120, env=environment)
        out.seek(0)
        err.seek(0)
        result.stdout, result.stderr = out.read().decode(), err.read().decode()
    return result


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB, non-interlaced PNG."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == PNG_SIGNATURE, path
    at, idat, header = 8, b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    assert header[8:13] == bytes([8, 2, 0, 0, 0]), header
    raw, stride, rows, previous = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):  # the five PNG filters undone
            left = row[x - 3] if x >= 3 else 0
            up, corner = previous[x], previous[x - 3] if x >= 3 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, rows


class Demo(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.picture = os.path.join(cls.folder.name, "composite.png")
        cls.result = run_demo([*EMULATOR, DEMO], cls.folder.name)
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
        for path in [self.picture, os.path.join(self.folder.name, FRAME)]:
            with open(path, "rb") as picture:
                self.assertEqual(picture.read(8), PNG_SIGNATURE, path)

    @unittest.skipUnless(EMULATOR, "the Windows program's pictures against the Linux ones")
    def test_pictures_match_the_linux_demos(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        reference = os.environ.get("QVGL_REFERENCE", "")
        if not os.access(reference, os.X_OK):
            self.skipTest(f"no Linux build's demo at {reference!r} (scripts/test makes it)")
        with tempfile.TemporaryDirectory() as folder:
            linux = run_demo([reference], folder)
            self.assertEqual(linux.returncode, 0, linux.stdout + linux.stderr)
            for name in ["composite.png", FRAME]:
                with self.subTest(picture=name):
                    ours = read_png(os.path.join(self.folder.name, name))
                    theirs = read_png(os.path.join(folder, name))
                    self.assertEqual(ours[:2], theirs[:2])
                    worst, where = 0, None
                    for y, (a, b) in enumerate(zip(ours[2], theirs[2])):
                        if a != b:
                            step, x = max((abs(p - q), i // 3) for i, (p, q) in enumerate(zip(a, b)))
                            if step > worst:
                                worst, where = step, (x, y)
                    self.assertLessEqual(worst, 1, f"pixel {where} (top row 0) differs by {worst}")


if __name__ == "__main__":
    DEMO = sys.argv.pop(1)
    unittest.main()
