# SPDX-License-Identifier: MIT
"""Reads the Khronos gl.xml registry and the resolution table.

Shared by gl/generate.py and the fake driver's generator so both see the same
names, prototypes and groups. Standard library only.
"""

import functools
import os
import sys
import xml.etree.ElementTree as ET

DEFAULT_REGISTRY = "/usr/share/khronos-api/gl.xml"
REGISTRY_PACKAGE = "khronos-api"
GL11_FEATURES = ("GL_VERSION_1_0", "GL_VERSION_1_1")
NO_ENTRY_MARK = "noentry"

CXX_KEYWORDS = {
    "and", "auto", "bool", "break", "case", "catch", "char", "class", "const",
    "default", "delete", "do", "double", "else", "enum", "explicit", "export",
    "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "not", "operator", "or", "private",
    "protected", "public", "register", "return", "short", "signed", "sizeof",
    "static", "struct", "switch", "template", "this", "throw", "true", "try",
    "typedef", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "while", "near", "far",
}


class GenerationError(Exception):
    pass


class Param:
    def __init__(self, decl, name):
        self.decl = decl          # full declaration text, e.g. "const GLchar *const*string"
        self.name = name
        self.type = decl[: len(decl) - len(name)].strip() if decl.endswith(name) else decl

    @property
    def is_pointer(self):
        return "*" in self.type


class Command:
    def __init__(self, name, return_type, params):
        self.name = name
        self.return_type = return_type
        self.params = params

    def param_list(self):
        if not self.params:
            return "(void)"
        return "(" + ", ".join(p.decl for p in self.params) + ")"

    def arg_list(self):
        return "(" + ", ".join(p.name for p in self.params) + ")"

    def signature(self):
        """The prototype without names: what decides the slot's pointer type."""
        return self.return_type + "(" + ",".join(p.type for p in self.params) + ")"


def _text(elem):
    return " ".join("".join(elem.itertext()).split())


@functools.lru_cache(maxsize=None)
def _registry_root(path):
    if not os.path.exists(path):
        raise GenerationError(
            f"the GL registry {path} is missing: install the Debian package "
            f"'{REGISTRY_PACKAGE}' (apt-get install {REGISTRY_PACKAGE})")
    try:
        return ET.parse(path).getroot()
    except ET.ParseError as err:
        raise GenerationError(f"{path} is not readable XML: {err}")


def load_registry(path):
    root = _registry_root(path)
    commands = {}
    for node in root.find("commands"):
        proto = node.find("proto")
        name = proto.find("name").text
        proto_text = _text(proto)
        return_type = proto_text[: -len(name)].strip()
        params = []
        for index, p in enumerate(node.findall("param")):
            pname = p.find("name").text
            decl = _text(p)
            if pname in CXX_KEYWORDS:
                decl = decl[: -len(pname)] + pname + "_"
                pname = pname + "_"
            params.append(Param(decl, pname))
        commands[name] = Command(name, return_type, params)
    gl11 = []
    for feature in root.findall("feature"):
        if feature.get("api") == "gl" and feature.get("name") in GL11_FEATURES:
            for req in feature.findall("require"):
                for cmd in req.findall("command"):
                    gl11.append(cmd.get("name"))
    if len(gl11) != len(set(gl11)) or not gl11:
        raise GenerationError(f"{path}: unexpected GL 1.0/1.1 feature lists")
    return commands, gl11


class Promise:
    """What promises a command to a desktop GL context: the first OpenGL
    version whose feature requires it, whether the core profile removed it,
    and the extensions that require it, each with the profile it is limited
    to ("" for both)."""

    def __init__(self):
        self.version = None
        self.removed_from_core = False
        self.extensions = []


def _feature_version(feature):
    major, minor = feature.get("number").split(".")
    return int(major), int(minor)


