#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The generator: counts and order from the real table, deterministic output,
and clear refusals of a missing registry or a malformed table."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("QVGL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
GENERATOR = os.path.join(SOURCE, "gl", "generate.py")
TABLE = os.path.join(SOURCE, "gl", "resolution_table.txt")
REGISTRY = os.environ.get("QVGL_GL_REGISTRY", "/usr/share/khronos-api/gl.xml")


def run(table=TABLE, registry=REGISTRY, out=None):
    out = out or tempfile.mkdtemp()
    result = subprocess.run([sys.executable, GENERATOR, "--registry", registry, "--table", table, "--out", out],
                            capture_output=True, text=True)
    return result, out


def read(out, name):
    with open(os.path.join(out, name), encoding="utf-8") as f:
        return f.read()


class RealTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        result, cls.out = run()
        assert result.returncode == 0, result.stderr

    def slot_names(self):
        lines = [l for l in read(self.out, "gl_slot_list.inc").splitlines() if l.startswith("QVGL_SLOT(")]
        return [l.split(", ")[2] for l in lines]

    def test_slot_order(self):
        names = self.slot_names()
        self.assertEqual(len(names), 1491)
        self.assertEqual(len(set(names)), 1491)
        self.assertEqual(names[0], "glBlendColor")
        self.assertEqual(names[-1], "glDrawTransformFeedbackNV")
        self.assertEqual(names.index("glTexImage2DMultisample") + 1, 1322)
        self.assertEqual(names[1320], "glTextureImage2DEXT")
        self.assertEqual(names[1322], "glTextureSubImage1DEXT")

    def test_entry_point_counts(self):
        entries = read(self.out, "gl_entry_list.inc").splitlines()
        self.assertEqual(sum(l.startswith("QVGL_DIRECT(") for l in entries), 336)
        self.assertEqual(sum(l.startswith("QVGL_SLOT_ENTRY(") for l in entries), 1478)
        exports = [l for l in read(self.out, "exports.txt").splitlines() if not l.startswith("#")]
        self.assertEqual(len(exports), 1814)
        for name in ["qv_glColorPointerEXT", "qv_glColorTableEXT", "qv_glGetColorTableParameterfvEXT"]:
            self.assertNotIn(name, exports)
        self.assertIn("qv_glAccum", exports)
        self.assertIn("qv_glTexCoord4fColor4fNormal3fVertex4fSUN", exports)

    def test_promises_follow_the_registry(self):
        lines = [l for l in read(self.out, "gl_slot_promises.inc").splitlines() if l.startswith("QVGL_PROMISE(")]
        self.assertEqual(len(lines), 1491)
        texts = {}
        for l in read(self.out, "gl_promise_texts.inc").splitlines():
            if l.startswith("QVGL_PROMISE_TEXT("):
                number, text = l[len("QVGL_PROMISE_TEXT("):-1].split(", ", 1)
                texts[number] = text
        self.assertEqual(len(texts), len(set(texts.values())), "each list of extensions once")
        names = self.slot_names()
        promise = {}
        for l in lines:
            index, rest = l[len("QVGL_PROMISE("):].split(", ", 1)
            version, text = rest.rsplit(", ", 1)
            promise[names[int(index)]] = f"{version}, {texts[text[:-1]]})"
        self.assertEqual(promise["glBlendColor"], '1, 4, false, "GL_ARB_imaging")')
        self.assertEqual(promise["glColorTable"], '0, 0, false, "GL_ARB_imaging:compatibility")')
        self.assertEqual(promise["glWindowPos2d"], '1, 4, true, "")')
        self.assertEqual(promise["glTexImage2DMultisample"], '3, 2, false, "GL_ARB_texture_multisample")')
        self.assertEqual(promise["glTagSampleBufferSGIX"], '0, 0, false, "GL_SGIX_tag_sample_buffer")')
        self.assertIn("GL_EXT_framebuffer_object", promise["glGenFramebuffersEXT"])

    def test_assembly_jumps_once_per_entry_point(self):
        lines = [l for l in read(self.out, "gl_entry_points_x86_64.S").splitlines() if l.startswith("QVGL_ENTRY(")]
        self.assertEqual(len(lines), 1814)
        self.assertTrue(all(l.count("jmp ") == 1 for l in lines))
        self.assertIn("QVGL_ENTRY(qv_glColor4ub) jmp *glColor4ub@GOTPCREL(%rip);", read(self.out, "gl_entry_points_x86_64.S"))
        names = self.slot_names()
        last = names.index("glDrawTransformFeedbackNV")
        self.assertIn(f"jmp *_ZN4qvGL6detail5slotsE+{last * 8}(%rip); QVGL_END(qv_glDrawTransformFeedbackNV)",
                      read(self.out, "gl_entry_points_x86_64.S"))
        self.assertIn(".note.GNU-stack", read(self.out, "gl_entry_points_x86_64.S"))

    def test_aarch64_assembly_loads_its_target_and_branches_once(self):
        text = read(self.out, "gl_entry_points_aarch64.S")
        lines = [l for l in text.splitlines() if l.startswith("QVGL_ENTRY(")]
        self.assertEqual(len(lines), 1814)
        self.assertTrue(all(l.count(" br x16;") == 1 and l.count("adrp x16, ") == 1 for l in lines))
        self.assertIn("QVGL_ENTRY(qv_glColor4ub) adrp x16, :got:glColor4ub; "
                      "ldr x16, [x16, :got_lo12:glColor4ub]; br x16;", text)
        last = self.slot_names().index("glDrawTransformFeedbackNV")
        slot = f"_ZN4qvGL6detail5slotsE+{last * 8}"
        self.assertIn(f"adrp x16, {slot}; ldr x16, [x16, :lo12:{slot}]; br x16; "
                      "QVGL_END(qv_glDrawTransformFeedbackNV)", text)
        # The landing pad and the property note only where branch protection is on.
        self.assertIn("#if defined(__ARM_FEATURE_BTI_DEFAULT) && __ARM_FEATURE_BTI_DEFAULT\n", text)
        self.assertIn("#define QVGL_BTI hint 34;\n", text)
        self.assertIn(".cfi_startproc", text)
        self.assertIn(".note.gnu.property", text)
        self.assertIn(".note.GNU-stack", text)

    def test_slot_hashes_are_the_gnu_hashes_in_table_order(self):
        sys.path.insert(0, os.path.dirname(GENERATOR))
        import generate
        # Known values of the loader's dl_new_hash.
        self.assertEqual(generate.gnu_hash(""), 5381)
        self.assertEqual(generate.gnu_hash("printf"), 0x156B2BB8)
        lines = [l for l in read(self.out, "gl_slot_hashes.inc").splitlines() if l.startswith("0x")]
        self.assertEqual([l.split("// ")[1] for l in lines], self.slot_names())
        for line in lines:
            value, name = line.split("u,  // ")
            self.assertEqual(int(value, 16), generate.gnu_hash(name), name)

    def test_output_is_deterministic_and_marked(self):
        _, again = run()
        for name in sorted(os.listdir(self.out)):
            path = os.path.join(self.out, name)
            if os.path.isfile(path):
                self.assertEqual(read(self.out, name), read(again, name), name)
                self.assertIn("generated by gl/generate.py, do not edit", read(self.out, name).splitlines()[0])


