// SPDX-License-Identifier: MIT
// The basic state capsule on a real Mesa context: the printed record of a
// fresh context, difference lines, a reset that puts a changed state back,
// the units it selects, and the TOLVEN_DEBUG switch.
//
// The cases named ...WithoutMultitexture run in a process of their own on a
// GL 1.2 context without GL_ARB_multitexture; the others need the capability.

#include <gtest/gtest.h>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/BasicStateCapsule.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GLTest.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

// The two lines that frame a comparison. differences() matches them byte for byte, newline
// included, and cuts them off by their size, so a change to the capsule's wording has to be
// repeated here.
const std::string kStarting = "Starting Standard OpenGL1.1 glGet() Comparisons:\n";
const std::string kFinished = "Finished Standard OpenGL1.1 glGet() Comparisons.\n";

// A final newline adds no empty entry: "a\nb\n" gives two lines and empty text gives none. The
// tests rely on that when they count printed lines or compare against an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Compares whole lines, so an expected text that is merely the beginning of a printed line does
// not count as found.
bool contains(const std::vector<std::string>& all, const std::string& line) {
    for (const std::string& each : all) {
        if (each == line) return true;
    }
    return false;
}

// A printed value: a decimal integer, or a float with six decimals.
bool isValue(const std::string& text) {
    // Indexing position 0 of an empty const string yields the null character, so empty text passes
    // through here and is refused below for having no digits.
    size_t k = text[0] == '-' ? 1 : 0;
    // Digits are counted apart from the position, so that a lone "-" or a value starting with a
    // point is refused even though k may have moved past the sign.
    size_t digits = 0;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k, ++digits;
    if (digits == 0) return false;
    if (k == text.size()) return true;
    // For "-1.250000" the loop stops at k = 2 and 9 - 2 - 1 leaves the six decimals required.
    // "1.5" leaves one and is refused, as is an exponent, because the character at k must be a
    // point.
    return text[k] == '.' && text.size() - k - 1 == 6 &&
           text.find_first_not_of("0123456789", k + 1) == std::string::npos;
}

// "LABEL: value", with a label of GL name characters and element brackets.
bool isPrintedLine(const std::string& line) {
    // These two labels contain ": " themselves. The general rule below splits at the first ": "
    // and would take "GL_POLYGON_MODE: 6914" for the value, so they have to be tried first.
    for (const char* face : {"GL_FRONT: GL_POLYGON_MODE: ", "GL_BACK: GL_POLYGON_MODE: "}) {
        // Searching backwards from position 0 can match nowhere but at the start, which makes this
        // a prefix test.
        if (line.rfind(face, 0) == 0) return isValue(line.substr(std::strlen(face)));
    }
    // An absent separator and an empty label are both refused before the label's characters are
    // checked.
    size_t colon = line.find(": ");
    if (colon == std::string::npos || colon == 0) return false;
    return line.substr(0, colon).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_[]") == std::string::npos &&
           isValue(line.substr(colon + 2));
}

// The label of a printed line: everything before its value.
std::string labelOf(const std::string& line) {
    // Values hold no spaces, so the last space is where the value begins, also in lines whose
    // label has a space or lacks a colon. "GL_FRONT: GL_POLYGON_MODE: 6914" becomes "GL_FRONT:
    // GL_POLYGON_MODE".
    size_t end = line.rfind(' ');
    if (end == std::string::npos) return line;
    // Drops the colon if there is one. The test for end > 0 keeps line[end - 1] inside the string
    // when the line starts with its only space.
    return line.substr(0, end > 0 && line[end - 1] == ':' ? end - 1 : end);
}

// Gives each test a capsule, a capture of what it writes to stderr, and the debug switch turned
// on. Tests change GL state through the entry points, call the capsule, then read either the
// captured text or GL itself. GoogleTest builds a new fixture object per test, so no captured
// record passes from one test to the next.
class BasicStateCapsuleGLTest : public GLTest {
protected:
    // Runs the base set-up first, then skips tests whose name does not suit the context at hand.
    void SetUp() override {
        GLTest::SetUp();
        // A skip or fatal failure in the base set-up returns here as usual, so it has to be
        // checked before the capability is asked for.
        if (IsSkipped() || HasFatalFailure()) return;
        // The test's own name decides which context it needs. Renaming a test so that it gains or
        // loses "WithoutMultitexture" therefore changes where it runs.
        bool wanted = std::strstr(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                  "WithoutMultitexture") == nullptr;
        // A mismatch in either direction skips. Skipping in SetUp() keeps the test body from
        // running at all.
        if (extensionExists(kMultitexture) != wanted) {
            GTEST_SKIP() << (wanted ? "needs" : "needs a context without") << " the multitexture capability";
        }
    }

    // The difference lines of a comparison, frame lines checked and removed.
    std::vector<std::string> differences() {
        // Discards what earlier calls wrote, so that the text starts with this comparison's own
        // first line.
        err_.clear();
        capsule_.compareToBasicState();
        std::string text = err_.text();
        // substr() shortens a count that is too large, so a text that is too short fails this
        // check instead of throwing.
        EXPECT_EQ(text.substr(0, kStarting.size()), kStarting);
        EXPECT_GE(text.size(), kStarting.size() + kFinished.size());
        // The expectations above do not stop the function. Without this return the unsigned
        // subtractions below could wrap around, and substr() would throw for a start beyond the
        // end.
        if (text.size() < kStarting.size() + kFinished.size()) return {};
        EXPECT_EQ(text.substr(text.size() - kFinished.size()), kFinished);
        // Takes what lies between the frame lines. With no difference the length is 0 and the
        // result is an empty list.
        return lines(text.substr(kStarting.size(), text.size() - kStarting.size() - kFinished.size()));
    }

