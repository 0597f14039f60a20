#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every exported entry point of the built Windows x64 DLL is one indirect
jump and nothing else: a direct one through the import address table entry
of its own opengl32.dll function (__imp_glName), a slot one through its own
slot of the table. What follows a jump up to the next function is padding.

  check_entry_jumps_pe.py <objdump> <qvGL.dll> <gl_entry_list.inc> <gl_slot_list.inc>
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_entry_jumps import SLOT_TABLE, expected_targets, generated_names, report  # noqa: E402

PADDING = re.compile(r"^(nop|xchg\s+%ax,%ax|data16|cs nopw|int3)")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def exported_names(objdump, library):
    """The names of the DLL's export table."""
    names, in_table = set(), False
    for line in run(objdump, "-p", library).splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
        elif in_table:
            m = re.match(r"\s+\[\s*\d+\]\s+(\S+)$", line)
            if not m:
                break
            names.add(m.group(1))
    return names


def disassembly(objdump, library):
    """symbol -> its instructions (mnemonic and operands, with objdump's comment)."""
    functions, current = {}, None
    for line in run(objdump, "-d", "--no-show-raw-insn", "-j", ".text", library).splitlines():
        m = re.match(r"[0-9a-f]+ <([^>]+)>:$", line)
        if m:
            current = functions.setdefault(m.group(1), [])
            continue
        m = re.match(r"\s+[0-9a-f]+:\s+(.*)$", line)
        if m and current is not None:
            current.append(m.group(1).strip())
    return functions


def symbol_addresses(nm, library):
    addresses = {}
    for line in run(nm, library).splitlines():
        fields = line.split()
        if len(fields) == 3:
            addresses[fields[2]] = int(fields[0], 16)
    return addresses


def check(objdump, library, entry_list, slot_list):
    direct, slot_entries, slot_index = generated_names(entry_list, slot_list)
    nm = re.sub(r"objdump$", "nm", objdump)
    exported = exported_names(objdump, library)
    code = disassembly(objdump, library)
    symbols = symbol_addresses(nm, library)
    failures = []
    if len(direct) + len(slot_entries) != 1814:
        failures.append(f"the generator listed {len(direct) + len(slot_entries)} entry points, not 1814")
    table = symbols.get(SLOT_TABLE)
    if table is None:
        failures.append(f"{SLOT_TABLE} not found in the symbol table (is the DLL stripped?)")
        return failures, 0

    checked = 0
    targets = expected_targets(direct, slot_entries, slot_index, table,
                               lambda name: (symbols.get("__imp_" + name), f"the import of {name}"))
    for entry, (target, what) in sorted(targets.items()):
        if entry not in exported:
            failures.append(f"{entry} is not exported")
            continue
        body = code.get(entry)
        if not body:
            failures.append(f"{entry} has no code in .text")
            continue
        if not body[0].startswith("jmp") or not all(PADDING.match(i) for i in body[1:]):
            failures.append(f"{entry} is not a single jump: {body}")
            continue
        m = re.match(r"jmp\s+\*0x[0-9a-f]+\(%rip\)\s+#\s+(?:0x)?([0-9a-f]+)", body[0])
        if not m:
            failures.append(f"{entry} does not jump through a RIP-relative address: {body[0]}")
        elif target is None or int(m.group(1), 16) != target:
            failures.append(f"{entry} jumps through {m.group(1)}, not {what}")
        else:
            checked += 1
    return failures, checked


def main(objdump, library, entry_list, slot_list):
    return report(*check(objdump, library, entry_list, slot_list))


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