def load_promises(path):
    """Returns {command name: Promise} for the desktop GL API ("gl")."""
    root = _registry_root(path)
    promises = {}

    def promise(name):
        return promises.setdefault(name, Promise())

    for feature in root.findall("feature"):
        if feature.get("api") != "gl":
            continue
        version = _feature_version(feature)
        for req in feature.findall("require"):
            if req.get("profile") not in (None, "compatibility"):
                continue
            for cmd in req.findall("command"):
                p = promise(cmd.get("name"))
                if p.version is None or version < p.version:
                    p.version = version
        for rem in feature.findall("remove"):
            if rem.get("profile") == "core":
                for cmd in rem.findall("command"):
                    promise(cmd.get("name")).removed_from_core = True
    for ext in root.find("extensions"):
        if "gl" not in (ext.get("supported") or "").split("|"):
            continue
        for req in ext.findall("require"):
            if req.get("api") not in (None, "gl"):
                continue
            profile = req.get("profile") or ""
            for cmd in req.findall("command"):
                p = promise(cmd.get("name"))
                token = (ext.get("name"), profile)
                if token not in p.extensions:
                    p.extensions.append(token)
    return promises


class TableEntry:
    def __init__(self, name, group, has_entry, line):
        self.name = name
        self.group = group
        self.has_entry = has_entry
        self.line = line


def load_table(path, commands, gl11):
    """Returns the table's entries in order; refuses a malformed table."""
    if not os.path.exists(path):
        raise GenerationError(f"the resolution table {path} is missing")
    entries = []
    seen = {}
    gl11_set = set(gl11)
    group = None
    errors = []
    with open(path, encoding="utf-8") as table:
        for lineno, raw in enumerate(table, 1):
            line = raw.strip()
            if not line:
                continue
            if line.startswith("#"):
                group = line[1:].strip()
                continue
            fields = line.split()
            name = fields[0]
            marks = fields[1:]
            where = f"{path}:{lineno}"
            if marks not in ([], [NO_ENTRY_MARK]):
                errors.append(f"{where}: unknown mark {' '.join(marks)!r} after {name}")
                continue
            if group is None:
                errors.append(f"{where}: {name} stands before any group comment")
            if name in seen:
                errors.append(f"{where}: {name} is duplicated (first at line {seen[name]})")
                continue
            if name in gl11_set:
                errors.append(f"{where}: {name} is an OpenGL 1.1 function; those are direct entry points")
            elif name not in commands:
                errors.append(f"{where}: {name} is not a command of the GL registry")
            seen[name] = lineno
            entries.append(TableEntry(name, group, not marks, lineno))
    if errors:
        raise GenerationError("malformed resolution table:\n  " + "\n  ".join(errors))
    if not entries:
        raise GenerationError(f"{path}: the resolution table holds no names")
    return entries


class EntryLayer:
    """What both the entry layer's generator and its reference page are made
    from: the registry's commands, the table's entries in order, the OpenGL
    1.1 commands (the direct entry points) and the entries with an entry point."""

    def __init__(self, registry, table_path):
        self.commands, gl11 = load_registry(registry)
        self.entries = load_table(table_path, self.commands, gl11)
        self.direct = [self.commands[n] for n in gl11]
        self.slot_entries = [e for e in self.entries if e.has_entry]


def write_if_changed(out_dir, rel, text):
    """Writes a generated file, leaving an unchanged one untouched so that its
    dependents are not rebuilt."""
    path = os.path.join(out_dir, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as old:
            if old.read() == text:
                return
    with open(path, "w", encoding="utf-8") as new:
        new.write(text)


def main(generate, description):
    """The command line both generators share."""
    import argparse
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--registry", default=DEFAULT_REGISTRY)
    parser.add_argument("--table", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    try:
        generate(args.registry, args.table, args.out)
    except GenerationError as err:
        fail(err)


def fail(err):
    sys.stderr.write(f"{os.path.basename(sys.argv[0])}: error: {err}\n")
    sys.exit(1)