    // Reads the live state and returns it as printed lines. The call leaves texture unit 0 active,
    // so a test that continues on another unit must select it again.
    std::vector<std::string> printedCurrent() {
        err_.clear();
        capsule_.printCurrentBasicState();
        return lines(err_.text());
    }

    // Members are built in declaration order and destroyed in reverse, so the variable is set
    // before the capsule is built and its guard is the last to go.
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    // Holds everything written since the last clear(). Tests clear it before a call whose output
    // they compare as a whole.
    StderrCapture err_;
    // Its stored record is filled by captureBasicState(), and its current record by reading the
    // live state.
    BasicStateCapsule capsule_;
};

TEST_F(BasicStateCapsuleGLTest, AFreshContextPrintsFourHundredAndFourInitialValues) {
    std::vector<std::string> printed = printedCurrent();
    // Fatal on purpose: front() and back() further down are undefined on an empty list.
    ASSERT_EQ(printed.size(), 404u) << err_.text();
    for (const std::string& line : printed) {
        // This label is followed by a space instead of a colon, so it cannot pass isPrintedLine().
        // The prefix with its space is 23 characters long, and the value starts right there.
        if (line.rfind("GL_MAX_PIXEL_MAP_TABLE ", 0) == 0) {
            EXPECT_TRUE(isValue(line.substr(23))) << line;
        } else {
            EXPECT_TRUE(isPrintedLine(line)) << line;
        }
    }

    // Record order: first and last, the two out of alphabetical order, the
    // unit blocks after GL_SUBPIXEL_BITS and before GL_TEXTURE_STACK_DEPTH.
    EXPECT_EQ(labelOf(printed.front()), "GL_ACCUM_ALPHA_BITS");
    EXPECT_EQ(labelOf(printed.back()), "GL_ZOOM_Y");
    // Labels are kept in printed order, so positions in this list stand for positions in the
    // record.
    std::vector<std::string> labels;
    for (const std::string& line : printed) labels.push_back(labelOf(line));
    // Gives the index of the first match, or labels.size() for an absent label. The adjacency
    // checks therefore fail when both labels are absent, since 404 is not 404 + 1.
    auto at = [&](const std::string& label) { return std::find(labels.begin(), labels.end(), label) - labels.begin(); };
    // Alphabetical order would put ATTRIB before CLIENT.
    EXPECT_LT(at("GL_MAX_CLIENT_ATTRIB_STACK_DEPTH"), at("GL_MAX_ATTRIB_STACK_DEPTH"));
    // Alphabetical order would put GL_POLYGON_OFFSET_FILL between these two.
    EXPECT_EQ(at("GL_POLYGON_OFFSET_UNITS"), at("GL_POLYGON_OFFSET_FACTOR") + 1);
    // A unit block begins with its 1D enable and ends with element 15 of its texture matrix. These
    // three checks pin the first block's start, the step from unit 0 to unit 1, and the end of
    // unit 3.
    EXPECT_EQ(at("GL_TEXTURE0_1D"), at("GL_SUBPIXEL_BITS") + 1);
    EXPECT_EQ(at("GL_TEXTURE1_1D"), at("GL_TEXTURE0_MATRIX[15]") + 1);
    EXPECT_EQ(at("GL_TEXTURE_STACK_DEPTH"), at("GL_TEXTURE3_MATRIX[15]") + 1);
    EXPECT_EQ(at("GL_CLIP_PLANE[5]"), at("GL_CLIP_PLANE[0]") + 5);
    EXPECT_EQ(at("GL_LIGHTING"), at("GL_LIGHT7") + 1);

    // The initial values of the GL state tables, with every label rule.
    const char* const expected[] = {
        "GL_ALPHA_BIAS: 0.000000", "GL_ALPHA_SCALE: 1.000000", "GL_ALPHA_TEST: 0", "GL_ALPHA_TEST_FUNC: 519",
        "GL_ALPHA_TEST_REF: 0.000000", "GL_ATTRIB_STACK_DEPTH: 0", "GL_BLEND: 0", "GL_BLEND_DST: 0",
        "GL_BLEND_SRC: 1", "GL_CLIP_PLANE[0]: 0", "GL_CLIP_PLANE[5]: 0", "GL_COLOR_ARRAY: 0",
        "GL_COLOR_CLEAR_VALUE[3]: 0.000000", "GL_COLOR_MATERIAL_FACE: 1032", "GL_COLOR_MATERIAL_PARAMETER: 5634",
        "GL_COLOR_WRITEMASK[0]: 1", "GL_COLOR_WRITEMASK[3]: 1", "GL_CULL_FACE: 0", "GL_CULL_FACE_MODE: 1029",
        "GL_CURRENT_COLOR[0]: 1.000000", "GL_CURRENT_COLOR[3]: 1.000000", "GL_CURRENT_NORMAL[0]: 0.000000",
        "GL_CURRENT_NORMAL[2]: 1.000000", "GL_CURRENT_RASTER_POSITION[3]: 1.000000",
        "GL_CURRENT_RASTER_POSITION_VALID: 1", "GL_DEPTH_CLEAR_VALUE: 1.000000", "GL_DEPTH_FUNC: 513",
        "GL_DEPTH_RANGE[0]: 0.000000", "GL_DEPTH_RANGE[1]: 1.000000", "GL_DEPTH_SCALE: 1.000000",
        "GL_DEPTH_TEST: 0", "GL_DEPTH_WRITEMASK: 1", "GL_DITHER: 1", "GL_EDGE_FLAG: 1", "GL_FOG: 0",
        "GL_FOG_DENSITY: 1.000000", "GL_FOG_END: 1.000000", "GL_FOG_HINT: 4352", "GL_FOG_MODE: 2048",
        "GL_FOG_START: 0.000000", "GL_FRONT_FACE: 2305", "GL_LIGHT0: 0", "GL_LIGHT7: 0", "GL_LIGHTING: 0",
        "GL_LIGHT_MODEL_AMBIENT[0]: 0.200000", "GL_LIGHT_MODEL_AMBIENT[3]: 1.000000",
        "GL_LIGHT_MODEL_TWO_SIDE: 0", "GL_LINE_STIPPLE: 0", "GL_LINE_STIPPLE_PATTERN: 65535",
        "GL_LINE_STIPPLE_REPEAT: 1", "GL_LINE_WIDTH: 1.000000", "GL_LIST_BASE: 0", "GL_LOGIC_OP_MODE: 5379",
        "GL_MAP1_GRID_DOMAIN[1]: 1.000000", "GL_MAP1_GRID_SEGMENTS: 1.000000", "GL_MAP2_GRID_DOMAIN[0]: 0.000000",
        "GL_MAP2_GRID_DOMAIN[1]: 1.000000", "GL_MAP2_GRID_SEGMENTS: 1.000000", "GL_MAP_COLOR: 0",
        "GL_MATRIX_MODE: 5888", "GL_MODELVIEW_MATRIX[0]: 1.000000", "GL_MODELVIEW_MATRIX[1]: 0.000000",
        "GL_MODELVIEW_MATRIX[15]: 1.000000", "GL_MODELVIEW_STACK_DEPTH: 1", "GL_NORMALIZE: 0",
        "GL_PACK_ALIGNMENT: 4", "GL_PACK_ROW_LENGTH: 0", "GL_PERSPECTIVE_CORRECTION_HINT: 4352",
        "GL_POINT_SIZE: 1.000000", "GL_FRONT: GL_POLYGON_MODE: 6914", "GL_BACK: GL_POLYGON_MODE: 6914",
        "GL_POLYGON_OFFSET_FACTOR: 0.000000", "GL_POLYGON_OFFSET_FILL: 0", "GL_PROJECTION_MATRIX[5]: 1.000000",
        "GL_PROJECTION_MATRIX[12]: 0.000000", "GL_PROJECTION_STACK_DEPTH: 1", "GL_RED_BIAS: 0.000000",
        "GL_RED_SCALE: 1.000000", "GL_RENDER_MODE: 7168", "GL_RGBA_MODE: 1", "GL_SCISSOR_BOX[2]: 64",
        "GL_SCISSOR_TEST: 0", "GL_SHADE_MODEL: 7425", "GL_STENCIL_CLEAR_VALUE: 0", "GL_STENCIL_FAIL: 7680",
        "GL_STENCIL_FUNC: 519", "GL_STENCIL_REF: 0", "GL_STENCIL_TEST: 0", "GL_TEXTURE0_1D: 0",
        "GL_TEXTURE0_1D_BINDING: 0", "GL_TEXTURE0_2D: 0", "GL_TEXTURE0_COORD_ARRAY: 0",
        "GL_TEXTURE0_COORD_ARRAY_SIZE: 4", "GL_TEXTURE0_COORD_ARRAY_TYPE: 5126", "GL_TEXTURE0_GEN_Q: 0",
        "GL_TEXTURE0_MATRIX[0]: 1.000000", "GL_TEXTURE2_2D_BINDING: 0", "GL_TEXTURE3_GEN_T: 0",
        "GL_TEXTURE3_MATRIX[14]: 0.000000", "GL_TEXTURE3_MATRIX[15]: 1.000000", "GL_TEXTURE_STACK_DEPTH: 1",
        "GL_UNPACK_ALIGNMENT: 4", "GL_UNPACK_LSB_FIRST: 0", "GL_UNPACK_SWAP_BYTES: 0", "GL_VERTEX_ARRAY: 0",
        "GL_VERTEX_ARRAY_SIZE: 4", "GL_VERTEX_ARRAY_TYPE: 5126", "GL_VIEWPORT[0]: 0", "GL_VIEWPORT[3]: 64",
        "GL_ZOOM_X: 1.000000", "GL_ZOOM_Y: 1.000000",
    };
    // Enumerants are printed as decimal numbers: 519 is GL_ALWAYS and 5888 is GL_MODELVIEW. The
    // 64s of the scissor box and viewport are the size of the test's drawable, which GL uses to
    // initialise both, so they change with it.
    for (const char* line : expected) EXPECT_TRUE(contains(printed, line)) << line;
    // The loop at the top would also accept this label with a colon, through isPrintedLine(). This
    // flag is what pins the form without one.
    bool noColon = false;
    for (const std::string& line : printed) noColon |= line.rfind("GL_MAX_PIXEL_MAP_TABLE ", 0) == 0;
    EXPECT_TRUE(noColon) << "GL_MAX_PIXEL_MAP_TABLE is printed without a colon";
}

