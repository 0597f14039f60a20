#!/usr/bin/env python3
"""Every exported entry point of the built x86-64 library is one indirect jump
(after endbr64 where CET is on) and nothing else: a direct one through the GOT
entry of its own GL function, a slot one through its own slot of the table.
And no dynamic relocation names a function the library defines: its calls of
its own entry points and members are bound at link time, not looked up (and
made interposable) at load time.

  check_entry_jumps.py <libqvGL.so> <gl_entry_list.inc> <gl_slot_list.inc>
"""

import re
import subprocess
import sys

SLOT_TABLE = "_ZN4qvGL6detail5slotsE"
POINTER_SIZE = 8


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def generated_names(entry_list, slot_list):
    direct, slot_entries, slot_index = [], [], {}
    for line in open(entry_list):
        m = re.match(r"QVGL_(DIRECT|SLOT_ENTRY)\([^,]+, (\w+),", line)
        if m:
            (direct if m.group(1) == "DIRECT" else slot_entries).append(m.group(2))
    for line in open(slot_list):
        m = re.match(r"QVGL_SLOT\((\d+), \w+, (\w+),", line)
        if m:
            slot_index[m.group(2)] = int(m.group(1))
    return direct, slot_entries, slot_index


def exported_functions(library):
    """name -> (address, size) of every defined dynamic symbol."""
    functions = {}
    for line in run("readelf", "--dyn-syms", "-W", library).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[3] == "FUNC" and fields[6] != "UND":
            functions[fields[7].split("@")[0]] = (int(fields[1], 16), int(fields[2]))
    return functions


def got_entries(library):
    """GL name -> address of the GOT entry the loader fills with it."""
    entries = {}
    for line in run("objdump", "-R", library).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] == "R_X86_64_GLOB_DAT":
            entries[fields[2].split("@")[0]] = int(fields[0], 16)
    return entries


def own_functions_looked_up(library, functions):
    """Names of the library's own functions that a dynamic relocation looks up."""
    names = set()
    for line in run("readelf", "-r", "-W", library).splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[2].startswith("R_X86_64_") and fields[2] != "R_X86_64_RELATIVE":
            name = fields[4].split("@")[0]
            if name in functions:
                names.add(name)
    return sorted(names)


def slot_table_address(library):
    for line in run("nm", library).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] == SLOT_TABLE:
            return int(fields[0], 16)
    return None


def instructions(library):
    """address -> instruction text (mnemonic and operands, with objdump's comment)."""
    found = {}
    for line in run("objdump", "-d", "--no-show-raw-insn", "-j", ".text", library).splitlines():
        m = re.match(r"\s+([0-9a-f]+):\s+(.*)$", line)
        if m:
            found[int(m.group(1), 16)] = m.group(2).strip()
    return found


def expected_targets(direct, slot_entries, slot_index, table, direct_target):
    """qv_ name -> (the address it must jump through, what that is); a direct
    entry's comes from direct_target(GL name)."""
    targets = {"qv_" + name: direct_target(name) for name in direct}
    for name in slot_entries:
        targets["qv_" + name] = (table + slot_index[name] * POINTER_SIZE, f"slot {slot_index[name]}")
    return targets


def check(library, entry_list, slot_list):
    direct, slot_entries, slot_index = generated_names(entry_list, slot_list)
    functions = exported_functions(library)
    got = got_entries(library)
    table = slot_table_address(library)
    code = instructions(library)
    failures = []
    if len(direct) + len(slot_entries) != 1814:
        failures.append(f"the generator listed {len(direct) + len(slot_entries)} entry points, not 1814")
    if table is None:
        failures.append(f"{SLOT_TABLE} not found in the symbol table (is the library stripped?)")
        return failures, 0

    for name in own_functions_looked_up(library, functions):
        failures.append(f"{name} is defined in the library but bound through a load-time lookup")

    checked = 0
    targets = expected_targets(direct, slot_entries, slot_index, table,
                               lambda name: (got.get(name), f"the GOT entry of {name}"))
    for entry, (target, what) in sorted(targets.items()):
        if entry not in functions:
            failures.append(f"{entry} is not exported as a function")
            continue
        address, size = functions[entry]
        body = []
        at = address
        while at < address + size and at in code:
            body.append(code[at])
            at = min((a for a in code if a > at), default=address + size)
        mnemonics = [i.split()[0] for i in body]
        if mnemonics not in (["jmp"], ["endbr64", "jmp"]):
            failures.append(f"{entry} is not a single jump: {body}")
            continue
        m = re.match(r"jmp\s+\*0x[0-9a-f]+\(%rip\)\s+#\s+([0-9a-f]+)", body[-1])
        if not m:
            failures.append(f"{entry} does not jump through a RIP-relative address: {body[-1]}")
        elif target is None or int(m.group(1), 16) != target:
            failures.append(f"{entry} jumps through {m.group(1)}, not {what}")
        else:
            checked += 1
    return failures, checked


def main(library, entry_list, slot_list):
    return report(*check(library, entry_list, slot_list))


def report(failures, checked):
    """Prints the first failures and the count; the exit status."""
    for failure in failures[:20]:
        print("FAIL:", failure)
    if len(failures) > 20:
        print(f"... and {len(failures) - 20} more")
    print(f"{checked} entry points are a single jump through their own target")
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
