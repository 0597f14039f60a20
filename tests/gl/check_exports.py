#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The built library's dynamic export table holds exactly the generated qv_
entry points, the undecorated deep-stack pair and glFSInfo, and no other qv_ name."""

import subprocess
import sys


def main(library, expected_path):
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    names = {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}
    expected = {line.strip() for line in open(expected_path) if line.strip() and not line.startswith("#")}
    exported_qv = {n for n in names if n.startswith("qv_")}
    failures = []
    if len(expected) != 1814:
        failures.append(f"the generator listed {len(expected)} entry points, not 1814")
    missing = sorted(expected - exported_qv)
    extra = sorted(exported_qv - expected)
    if missing:
        failures.append(f"{len(missing)} entry points not exported, e.g. {missing[:5]}")
    if extra:
        failures.append(f"{len(extra)} unexpected qv_ exports, e.g. {extra[:5]}")
    for name in ["qv_glColorPointerEXT", "qv_glArrayElementEXT", "qv_glColorTableEXT"]:
        if name in names:
            failures.append(f"{name} must have no entry point")
    for name in ["qvGLPushMatrix", "qvGLPopMatrix", "_Z8glFSInfoj"]:
        if name not in names:
            failures.append(f"{name} is not exported")
    c_names = {n for n in names if not n.startswith(("_Z", "qv_", "QVGL_"))}
    stray = sorted(c_names - {"qvGLPushMatrix", "qvGLPopMatrix"})
    if stray:
        failures.append(f"unexpected C symbols exported: {stray[:10]}")
    # nm marks GNU "unique" objects 'u': one would pin the library in memory.
    unique = [line.split()[-1] for line in out.splitlines() if len(line.split()) >= 3 and line.split()[1] == "u"]
    if unique:
        failures.append(f"unique symbols keep the library from being unloaded: {unique[:5]}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(exported_qv)} qv_ entry points exported")
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
