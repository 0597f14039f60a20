#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Every exported entry point of the built library is one indirect jump and
nothing else: a direct one through the GOT entry of its own GL function, a slot
one through its own slot of the table. And no dynamic relocation names a
function the library defines: its calls of its own entry points and members
are bound at link time, not looked up (and made interposable) at load time.
  x86-64:  jmp *target(%rip), after endbr64 where CET is on;
  AArch64: adrp x16, page; ldr x16, [x16, #offset]; br x16 (x17 likewise),
           after bti c, which every entry point has when the library is marked BTI.

  check_entry_jumps.py <libqvGL.so> <gl_entry_list.inc> <gl_slot_list.inc>
                       [--objdump PATH] [--nm PATH] [--require-bti]
--require-bti fails unless the library is marked BTI (and so every entry point has bti c).
The objdump and nm given must know the library's architecture (a cross
build passes aarch64-linux-gnu-objdump and -nm).
"""

import re
import subprocess
import sys

SLOT_TABLE = "_ZN4qvGL6detail5slotsE"
POINTER_SIZE = 8


TOOLS = {"objdump": "objdump", "nm": "nm"}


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
    for line in run(TOOLS["objdump"], "-R", library).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in ("R_X86_64_GLOB_DAT", "R_AARCH64_GLOB_DAT"):
            entries[fields[2].split("@")[0]] = int(fields[0], 16)
    return entries


def slot_table_address(library):
    for line in run(TOOLS["nm"], library).splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] == SLOT_TABLE:
            return int(fields[0], 16)
    return None


def instructions(library):
    """address -> instruction text (mnemonic and operands, with objdump's comment)."""
    found = {}
    for line in run(TOOLS["objdump"], "-d", "--no-show-raw-insn", "-j", ".text", library).splitlines():
        m = re.match(r"\s+([0-9a-f]+):\s+(.*)$", line)
        if m:
            found[int(m.group(1), 16)] = m.group(2).strip()
    return found


def machine(library):
    """"x86_64" or "aarch64", from the ELF header."""
    with open(library, "rb") as f:
        header = f.read(20)
    if header[:4] != b"\x7fELF" or header[4] != 2:
        return None
    e_machine = int.from_bytes(header[18:20], "little" if header[5] == 1 else "big")
    return {62: "x86_64", 183: "aarch64"}.get(e_machine)


def marked_bti(library):
    """Whether the library's GNU property note says every function has BTI landing pads."""
    notes = subprocess.run(["readelf", "-n", "-W", library], capture_output=True, text=True).stdout
    return any("AArch64 feature:" in line and "BTI" in line for line in notes.splitlines())


def x86_64_target(body):
    """The address an x86-64 body jumps through, or a reason it is not one jump."""
    mnemonics = [i.split()[0] for i in body]
    if mnemonics not in (["jmp"], ["endbr64", "jmp"]):
        return None, f"is not a single jump: {body}"
    m = re.match(r"jmp\s+\*0x[0-9a-f]+\(%rip\)\s+#\s+([0-9a-f]+)", body[-1])
    if not m:
        return None, f"does not jump through a RIP-relative address: {body[-1]}"
    return int(m.group(1), 16), None


def aarch64_target(body, bti):
    """The address an AArch64 body loads its branch target from, or a reason it is not one."""
    mnemonics = [i.split()[0] for i in body]
    if mnemonics not in (["adrp", "ldr", "br"], ["bti", "adrp", "ldr", "br"]):
        return None, f"is not a load and a single br: {body}"
    if bti and (mnemonics[0] != "bti" or body[0].split()[1:] != ["c"]):
        return None, f"has no bti c landing pad in a library marked BTI: {body}"
    adrp, ldr, br = body[-3:]
    m = re.match(r"adrp\s+(x1[67]),\s+([0-9a-f]+)", adrp)
    if not m:
        return None, f"does not take its page into x16 or x17: {adrp}"
    register, page = m.group(1), int(m.group(2), 16)
    n = re.match(r"ldr\s+(x1[67]),\s+\[(x1[67])(?:,\s+#(\d+))?\]", ldr)
    if not n or n.group(1) != register or n.group(2) != register:
        return None, f"does not load its target from its page into {register}: {ldr}"
    if br.split()[1:] != [register]:
        return None, f"does not branch through {register}: {br}"
    return page + int(n.group(3) or 0), None


def own_functions_looked_up(library, functions):
    """Names of the library's own functions that a dynamic relocation looks up."""
    names = set()
    for line in subprocess.run(["readelf", "-r", "-W", library], capture_output=True, text=True).stdout.splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[2].startswith(("R_X86_64_", "R_AARCH64_")) and "RELATIV" not in fields[2]:
            name = fields[4].split("@")[0]
            if name in functions:
                names.add(name)
    return sorted(names)


def expected_targets(direct, slot_entries, slot_index, table, direct_target):
    """qv_ name -> (the address it must jump through, what that is); a direct
    entry's comes from direct_target(GL name)."""
    targets = {"qv_" + name: direct_target(name) for name in direct}
    for name in slot_entries:
        targets["qv_" + name] = (table + slot_index[name] * POINTER_SIZE, f"slot {slot_index[name]}")
    return targets


def check(library, entry_list, slot_list):
    direct, slot_entries, slot_index = generated_names(entry_list, slot_list)
    arch = machine(library)
    if arch is None:
        return [f"{library} is neither an x86-64 nor an AArch64 ELF64 object"], 0
    bti = arch == "aarch64" and marked_bti(library)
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
        found, fault = x86_64_target(body) if arch == "x86_64" else aarch64_target(body, bti)
        if fault:
            failures.append(f"{entry} {fault}")
        elif target is None or found != target:
            failures.append(f"{entry} jumps through {found:x}, not {what}")
        else:
            checked += 1
    return failures, checked


def report(failures, checked, note=""):
    """Prints the first failures and the count; the exit status."""
    for failure in failures[:20]:
        print("FAIL:", failure)
    if len(failures) > 20:
        print(f"... and {len(failures) - 20} more")
    print(f"{checked} entry points are a single jump through their own target" + note)
    print("1 passed, 0 failed" if not failures else "0 passed, 1 failed")
    return 1 if failures else 0


def main(library, entry_list, slot_list):
    failures, checked = check(library, entry_list, slot_list)
    return report(failures, checked, " (after bti c)" if marked_bti(library) else "")


if __name__ == "__main__":
    arguments = sys.argv[1:]
    require_bti = "--require-bti" in arguments
    if require_bti:
        arguments.remove("--require-bti")
        if not marked_bti(arguments[0]):
            print(f"FAIL: {arguments[0]} is not marked BTI in its GNU property note")
            print("0 passed, 1 failed")
            sys.exit(1)
    for option in ("--objdump", "--nm"):
        if option in arguments:
            at = arguments.index(option)
            TOOLS[option[2:]] = arguments[at + 1]
            del arguments[at:at + 2]
    sys.exit(main(*arguments[:3]))