// Gives the units different settings, so that a value read from the wrong unit shows up as a wrong
// line.
TEST_F(BasicStateCapsuleGLTest, UnitBlocksShowTheirOwnUnit) {
    GLuint names[2];
    qv_glGenTextures(2, names);
    qv_glActiveTexture(GL_TEXTURE1);
    qv_glEnable(GL_TEXTURE_GEN_S);
    qv_glActiveTexture(GL_TEXTURE2);
    qv_glEnable(GL_TEXTURE_2D);
    qv_glBindTexture(GL_TEXTURE_2D, names[0]);
    qv_glActiveTexture(GL_TEXTURE3);
    qv_glBindTexture(GL_TEXTURE_1D, names[1]);
    qv_glMatrixMode(GL_TEXTURE);
    // The texture matrix belongs to the active unit, still unit 3 here, so GL_TEXTURE3_MATRIX[0]
    // becomes 2 while unit 2 keeps its identity matrix.
    qv_glScalef(2, 1, 1);
    qv_glMatrixMode(GL_MODELVIEW);
    // Coordinate arrays belong to the client unit, which glActiveTexture leaves.
    qv_glClientActiveTexture(GL_TEXTURE3);
    qv_glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Nothing is drawn, so the null pointer is never read through. Size 2, stride 12 and type
    // GL_SHORT, printed as 5122, all differ from the initial values.
    qv_glTexCoordPointer(2, GL_SHORT, 12, nullptr);
    // Leaves the client unit away from both unit 0 and the unit just set up. The printing has to
    // visit unit 3 to read its array and then come back to unit 2.
    qv_glClientActiveTexture(GL_TEXTURE2);

    std::vector<std::string> printed = printedCurrent();
    // GL chooses the texture names, so the lines for the bindings are put together at run time.
    const std::string t0 = std::to_string(names[0]), t1 = std::to_string(names[1]);
    const std::vector<std::string> expected = {
        "GL_TEXTURE1_GEN_S: 1", "GL_TEXTURE0_GEN_S: 0", "GL_TEXTURE2_2D: 1", "GL_TEXTURE2_2D_BINDING: " + t0,
        "GL_TEXTURE0_2D: 0", "GL_TEXTURE3_1D_BINDING: " + t1, "GL_TEXTURE3_MATRIX[0]: 2.000000",
        "GL_TEXTURE2_MATRIX[0]: 1.000000", "GL_TEXTURE3_COORD_ARRAY: 1", "GL_TEXTURE3_COORD_ARRAY_SIZE: 2",
        "GL_TEXTURE3_COORD_ARRAY_STRIDE: 12", "GL_TEXTURE3_COORD_ARRAY_TYPE: 5122", "GL_TEXTURE2_COORD_ARRAY: 0",
        "GL_TEXTURE0_COORD_ARRAY: 0",
    };
    for (const std::string& line : expected) EXPECT_TRUE(contains(printed, line)) << line;
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << "printing the live state leaves unit 0 active";
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE2) << "and the client unit as it was";
    qv_glDeleteTextures(2, names);
}

