#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""qvglinfo as a user runs it: options, usage errors, the text report and the
same report as JSON. The program's path is the first argument."""

import json
import os
import re
import subprocess
import sys
import unittest

QVGLINFO = None
EXTRA = []  # --glx when the run is under Xvfb


def run(*args):
    return subprocess.run([QVGLINFO, *EXTRA, *args], capture_output=True, text=True, timeout=120)


class Options(unittest.TestCase):
    def test_help_lists_every_option(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("usage: qvglinfo "))
        for option in ["--glx", "--list", "--limits", "--state", "--json", "--version", "--help"]:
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
        for args in [("--bogus",), ("--list", "-x"), ("list",)]:
            result = run(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(result.stdout, "")
            lines = result.stderr.splitlines()
            self.assertEqual(lines[0], f"qvglinfo: unknown option '{args[-1]}'")
            self.assertTrue(lines[1].startswith("usage: qvglinfo [--glx]"))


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
                command = [QVGLINFO, *EXTRA, *case["args"]]
                if case["what"] == "full":
                    with open("/dev/full", "w") as full:
                        result = subprocess.run(command, stdout=full, stderr=subprocess.PIPE,
                                                text=True, timeout=120)
                else:
                    result = subprocess.run(command, stderr=subprocess.PIPE, text=True, timeout=120,
                                            preexec_fn=lambda: os.close(1))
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
        # glvnd fills the slot with its stub; the context does not have the function.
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


if __name__ == "__main__":
    QVGLINFO = sys.argv.pop(1)
    if os.environ.get("QVGL_TEST_CONTEXT") == "glx":
        EXTRA = ["--glx"]
    unittest.main()
