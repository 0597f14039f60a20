#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The compositor's member names that applications' symbol lists and
debuggers know keep their spelling in the built library, misspelling included."""

import subprocess
import sys

FIXED = [
    "qvGL::FBOCompositor::compileShaderProgams(bool)",
    "qvGL::FBOCompositor::enableFP()",
    "qvGL::FBOCompositor::disableFP()",
    "qvGL::FBOCompositor::setupShaderParameters()",
    "qvGL::FBOCompositor::setupLayerTexture(int)",
    "qvGL::FBOCompositor::disableLayerTexture(int)",
]


def main(library):
    out = subprocess.run(["nm", "-DC", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    names = {line.split(" ", 2)[-1].split("@")[0].strip() for line in out.splitlines() if line.strip()}
    missing = [name for name in FIXED if name not in names]
    for name in missing:
        print("FAIL: not in the library:", name)
    print("1 passed, 0 failed" if not missing else "0 passed, 1 failed")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