// The captured state differs from the initial one, so an empty comparison shows that the live
// state is measured against the capture and not against GL's defaults.
TEST_F(BasicStateCapsuleGLTest, AComparisonWithNoChangeWritesOnlyTheFrame) {
    qv_glActiveTexture(GL_TEXTURE2);
    qv_glEnable(GL_TEXTURE_1D);
    qv_glLineWidth(2.5f);
    capsule_.captureBasicState();
    err_.clear();
    capsule_.compareToBasicState();
    EXPECT_EQ(err_.text(), kStarting + kFinished);
}

// Each case captures, makes one change and expects exactly one difference line, with the captured
// value before the live one.
TEST_F(BasicStateCapsuleGLTest, OneChangeGivesOneLineWithTheStoredValueFirst) {
    GLint box[4];
    // The scissor case passes the live x, width and height back in, so that y is the one element
    // that changes.
    qv_glGetIntegerv(GL_SCISSOR_BOX, box);
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string line;
    };
    // The lines must match exactly, and their wording varies: the light has "Enabled" after its
    // name, and the alpha bias line has a colon after "Current State".
    const Case cases[] = {
        {"line width", [] { qv_glLineWidth(3.0f); },
         "GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 3.000000"},
        {"scissor box y", [&] { qv_glScissor(box[0], 5, box[2], box[3]); },
         "GL_SCISSOR_BOX[1] Differs: Stored: 0 vs Current State 5"},
        {"light enable", [] { qv_glEnable(GL_LIGHT3); }, "GL_LIGHT3 Enabled Differs: Stored: 0 vs Current State 1"},
        {"clip plane enable", [] { qv_glEnable(GL_CLIP_PLANE4); },
         "GL_CLIP_PLANE[4] Differs: Stored: 0 vs Current State 1"},
        {"back polygon mode", [] { qv_glPolygonMode(GL_BACK, GL_LINE); },
         "GL_POLYGON_MODE[1] Differs: Stored: 6914 vs Current State 6913"},
        {"alpha bias", [] { qv_glPixelTransferf(GL_ALPHA_BIAS, 0.5f); },
         "GL_ALPHA_BIAS Differs: Stored: 0.000000 vs Current State: 0.500000"},
        {"texture matrix of unit 2",
         [] {
             // Matrices are stored by columns, so a translation in y lands in element 3 * 4 + 1 =
             // 13. The matrix mode and active unit are put back so that they add no difference of
             // their own.
             qv_glActiveTexture(GL_TEXTURE2);
             qv_glMatrixMode(GL_TEXTURE);
             qv_glTranslatef(0, 0.25f, 0);
             qv_glMatrixMode(GL_MODELVIEW);
             qv_glActiveTexture(GL_TEXTURE0);
         },
         "GL_TEXTURE2_MATRIX[13] Differs: Stored: 0.000000 vs Current State 0.250000"},
        {"unit 1 coordinate array",
         [] {
             // The array enable applies to the selected client unit. Unit 0 is selected again so
             // that the enable is all that remains changed.
             qv_glClientActiveTexture(GL_TEXTURE1);
             qv_glEnableClientState(GL_TEXTURE_COORD_ARRAY);
             qv_glClientActiveTexture(GL_TEXTURE0);
         },
         "GL_TEXTURE1_COORD_ARRAY Differs: Stored: 0 vs Current State 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saving and restoring around each case returns the changed attributes to their initial
        // values, which the expected lines show as stored. Matrix contents are not covered by
        // these stacks, so unit 2 keeps its translation, but the next case captures afresh.
        qv_glPushAttrib(GL_ALL_ATTRIB_BITS);
        qv_glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        // The capture has to follow the push, because GL_ATTRIB_STACK_DEPTH is part of the record
        // and the push changes it.
        capsule_.captureBasicState();
        c.change();
        // Comparing the whole list catches an extra line as well as a missing or wrong one.
        EXPECT_EQ(differences(), std::vector<std::string>{c.line});
        qv_glPopClientAttrib();
        qv_glPopAttrib();
    }
}

