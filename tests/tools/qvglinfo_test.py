#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""qvglinfo as a user runs it: options, usage errors, the text report and the
same report as JSON. The program's path is the first argument.

QVGL_TEST_CONTEXT=wgl: the Windows program, run under QVGL_EMULATOR (Wine);
QVGL_REFERENCE then names the Linux build's qvglinfo to compare the report
with, when there is one."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

QVGLINFO = None
EXTRA = []  # --glx when the run is under Xvfb
WGL = os.environ.get("QVGL_TEST_CONTEXT") == "wgl"
EMULATOR = [os.environ["QVGL_EMULATOR"]] if os.environ.get("QVGL_EMULATOR") else []
# Windows has one kind of context: no --glx.
OPTIONS = ["--list", "--limits", "--state", "--json", "--version", "--help"] if WGL else \
          ["--glx", "--list", "--limits", "--state", "--json", "--version", "--help"]


def execute(command, stdout=None, **options):
    """subprocess.run with the output taken through files, not pipes: a
    wineserver the program started keeps a pipe open for seconds after it.
    Standard output as written (the report's lines end in a line feed on
    Windows too); standard error with the C runtime's CR LF read as LF."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run(command, stdout=stdout or out, stderr=err, timeout=120, **options)
        out.seek(0)
        err.seek(0)
        result.stdout = None if stdout else out.read().decode()
        result.stderr = err.read().decode().replace("\r\n", "\n")
    return result


def run(*args):
    return execute([*EMULATOR, QVGLINFO, *EXTRA, *args])


class Options(unittest.TestCase):
    def test_help_lists_every_option(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("usage: qvglinfo "))
        for option in OPTIONS:
            self.assertIn("\n  " + option + " ", result.stdout)
            self.assertIn("[" + option + "]", result.stdout.splitlines()[0])

    def test_version_is_the_projects(self):
        result = run("--version")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, f"qvglinfo {os.environ['QVGL_PROJECT_VERSION']}\n", ""))

    @unittest.skipUnless(os.environ.get("QVGL_MAN_PAGE"), "the manual page is checked on the EGL run")
    def test_manual_page_renders_and_lists_every_option(self):
        page = os.environ["QVGL_MAN_PAGE"]
        environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        rendered = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                                  env=environment, timeout=60)
        self.assertEqual((rendered.returncode, rendered.stderr), (0, ""))
        self.assertIn(f"libqvGL {os.environ['QVGL_PROJECT_VERSION']}", rendered.stdout)
        for section in ["SYNOPSIS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES"]:
            self.assertIn("\n" + section + "\n", rendered.stdout)
        help_options = re.findall(r"\[(--[a-z]+)\]", run("--help").stdout.splitlines()[0])
        synopsis = rendered.stdout.split("SYNOPSIS", 1)[1].split("DESCRIPTION", 1)[0]
        options = rendered.stdout.split("\nOPTIONS\n", 1)[1].split("\nEXIT STATUS\n", 1)[0]
        for option in help_options:
            self.assertIn(f"[{option}]", synopsis)
            self.assertRegex(options, rf"(^|\n)       {option}\b")

    def test_unknown_option_is_a_usage_error(self):
        for args in [("--bogus",), ("--list", "-x"), ("list",)] + ([("--glx",)] if WGL else []):
            result = run(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(result.stdout, "")
            lines = result.stderr.splitlines()
            self.assertEqual(lines[0], f"qvglinfo: unknown option '{args[-1]}'")
            self.assertTrue(lines[1].startswith(f"usage: qvglinfo [{OPTIONS[0]}]"))


class Output(unittest.TestCase):
    """A report that cannot be written is a failure with one line saying why."""

    def test_unwritable_standard_output_fails(self):
        cases = [
            {"what": "full", "args": (), "reason": "No space left on device"},
            {"what": "full", "args": ("--json", "--list"), "reason": "No space left on device"},
            {"what": "full", "args": ("--help",), "reason": "No space left on device"},
            {"what": "closed", "args": (), "reason": "Bad file descriptor"},
            {"what": "closed", "args": ("--help",), "reason": "Bad file descriptor"},
        ]
        for case in cases:
            with self.subTest(**case):
                command = [*EMULATOR, QVGLINFO, *EXTRA, *case["args"]]
                if case["what"] == "full":
                    with open("/dev/full", "w") as full:
                        result = execute(command, stdout=full)
                else:
                    result = execute(command, preexec_fn=lambda: os.close(1))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr,
                                 f"qvglinfo: cannot write to standard output: {case['reason']}\n")


class Report(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        text = run("--limits", "--list")
        assert text.returncode == 0, text.stderr
        cls.text = text.stdout
        document = run("--limits", "--list", "--json")
        assert document.returncode == 0, document.stderr
        cls.json = json.loads(document.stdout)
        cls.rows = {row["name"]: row for row in cls.json["slotList"]}

    def text_value(self, label):
        for line in self.text.splitlines():
            if line.startswith(label):
                return line[len(label):].strip()
        self.fail(f"no line {label!r}")

    def test_json_says_what_the_text_says(self):
        self.assertNotIn("\r", self.text)
        for key in ["GL_VENDOR", "GL_RENDERER", "GL_VERSION"]:
            self.assertEqual(self.json[key], self.text_value(key + ":"))
        self.assertEqual(self.json["context"], self.text_value("context:"))
        self.assertEqual(str(self.json["versionCode"]), self.text_value("version code:"))
        self.assertEqual(len(self.json["capabilities"]), 16)
        for name, answer in self.json["capabilities"].items():
            self.assertIn(f" {name} ", self.text)
            self.assertRegex(self.text, rf"\d {name} +{'yes' if answer else 'no'}\n")
        slots = self.json["slots"]
        self.assertEqual(f"{slots['filled']} of {slots['count']}", self.text_value("slots filled:"))
        self.assertEqual(sum(slots["foundBy"].values()), slots["count"])
        self.assertEqual(self.text_value("slots the context promises:"),
                         f"{slots['promised']} of {slots['count']} "
                         f"(filled without a promise: {slots['filledWithoutPromise']})")

    def test_limits(self):
        limits = self.json["limits"]
        for name in ["GL_MAX_RENDERBUFFER_SIZE", "GL_MAX_SAMPLES", "GL_MAX_TEXTURE_SIZE",
                     "GL_MAX_MODELVIEW_STACK_DEPTH", "GL_MAX_PROJECTION_STACK_DEPTH",
                     "GL_MAX_TEXTURE_STACK_DEPTH", "GL_MAX_LIGHTS", "GL_MAX_CLIP_PLANES",
                     "GL_MAX_TEXTURE_UNITS", "GL_MAX_TEXTURE_IMAGE_UNITS"]:
            self.assertIsInstance(limits[name], int, name)
            self.assertGreater(limits[name], 0, name)
            self.assertEqual(self.text_value("  " + name), str(limits[name]))
        self.assertGreaterEqual(limits["GL_MAX_LIGHTS"], 8)
        self.assertGreaterEqual(limits["GL_MAX_MODELVIEW_STACK_DEPTH"], 32)
        dims = limits["GL_MAX_VIEWPORT_DIMS"]
        self.assertEqual(len(dims), 2)
        self.assertEqual(self.text_value("  GL_MAX_VIEWPORT_DIMS"), f"{dims[0]} {dims[1]}")

    def test_list_says_what_promises_each_slot(self):
        self.assertEqual(len(self.json["slotList"]), self.json["slots"]["count"])
        self.assertEqual(self.rows["glBlendColor"]["promisedBy"], "OpenGL 1.4")
        self.assertEqual(self.rows["glGenFramebuffersEXT"]["promisedBy"], "GL_EXT_framebuffer_object")
        # The context does not have the function (glvnd fills the slot with its stub).
        sgix = self.rows["glTagSampleBufferSGIX"]
        self.assertIsNone(sgix["promisedBy"])
        self.assertEqual(sgix["providedBy"], "GL_SGIX_tag_sample_buffer")
        promised = sum(row["promisedBy"] is not None for row in self.json["slotList"])
        self.assertEqual(promised, self.json["slots"]["promised"])

        header = next(line for line in self.text.splitlines() if line.startswith("slot "))
        self.assertTrue(header.rstrip().endswith("promised by"))
        lines = {line.split()[1]: line for line in self.text.splitlines()
                 if line[:1].isdigit() and len(line.split()) > 2}
        self.assertTrue(lines["glTagSampleBufferSGIX"].rstrip().endswith(" no"))
        self.assertTrue(lines["glBlendColor"].rstrip().endswith(" OpenGL 1.4"))
        self.assertEqual(len(lines), self.json["slots"]["count"])

    def test_state_prints_the_fresh_contexts_basic_state(self):
        text = run("--state")
        self.assertEqual(text.returncode, 0, text.stderr)
        lines = text.stdout.split("\nstate:\n", 1)[1].splitlines()
        document = json.loads(run("--state", "--json").stdout)
        self.assertEqual(["  " + line for line in document["state"]], lines)
        # The capsule's own labels and the initial values of a fresh context.
        self.assertIn("GL_LINE_WIDTH: 1.000000", document["state"])
        self.assertIn("GL_DEPTH_FUNC: 513", document["state"])
        self.assertIn("GL_UNPACK_ALIGNMENT: 4", document["state"])
        # The snapshot of all five capsules' values, as data.
        snapshot = document["stateSnapshot"]
        self.assertTrue(snapshot["captured"])
        values = {value["label"]: value for value in snapshot["values"]}
        self.assertEqual(values["GL_LINE_WIDTH"]["numbers"], [1])
        self.assertEqual(values["GL_LINE_WIDTH"]["enumerant"], 0x0B21)
        self.assertEqual(values["GL_LIGHT0 GL_DIFFUSE"]["text"], "(1.000000 1.000000 1.000000 1.000000)")
        self.assertEqual(values["Tex Unit 0: GL_TEXTURE_WRAP_S[i]"]["qualifier"], "GL_TEXTURE0")
        self.assertEqual({value["group"] for value in snapshot["values"]},
                         {"basic", "light", "clipPlane", "material", "texture"})

    def test_json_without_list_or_limits_leaves_them_out(self):
        document = json.loads(run("--json").stdout)
        self.assertNotIn("slotList", document)
        self.assertNotIn("limits", document)
        self.assertNotIn("state", document)
        self.assertNotIn("stateSnapshot", document)
        self.assertEqual(document["GL_VERSION"], self.json["GL_VERSION"])


@unittest.skipUnless(WGL, "the Windows program's report against the Linux one")
class SameReportAsLinux(unittest.TestCase):
    """Mesa gives the same facts through WGL as through EGL; the context, the
    lookups that filled the slots and its drawable (a double-buffered window,
    not a pbuffer) are the platform's own."""
    OWN_STATE = {"GL_DOUBLEBUFFER", "GL_READ_BUFFER"}

    def test_report_matches_the_linux_one(self):
        reference = os.environ.get("QVGL_REFERENCE", "")
        if not os.access(reference, os.X_OK):
            self.skipTest(f"no Linux build's qvglinfo at {reference!r} (scripts/test makes it)")
        args = ("--limits", "--state", "--list", "--json")
        linux = execute([reference, *args])
        self.assertEqual(linux.returncode, 0, linux.stderr)
        ours = run(*args)
        self.assertEqual(ours.returncode, 0, ours.stderr)
        linux, ours = json.loads(linux.stdout), json.loads(ours.stdout)

        self.assertTrue(ours["context"].startswith("WGL hidden window "), ours["context"])
        for key in ["GL_VENDOR", "GL_RENDERER", "GL_VERSION", "versionCode", "vmwareVendor",
                    "capabilities", "limits"]:
            self.assertEqual(ours[key], linux[key], key)
        self.assertEqual(ours["slots"]["promised"], linux["slots"]["promised"])
        self.assertEqual([(row["name"], row["providedBy"], row["promisedBy"]) for row in ours["slotList"]],
                         [(row["name"], row["providedBy"], row["promisedBy"]) for row in linux["slotList"]])

        def label(line):
            return line.split(":", 1)[0]
        self.assertEqual([line for line in ours["state"] if label(line) not in self.OWN_STATE],
                         [line for line in linux["state"] if label(line) not in self.OWN_STATE])
        self.assertEqual(len(ours["state"]), len(linux["state"]))
        def values(document):
            return [value for value in document["stateSnapshot"]["values"] if value["label"] not in self.OWN_STATE]
        self.assertEqual(values(ours), values(linux))


if __name__ == "__main__":
    QVGLINFO = sys.argv.pop(1)
    if os.environ.get("QVGL_TEST_CONTEXT") == "glx":
        EXTRA = ["--glx"]
    unittest.main()