class Refusals(unittest.TestCase):
    def table_with(self, body):
        handle, path = tempfile.mkstemp(suffix=".txt")
        with os.fdopen(handle, "w") as f:
            f.write(body)
        return path

    def test_missing_registry_names_the_package(self):
        result, _ = run(registry="/nonexistent/gl.xml")
        self.assertEqual(result.returncode, 1)
        self.assertIn("khronos-api", result.stderr)

    def test_malformed_tables(self):
        cases = [
            {"what": "duplicate", "body": "# g\nglBlendColor\nglBlendColor\n", "message": "duplicated"},
            {"what": "GL 1.1 name", "body": "# g\nglBlendColor\nglBegin\n", "message": "OpenGL 1.1"},
            {"what": "unknown name", "body": "# g\nglNoSuchFunctionQV\n", "message": "not a command"},
            {"what": "unknown mark", "body": "# g\nglBlendColor maybe\n", "message": "unknown mark"},
            {"what": "no group", "body": "glBlendColor\n", "message": "before any group"},
            {"what": "empty", "body": "# g\n", "message": "no names"},
        ]
        for case in cases:
            with self.subTest(case["what"]):
                result, out = run(table=self.table_with(case["body"]))
                self.assertEqual(result.returncode, 1)
                self.assertIn(case["message"], result.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "gl_slot_list.inc")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