TEST_F(BasicStateCapsuleGLTest, TheGridQueriesKeepTheirNeighbours) {
    // glGet writes both dimensions of the two-dimensional grid; the record keeps the u part.
    qv_glMapGrid2f(10, 0.125f, 0.875f, 20, 0.25f, 0.75f);
    // All the domain limits are exact in binary, so they print without rounding in six decimals.
    // The one- and two-dimensional grids share no number, which tells their lines apart.
    qv_glMapGrid1f(7, 0.5f, 0.625f);
    std::vector<std::string> printed = printedCurrent();
    // For the second grid GL returns u1, u2, v1, v2 and two segment counts, while two limits and
    // one count are printed. Values from the v part, or nonzero GL_MAP2_INDEX and GL_MAP2_NORMAL,
    // would mean that the extra results had spilled over.
    for (const char* line : {"GL_MAP1_GRID_DOMAIN[0]: 0.500000", "GL_MAP1_GRID_DOMAIN[1]: 0.625000",
                             "GL_MAP1_GRID_SEGMENTS: 7.000000", "GL_MAP2_GRID_DOMAIN[0]: 0.125000",
                             "GL_MAP2_GRID_DOMAIN[1]: 0.875000", "GL_MAP2_GRID_SEGMENTS: 10.000000",
                             "GL_MAP2_INDEX: 0", "GL_MAP2_NORMAL: 0"}) {
        EXPECT_TRUE(contains(printed, line)) << line;
    }
}

// Two different settings of every kind of restored state; variant 0 is captured,
// variant 1 replaces it before the reset.
void applyVariant(int v, const GLuint* textures) {
    auto enable = [&](GLenum cap, bool on) { on ? qv_glEnable(cap) : qv_glDisable(cap); };
    auto client = [&](GLenum array, bool on) { on ? qv_glEnableClientState(array) : qv_glDisableClientState(array); };
    // True for the captured variant. The argument must be 0 or 1, since it also indexes the
    // two-row colour arrays below.
    const bool a = v == 0;
    enable(GL_BLEND, a);
    // Some switches run opposite to the others, so the reset has to turn things off as well as on.
    enable(GL_CULL_FACE, !a);
    enable(GL_DEPTH_TEST, a);
    enable(GL_FOG, a);
    enable(GL_LIGHTING, !a);
    enable(GL_LIGHT2, a);
    enable(GL_CLIP_PLANE1, a);
    enable(GL_SCISSOR_TEST, a);
    enable(GL_STENCIL_TEST, a);
    enable(GL_LINE_STIPPLE, a);
    enable(GL_POLYGON_OFFSET_LINE, a);
    enable(GL_NORMALIZE, !a);
    enable(GL_DITHER, !a);
    enable(GL_COLOR_MATERIAL, a);
    enable(GL_ALPHA_TEST, a);
    client(GL_VERTEX_ARRAY, a);
    client(GL_COLOR_ARRAY, !a);
    client(GL_NORMAL_ARRAY, a);
    qv_glPixelTransferf(GL_RED_SCALE, a ? 0.5f : 2.0f);
    qv_glPixelTransferf(GL_DEPTH_BIAS, a ? 0.25f : -1.0f);
    qv_glPixelTransferi(GL_INDEX_SHIFT, a ? 3 : -2);
    qv_glPixelTransferi(GL_MAP_COLOR, a ? 1 : 0);
    // Both values are alignments that GL accepts (1, 2, 4 or 8). Another number would raise an
    // error and leave the setting unchanged.
    qv_glPixelStorei(GL_UNPACK_ALIGNMENT, a ? 1 : 8);
    qv_glPixelStorei(GL_PACK_ROW_LENGTH, a ? 17 : 3);
    qv_glPixelStorei(GL_UNPACK_SWAP_BYTES, a ? 1 : 0);
    qv_glPixelStorei(GL_PACK_LSB_FIRST, a ? 0 : 1);
    qv_glBlendFunc(a ? GL_SRC_ALPHA : GL_ONE, a ? GL_ONE_MINUS_SRC_ALPHA : GL_DST_COLOR);
    qv_glAlphaFunc(a ? GL_GREATER : GL_LEQUAL, a ? 0.25f : 0.75f);
    qv_glStencilFunc(a ? GL_EQUAL : GL_NEVER, a ? 3 : 1, a ? 0x0Fu : 0xF0u);
    qv_glStencilOp(a ? GL_KEEP : GL_INCR, a ? GL_REPLACE : GL_DECR, a ? GL_INVERT : GL_ZERO);
    qv_glStencilMask(a ? 0x3Cu : 0xFFu);
    qv_glPolygonOffset(a ? 1.5f : -2.0f, a ? 4.0f : 0.5f);
    qv_glPixelZoom(a ? 2.0f : 0.5f, a ? -1.0f : 3.0f);
    qv_glColorMaterial(a ? GL_FRONT : GL_BACK, a ? GL_EMISSION : GL_SPECULAR);
    qv_glLineStipple(a ? 3 : 1, a ? 0xAAAA : 0x0F0F);
    qv_glHint(GL_FOG_HINT, a ? GL_NICEST : GL_FASTEST);
    qv_glHint(GL_LINE_SMOOTH_HINT, a ? GL_FASTEST : GL_NICEST);
    qv_glFogf(GL_FOG_DENSITY, a ? 0.5f : 2.0f);
    qv_glFogi(GL_FOG_MODE, a ? GL_LINEAR : GL_EXP2);
    const GLfloat fogColor[2][4] = {{0.25f, 0.5f, 0.75f, 1}, {1, 0, 0, 0.5f}};
    qv_glFogfv(GL_FOG_COLOR, fogColor[v]);
    const GLfloat ambient[2][4] = {{0.5f, 0.25f, 0, 1}, {0, 0, 1, 0}};
    qv_glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient[v]);
    qv_glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, a ? 1 : 0);
    qv_glLineWidth(a ? 2.0f : 4.0f);
    qv_glPointSize(a ? 3.0f : 5.0f);
    qv_glDepthFunc(a ? GL_GEQUAL : GL_ALWAYS);
    qv_glCullFace(a ? GL_FRONT : GL_FRONT_AND_BACK);
    qv_glFrontFace(a ? GL_CW : GL_CCW);
    qv_glShadeModel(a ? GL_FLAT : GL_SMOOTH);
    qv_glClearStencil(a ? 5 : 9);
    qv_glClearDepth(a ? 0.5 : 0.25);
    qv_glClearColor(a ? 0.25f : 1, 0.5f, a ? 0.75f : 0, 1);
    qv_glClearAccum(a ? 0.5f : 0, 0, a ? 0 : 1, 1);
    qv_glColorMask(GL_TRUE, a ? GL_FALSE : GL_TRUE, GL_TRUE, a ? GL_TRUE : GL_FALSE);
    qv_glDepthMask(a ? GL_FALSE : GL_TRUE);
    qv_glNormal3f(a ? 1 : 0, 0, a ? 0 : -1);
    qv_glDepthRange(a ? 0.25 : 0.0, a ? 0.75 : 0.5);
    qv_glScissor(a ? 2 : 4, a ? 3 : 1, 40, a ? 50 : 20);
    qv_glViewport(a ? 8 : 0, a ? 4 : 0, a ? 32 : 64, a ? 48 : 64);
    qv_glPolygonMode(GL_FRONT, a ? GL_LINE : GL_POINT);
    qv_glPolygonMode(GL_BACK, a ? GL_POINT : GL_FILL);
    // The raster position comes from the current matrices and viewport; set
    // with the colour it takes, so that the raster colour matches on reset.
    qv_glColor4f(a ? 0.5f : 1, a ? 0.25f : 1, 0, 1);
    // Both raster positions must fall inside the view volume to be valid. Variant 0 reaches (1,
    // 0.75) in a volume from -2 to 2, and variant 1 reaches (-0.75, 0.75) in one from -1 to 1.
    qv_glMatrixMode(GL_PROJECTION);
    qv_glLoadIdentity();
    if (a) qv_glOrtho(-2, 2, -2, 2, -1, 1);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();
    qv_glTranslatef(a ? 0.5f : -0.5f, 0.25f, 0);
    qv_glRasterPos2f(a ? 0.5f : -0.25f, 0.5f);
    // Comes after the raster position, so that it alters the modelview matrix without moving that
    // position.
    if (!a) qv_glRotatef(30, 0, 0, 1);
    // Unit blocks: a bound texture under its enable on three units, the
    // coordinate arrays of the client units, generation and a texture matrix.
    for (int n = 0; n < 4; ++n) {
        qv_glActiveTexture(GL_TEXTURE0 + n);
        qv_glClientActiveTexture(GL_TEXTURE0 + n);
        // Units 0 and 2 are on in variant 0, units 1 and 3 in variant 1. For n = 1 and variant 1,
        // false == false gives true. The reset thus has to change the 2D enable of every unit.
        bool on = (n % 2 == 0) == a;
        enable(GL_TEXTURE_2D, on);
        qv_glBindTexture(GL_TEXTURE_2D, a && on ? textures[n] : 0);  // changed only where restored
        enable(GL_TEXTURE_1D, n == 3 && a);
        // Only unit 3 gets a 1D texture, and it takes the fifth name because the first four are
        // indexed by unit for the 2D target.
        qv_glBindTexture(GL_TEXTURE_1D, n == 3 && a ? textures[4] : 0);
        client(GL_TEXTURE_COORD_ARRAY, n != 2 && on);
        enable(GL_TEXTURE_GEN_S, n == 1 && a);
        enable(GL_TEXTURE_GEN_Q, n == 3 && !a);
        qv_glMatrixMode(GL_TEXTURE);
        qv_glLoadIdentity();
        // The scale differs between units and between variants: unit 0 goes from 1 to 2 and unit 3
        // from 4 to 5. A matrix restored to the wrong unit would therefore show.
        qv_glScalef(float(n + 1 + v), 1, 1);
    }
    // Variant 1 ends on unit 3 in texture matrix mode, so the reset starts from selections other
    // than the captured unit 0 and GL_PROJECTION.
    qv_glActiveTexture(a ? GL_TEXTURE0 : GL_TEXTURE3);
    qv_glClientActiveTexture(GL_TEXTURE0);
    qv_glMatrixMode(a ? GL_PROJECTION : GL_TEXTURE);
}

// Captures variant 0, replaces it with variant 1, resets, and then uses the capsule's own
// comparison to find what did not come back.
TEST_F(BasicStateCapsuleGLTest, AResetPutsTheCapturedStateBack) {
    GLuint textures[5];
    qv_glGenTextures(5, textures);
    applyVariant(0, textures);
    capsule_.captureBasicState();
    applyVariant(1, textures);
    // Moves the client unit away from 0, so the check after the reset can tell "left as found"
    // from "set to 0".
    qv_glClientActiveTexture(GL_TEXTURE2);
    // Guards the test itself: if the second variant changed little, a reset that did nothing could
    // pass.
    ASSERT_GT(differences().size(), 80u) << "the second variant changes every kind";

    err_.clear();
    capsule_.resetBasicState();
    EXPECT_EQ(err_.text(), "") << "no call of the reset is refused";
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION) << "the stored matrix mode";
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE2) << "the client unit as it was found";
    qv_glClientActiveTexture(GL_TEXTURE0);

    // Only what the reset leaves alone may still differ: the raster values
    // that glWindowPos derives (distance, texture coordinates).
    for (const std::string& line : differences()) {
        // The prefixes end in a space or a bracket so that they match these labels alone. A line
        // with another label fails and is shown.
        EXPECT_TRUE(line.rfind("GL_CURRENT_RASTER_DISTANCE ", 0) == 0 ||
                    line.rfind("GL_CURRENT_RASTER_TEXTURE_COORDS[", 0) == 0)
            << line;
    }
    qv_glDeleteTextures(5, textures);
}

// The raster position after a reset is where it was at the capture, also
// before OpenGL 1.4 (through a window-position extension there).
void expectRasterPositionComesBack(BasicStateCapsule& capsule_) {
    // glWindowPos maps its z through the depth range, so a range other than 0 to 1 matters. The
    // first position below has window z of about 0.5278; handed over unchanged, it would come back
    // as 0.25 + 0.5 * 0.5278, about 0.5139.
    qv_glDepthRange(0.25, 0.75);
    qv_glMatrixMode(GL_PROJECTION);
    qv_glFrustum(-1, 1, -1, 1, 1, 10);  // a reset through glRasterPos4f would project it again
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glRasterPos3f(0.25f, -0.5f, -2);
    GLfloat before[4];
    qv_glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
    capsule_.captureBasicState();
    // Moves the raster position and the depth range away from the capture, so that both have to be
    // restored for z to match.
    qv_glRasterPos3f(0.5f, 0.5f, -5);
    qv_glDepthRange(0, 1);
    capsule_.resetBasicState();
    GLfloat after[4];
    qv_glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
    EXPECT_FLOAT_EQ(after[0], before[0]);
    EXPECT_FLOAT_EQ(after[1], before[1]);
    // The depth goes through further arithmetic on its way back, hence a tolerance instead of the
    // near-exact comparison used for x and y.
    EXPECT_NEAR(after[2], before[2], 1e-6);
    // Not compared with the capture, where w is 2, the clip w of a point at eye z = -2 under this
    // frustum.
    EXPECT_EQ(after[3], 1.0f) << "glWindowPos sets w to 1";
    // Starts as false, so a query that writes nothing fails the check.
    GLboolean valid = GL_FALSE;
    qv_glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    EXPECT_TRUE(valid);
}

TEST_F(BasicStateCapsuleGLTest, TheRasterPositionComesBackInWindowCoordinates) {
    expectRasterPositionComesBack(capsule_);
}

// Same steps as the test above. The name makes SetUp() run it on the context without the
// capability.
TEST_F(BasicStateCapsuleGLTest, TheRasterPositionComesBackWithoutMultitexture) {
    expectRasterPositionComesBack(capsule_);
}

// Both targets are rebound after the capture, but the 2D target alone was enabled when it was
// taken.
TEST_F(BasicStateCapsuleGLTest, BindingsComeBackOnlyUnderTheirEnable) {
    GLuint textures[4];
    qv_glGenTextures(4, textures);
    qv_glEnable(GL_TEXTURE_2D);
    qv_glBindTexture(GL_TEXTURE_2D, textures[0]);
    qv_glBindTexture(GL_TEXTURE_1D, textures[1]);  // its enable stays clear
    capsule_.captureBasicState();
    qv_glBindTexture(GL_TEXTURE_2D, textures[2]);
    qv_glBindTexture(GL_TEXTURE_1D, textures[3]);
    capsule_.resetBasicState();
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(textures[0]));
    // The name bound after the capture stays, because the 1D enable was clear in the record.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_1D), GLint(textures[3]));
    qv_glDeleteTextures(4, textures);
}

// A reset binds a recorded texture only while its name is still a texture:
// binding a deleted name would make it a texture again.
TEST_F(BasicStateCapsuleGLTest, ADeletedTextureIsNotBroughtBack) {
    // Names the unit and target whose texture is deleted, the query that reads its binding, and
    // the message expected from the reset.
    struct Case {
        const char* name;
        GLenum unit;
        GLenum target;
        GLenum binding;
        const char* line;  // the one line, with %u for the name
    };
    const Case cases[] = {
        {"2D on unit 0", GL_TEXTURE0, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D,
         "qvGL::BasicStateCapsule::resetBasicState(): texture %u of GL_TEXTURE0's GL_TEXTURE_2D target is no "
         "longer a texture and is not bound\n"},
        {"1D on unit 3", GL_TEXTURE3, GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D,
         "qvGL::BasicStateCapsule::resetBasicState(): texture %u of GL_TEXTURE3's GL_TEXTURE_1D target is no "
         "longer a texture and is not bound\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLuint textures[2];
        qv_glGenTextures(2, textures);
        qv_glActiveTexture(c.unit);
        qv_glEnable(c.target);
        qv_glBindTexture(c.target, textures[0]);
        qv_glActiveTexture(GL_TEXTURE1);
        qv_glEnable(GL_TEXTURE_2D);
        // A second recorded texture on another unit shows that the reset carries on with other
        // bindings when it leaves one out.
        qv_glBindTexture(GL_TEXTURE_2D, textures[1]);  // stays alive
        qv_glActiveTexture(GL_TEXTURE0);
        capsule_.captureBasicState();
        // Deleting a bound texture returns its binding to 0 in the current context, but the
        // target's enable and the captured name remain.
        qv_glDeleteTextures(1, &textures[0]);
        qv_glActiveTexture(GL_TEXTURE1);
        // Unbinds the live texture, so that finding it bound afterwards can only be the work of
        // the reset.
        qv_glBindTexture(GL_TEXTURE_2D, 0);
        err_.clear();
        capsule_.resetBasicState();
        char line[200];
        // Fills in the name that GL handed out. snprintf() cuts a line that is too long for the
        // buffer instead of writing past it.
        std::snprintf(line, sizeof line, c.line, textures[0]);
        // Compares the full output, so a second message, such as one for the live texture, would
        // fail too.
        EXPECT_EQ(err_.text(), line);
        EXPECT_FALSE(qv_glIsTexture(textures[0]));
        qv_glActiveTexture(c.unit);
        EXPECT_EQ(integer(c.binding), 0);
        qv_glActiveTexture(GL_TEXTURE1);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(textures[1])) << "a live texture is bound again";
        // Enables and bindings belong to the active unit, so each is cleared with its unit
        // selected. The next case then starts with both targets off.
        qv_glDisable(GL_TEXTURE_2D);
        qv_glBindTexture(GL_TEXTURE_2D, 0);
        qv_glActiveTexture(c.unit);
        qv_glDisable(c.target);
        qv_glActiveTexture(GL_TEXTURE0);
        qv_glDeleteTextures(1, &textures[1]);
    }
}

// Starts with selections other than the initial ones and follows them through the calls that read
// state.
TEST_F(BasicStateCapsuleGLTest, CaptureAndCompareKeepTheUnitsAndTheMatrixMode) {
    qv_glActiveTexture(GL_TEXTURE2);
    qv_glClientActiveTexture(GL_TEXTURE1);
    qv_glMatrixMode(GL_TEXTURE);
    capsule_.captureBasicState();
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_TEXTURE);
    EXPECT_EQ(capsule_.stored.matrixMode, GL_TEXTURE);
    capsule_.compareToBasicState();
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    // Prints from the stored record and leaves the active unit alone.
    capsule_.printCapturedBasicState();
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    // Comes last because it does move the active unit, to 0. The client unit and matrix mode stay
    // as they were.
    capsule_.printCurrentBasicState();
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_TEXTURE);
}

TEST_F(BasicStateCapsuleGLTest, AnEarlierErrorIsReportedOnceByTheFirstQuery) {
    // 0xFFFF is no capability, so GL records an invalid-enumerant error and keeps it until someone
    // reads it.
    qv_glEnable(0xFFFF);
    capsule_.captureBasicState();
    // The equality covers all the output: reading the error clears it, so the queries that follow
    // have nothing more to report.
    EXPECT_EQ(err_.text(), "GL Error before glGet: invalid enumerant\n");
}

TEST_F(BasicStateCapsuleGLTest, WithoutTheSwitchOnlyTheReadingsHappen) {
    // Removed after the capsule was built and set again further down on the same capsule, so the
    // switch has to take effect per call and not at construction.
    debug_.set(nullptr);
    qv_glLineWidth(2.0f);
    capsule_.captureBasicState();
    EXPECT_EQ(capsule_.stored.lineWidth, 2.0f);
    qv_glLineWidth(3.0f);
    // Still reads the live state into the current record, but writes no text.
    capsule_.printCurrentBasicState();
    EXPECT_EQ(capsule_.current.lineWidth, 3.0f);
    // Selecting unit 1 makes a unit change by any of the next three calls visible.
    qv_glActiveTexture(GL_TEXTURE1);
    capsule_.compareToBasicState();
    capsule_.printCapturedBasicState();
    capsule_.resetBasicState();
    EXPECT_EQ(err_.text(), "");
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    GLfloat width = 0;
    qv_glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f) << "the reset did nothing";

    // The stored record still holds width 2, so with the switch back on the same call now restores
    // it.
    debug_.set("");
    capsule_.resetBasicState();
    qv_glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
}

TEST_F(BasicStateCapsuleGLTest, UnitBlocksStayZeroWithoutMultitexture) {
    qv_glEnable(GL_TEXTURE_2D);
    qv_glMatrixMode(GL_TEXTURE);
    qv_glScalef(2, 1, 1);
    qv_glMatrixMode(GL_MODELVIEW);
    capsule_.captureBasicState();
    // A unit that had been read would show an identity matrix, starting with 1, and a coordinate
    // array size of 4. Zeros therefore mean that these blocks were not filled from GL.
    for (int n = 1; n < 4; ++n) {
        const auto& unit = capsule_.stored.textureUnit[n];
        EXPECT_EQ(unit.textureMatrix[0], 0.0f) << "unit " << n;
        EXPECT_EQ(unit.textureCoordArraySize, 0) << "unit " << n;
    }
    // Unit 0 is still read, and shows the enable and the matrix scale set above.
    EXPECT_EQ(capsule_.stored.textureUnit[0].texture2D, 1);
    EXPECT_EQ(capsule_.stored.textureUnit[0].textureMatrix[0], 2.0f);
    // The unfilled blocks are zero on both sides of the comparison, so they give no difference
    // lines.
    EXPECT_EQ(differences(), std::vector<std::string>{});
    std::vector<std::string> printed = printedCurrent();
    // The lines of the absent units are printed all the same, with zeros, so the layout keeps its
    // four unit blocks.
    EXPECT_TRUE(contains(printed, "GL_TEXTURE3_MATRIX[15]: 0.000000"));
    EXPECT_TRUE(contains(printed, "GL_TEXTURE1_COORD_ARRAY_SIZE: 0"));
    EXPECT_TRUE(contains(printed, "GL_TEXTURE0_MATRIX[0]: 2.000000"));
}

}  // namespace
}  // namespace qvGL::test
