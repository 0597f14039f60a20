// SPDX-License-Identifier: MIT
// What only the fake driver shows of the basic state capsule: the exact
// calls of a reading and a reset (their order, the units selected, the
// arguments of the calls that take several fields), that the gated
// operations make no call at all without TOLVEN_DEBUG, the switch read again
// in the middle of an operation, and values a real driver will not report
// (a NaN, a changed bit depth).
//
// The cases named ...WithoutMultitexture run in a process of their own whose
// driver reports GL 1.2; the others see GL 2.1.

#include <gtest/gtest.h>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/ContextPromises.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/BasicStateCapsule.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "../../tools/StandardError.h"
#include "CapsuleCalls.h"
#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::BasicStateCapsule;
using qvGL::tools::ScopedEnvironment;
using qvGL::tools::StderrCapture;

// The comparison case checks the captured stderr text as a whole, with these two lines around the
// differences, so one changed character in either fails it.
const std::string kStarting = "Starting Standard OpenGL1.1 glGet() Comparisons:\n";
const std::string kFinished = "Finished Standard OpenGL1.1 glGet() Comparisons.\n";

// A call by name and first argument (0 where it has none).
struct Step {
    std::string name;
    // Holds the raw bits of the argument, so a float or double has to be looked up through f32()
    // or f64(), not by its numeric value.
    std::uint64_t first;
    bool operator==(const Step& other) const { return name == other.name && first == other.first; }
};

// GoogleTest prints a mismatched Step through this operator. The value comes out in hexadecimal,
// as GL enums are usually listed, and std::dec then returns the stream to decimal for whatever is
// written next.
std::ostream& operator<<(std::ostream& out, const Step& step) {
    return out << step.name << "(0x" << std::hex << step.first << std::dec << ")";
}

// Built from capsuleCalls(), not calls(), so calls that the former filters out do not disturb the
// positions checked below. A call without arguments and one whose first argument is 0 give the
// same value of first; only the name tells them apart.
std::vector<Step> steps() {
    std::vector<Step> result;
    for (const Call& call : capsuleCalls()) result.push_back({call.name, call.args.empty() ? 0 : call.args[0].bits});
    return result;
}

// The calls other than the error probes.
std::vector<Step> stepsWithoutProbes() {
    // With the probes gone, two calls that follow each other in the capsule's work have
    // neighbouring indices, which is what the checks of the form work[k + 1] rely on.
    std::vector<Step> result;
    for (const Step& step : steps()) {
        if (step.name != "glGetError") result.push_back(step);
    }
    return result;
}

// Returns the position of the first match at or after from, or -1. Callers that index with the
// result must first rule out -1, since work[-1 + k] would read outside the vector or at the wrong
// call.
int indexOf(const std::vector<Step>& all, const Step& step, int from = 0) {
    for (int k = from; k < int(all.size()); ++k) {
        if (all[k] == step) return k;
    }
    return -1;
}

// Finds the first recorded call with this name and these argument bits. A miss is a non-fatal
// failure, so the test goes on; it then gets a reference to a static empty call, which stays valid
// and has no args, so a comparison of the arguments fails too.
const Call& callAt(const char* name, std::uint64_t first) {
    for (const Call& call : calls()) {
        if (call.name == name && !call.args.empty() && call.args[0].bits == first) return call;
    }
    static const Call none{};
    ADD_FAILURE() << "no call " << name << "(0x" << std::hex << first << ")";
    return none;
}

// Short forms: the assertions below write many of them in a line.
Argument f32(float value) { return float32(value); }
// glDepthRange takes doubles, so its recorded bits are those of a double; looking for
// f32(0.25f).bits would not find it.
Argument f64(double value) { return float64(value); }

// Counts state queries of the three glGet kinds. The calls that capsuleCalls() leaves out are
// subtracted from the glGetIntegerv total, which is right only as long as all of them are
// glGetIntegerv calls.
int queryCount() {
    int unitCounts = int(calls().size() - capsuleCalls().size());
    return callCount("glGetIntegerv") - unitCounts + callCount("glGetBooleanv") + callCount("glGetFloatv");
}

class BasicStateCapsuleFakeTest : public ResolvedDriverTest {
protected:
    // The test's own name selects the driver, so renaming a case into or out of
    // "WithoutMultitexture" changes the GL version it runs against.
    bool withoutMultitexture() const {
        return std::strstr(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                           "WithoutMultitexture") != nullptr;
    }
    void scriptDriver() override {
        // Multitexture is core from OpenGL 1.3 on, so with no extension listed 2.1 has it and 1.2
        // does not.
        setString(GL_VERSION, withoutMultitexture() ? "1.2" : "2.1");
        setString(GL_EXTENSIONS, "");
        setString(GL_VENDOR, "fake");
    }
    void SetUp() override {
        ResolvedDriverTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so the failure
        // has to be looked for here before GL is used further.
        if (HasFatalFailure()) return;
        // Equality means a mismatch: true on both sides is a process that has multitexture running
        // a case that wants none, false on both sides is the reverse. Such a case is skipped,
        // because the answer cannot be changed within the process.
        if (qvGL::extensionExists(qvGL::kMultitexture) == withoutMultitexture()) {
            GTEST_SKIP() << "the capability answers of this process are fixed the other way";
        }
        qvGL::detail::slotPromised(0);  // the promise answers are fixed once too, before the records count
        // Unit 2 differs from unit 0, the last one visited, so a client unit that is put back can
        // be told from one merely left selected.
        setInteger(GL_CLIENT_ACTIVE_TEXTURE, GL_TEXTURE2);
        setResult("glIsTexture", GL_TRUE);  // the recorded names are live textures
        // Comes last, so that the calls made by the set-up itself do not count in the cases.
        clearRecords();
    }
    // Members are constructed in this order, so the variable is set and the capture exists before
    // the capsule is built. The gated operations are therefore on by default; a case that wants
    // them off calls debug_.set(nullptr).
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    StderrCapture err_;
    BasicStateCapsule capsule_;
};

TEST_F(BasicStateCapsuleFakeTest, AReadingMakesOneBracketedQueryPerFieldBetweenFinishes) {
    capsule_.captureBasicState();
    std::vector<Step> all = steps();
    // The checks below index from both ends, and a shorter list would make them read outside the
    // vector.
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all.front(), (Step{"glPushAttrib", 0xFFFFF}));
    EXPECT_EQ(all[1], (Step{"glFinish", 0}));
    EXPECT_EQ(all[all.size() - 3], (Step{"glFlush", 0}));
    EXPECT_EQ(all[all.size() - 2], (Step{"glFinish", 0}));
    EXPECT_EQ(all.back(), (Step{"glPopAttrib", 0}));
    // 272 of the record and one of the client active unit, each bracketed.
    EXPECT_EQ(queryCount(), 273);
    // The loop below would also pass if neighbouring queries shared one probe between them. The
    // total of 546 is what shows a separate pair for every query, and that the other calls of the
    // reading have none.
    EXPECT_EQ(callCount("glGetError"), 2 * 273);
    for (size_t k = 0; k < all.size(); ++k) {
        // rfind with position 0 is a prefix test; glGetError has the same prefix and must be left
        // out.
        if (all[k].name.rfind("glGet", 0) == 0 && all[k].name != "glGetError") {
            ASSERT_TRUE(k > 0 && k + 1 < all.size());
            EXPECT_EQ(all[k - 1].name, "glGetError") << k;
            EXPECT_EQ(all[k + 1].name, "glGetError") << k;
        }
    }
    std::vector<Step> work = stepsWithoutProbes();
    // Indices 0 and 1 are glPushAttrib and the first glFinish, so 2 is the first query of the
    // record.
    EXPECT_EQ(work[2], (Step{"glGetIntegerv", GL_ACCUM_ALPHA_BITS}));
    int plane = indexOf(work, {"glGetBooleanv", GL_CLIP_PLANE0});
    int light = indexOf(work, {"glGetBooleanv", GL_LIGHT0});
    ASSERT_GE(plane, 0);
    ASSERT_GE(light, 0);
    for (unsigned k = 0; k < 6; ++k) EXPECT_EQ(work[plane + k], (Step{"glGetBooleanv", GL_CLIP_PLANE0 + k}));
    for (unsigned k = 0; k < 8; ++k) EXPECT_EQ(work[light + k], (Step{"glGetBooleanv", GL_LIGHT0 + k}));
    EXPECT_EQ(work[light + 8], (Step{"glGetBooleanv", GL_LIGHTING}));
    // Needs no guard against -1: if both are missing, -1 is compared with 0 and the check fails.
    EXPECT_EQ(indexOf(work, {"glGetFloatv", GL_MAP2_GRID_SEGMENTS}), indexOf(work, {"glGetFloatv", GL_MAP2_GRID_DOMAIN}) + 1);
}

TEST_F(BasicStateCapsuleFakeTest, TheUnitBlocksAreReadUnitsOneToThreeFirstWithTheirClientUnits) {
    capsule_.captureBasicState();
    std::vector<Step> work = stepsWithoutProbes();
    // A missing GL_SUBPIXEL_BITS gives -1 + 1 = 0, which the assertion on the next line rejects.
    int first = indexOf(work, {"glGetIntegerv", GL_SUBPIXEL_BITS}) + 1;
    ASSERT_GT(first, 0);
    std::vector<Step> expected = {{"glGetIntegerv", GL_CLIENT_ACTIVE_TEXTURE}};
    // Adds the 13 queries of one unit: twelve states, then the texture matrix. The coordinate
    // array states belong to the client active unit and the rest to the active unit, which is why
    // both selectors are expected before each block.
    auto block = [&] {
        for (GLenum state : {GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D,
                             GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_STRIDE,
                             GL_TEXTURE_COORD_ARRAY_TYPE, GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S,
                             GL_TEXTURE_GEN_T}) {
            // Enables are read as booleans; bindings, sizes, strides and types must go through
            // glGetIntegerv, as a boolean query would reduce them to true or false.
            bool flag = state == GL_TEXTURE_1D || state == GL_TEXTURE_2D || state == GL_TEXTURE_COORD_ARRAY ||
                        state == GL_TEXTURE_GEN_Q || state == GL_TEXTURE_GEN_R || state == GL_TEXTURE_GEN_S ||
                        state == GL_TEXTURE_GEN_T;
            expected.push_back({flag ? "glGetBooleanv" : "glGetIntegerv", state});
        }
        expected.push_back({"glGetFloatv", GL_TEXTURE_MATRIX});
    };
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3, GL_TEXTURE0}) {
        expected.push_back({"glActiveTexture", unit});
        expected.push_back({"glClientActiveTexture", unit});
        block();
    }
    // glPopAttrib restores server state only, so the client unit needs a call of its own. Without
    // it the application would be left on unit 0.
    expected.push_back({"glClientActiveTexture", GL_TEXTURE2});  // as it was found
    expected.push_back({"glGetIntegerv", GL_TEXTURE_STACK_DEPTH});
    // Keeps the slice below inside the vector. The expected list has 1 + 4 * (2 + 13) + 2 = 63
    // steps.
    ASSERT_GE(work.size(), first + expected.size());
    EXPECT_EQ(std::vector<Step>(work.begin() + first, work.begin() + first + expected.size()), expected);
}

TEST_F(BasicStateCapsuleFakeTest, WithoutTheSwitchOnlyCaptureAndTheCurrentReadingCallGL) {
    debug_.set(nullptr);
    capsule_.compareToBasicState();
    capsule_.printCapturedBasicState();
    capsule_.resetBasicState();
    // Checks calls() rather than capsuleCalls(), so not even a filtered call may be made.
    EXPECT_TRUE(calls().empty());
    // The live state is still read in full with the switch off, but without the attribute push
    // and, as the last check shows, without printing.
    capsule_.printCurrentBasicState();
    EXPECT_EQ(queryCount(), 273);
    EXPECT_EQ(callCount("glPushAttrib"), 0);
    clearRecords();
    // An integer query of the line width would deliver this 7. The field stays at 0 because the
    // float query finds nothing scripted.
    setInteger(GL_LINE_WIDTH, 7);
    capsule_.captureBasicState();
    EXPECT_EQ(queryCount(), 273);
    EXPECT_EQ(capsule_.stored.lineWidth, 0.0f) << "GL_LINE_WIDTH is read as float";
    EXPECT_EQ(capsule_.stored.matrixMode, GL_MODELVIEW);
    EXPECT_EQ(err_.text(), "");
}

TEST_F(BasicStateCapsuleFakeTest, TheSwitchIsReadAgainBeforePrintingTheCurrentState) {
    // Removed while the live state is read: nothing is printed.
    onCall("glFlush", [this] { debug_.set(nullptr); });
    // glFlush comes after the last query, so the hook changes the switch once all 273 values are
    // read and before the printing decision.
    capsule_.printCurrentBasicState();
    EXPECT_EQ(queryCount(), 273);
    EXPECT_EQ(err_.text(), "");
    // Set while it is read: the printing happens.
    onCall("glFlush", [this] { debug_.set(""); });
    // The switch is still off from the first half when this call starts, so only a second look at
    // it after the reading can lead to output.
    capsule_.printCurrentBasicState();
    EXPECT_EQ(err_.text().substr(0, 23), "GL_ACCUM_ALPHA_BITS: 0\n");
}

TEST_F(BasicStateCapsuleFakeTest, AComparisonUsesTheColonLineAndCountsANaNAsADifference) {
    // The 8 goes into the stored record at the capture, and the 16 set afterwards is what the
    // comparison reads as the live value.
    setInteger(GL_ACCUM_ALPHA_BITS, 8);
    capsule_.captureBasicState();
    setInteger(GL_ACCUM_ALPHA_BITS, 16);
    // The fake driver leaves a float it does not know untouched in the record.
    capsule_.stored.lineWidth = std::numeric_limits<float>::quiet_NaN();
    // Both sides hold a NaN and still differ, because NaN compares unequal to itself. The
    // comparison's own reading leaves this one in place, for the reason given above.
    capsule_.current.lineWidth = std::numeric_limits<float>::quiet_NaN();
    capsule_.compareToBasicState();
    // Comparing the whole text also shows that no other field is reported.
    EXPECT_EQ(err_.text(), kStarting +
                               "GL_ACCUM_ALPHA_BITS Differs: Stored: 8 vs Current State: 16\n"
                               "GL_LINE_WIDTH Differs: Stored: nan vs Current State nan\n" +
                               kFinished);
    std::vector<Step> all = steps();
    EXPECT_EQ(all.front(), (Step{"glPushAttrib", 0xFFFFF}));
    EXPECT_EQ(all[all.size() - 2], (Step{"glFinish", 0}));
    EXPECT_EQ(all.back(), (Step{"glPopAttrib", 0}));
}

// A stored record with a distinct value in every field a reset uses.
void scriptStored(qvGL::BasicStateStruct& s) {
    s.blendSrc = GL_SRC_ALPHA;
    s.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    s.alphaTestFunc = GL_GREATER;
    s.alphaTestRef = 0.25f;
    s.stencilFail = GL_KEEP;
    s.stencilPassDepthFail = GL_INCR;
    s.stencilPassDepthPass = GL_DECR;
    s.stencilFunc = GL_EQUAL;
    s.stencilRef = 3;
    s.stencilValueMask = 0x0F;
    s.stencilWritemask = 0x3C;
    s.stencilTest = 1;
    s.lineStipple = 1;
    // Wider than the 16 bits glLineStipple accepts, so the reset has to cut it down to 0x2345.
    s.lineStipplePattern = 0x12345;
    s.lineStippleRepeat = 4;
    s.zoomX = 2;
    s.zoomY = -1;
    s.polygonOffsetFactor = 1.5f;
    s.polygonOffsetUnits = 4;
    s.colorMaterialFace = GL_FRONT;
    s.colorMaterialParameter = GL_EMISSION;
    s.mapColor = 1;
    s.packSwapBytes = 1;
    s.depthRange[0] = 0.25f;
    s.depthRange[1] = 0.75f;
    s.currentRasterPosition[0] = 10;
    s.currentRasterPosition[1] = 20;
    // The middle of the depth range: (0.5 - 0.25) / (0.75 - 0.25) = 0.5, so taking z back through
    // the range gives 0.5 again. The w of 2 in the next field has no place in glWindowPos3f.
    s.currentRasterPosition[2] = 0.5f;
    s.currentRasterPosition[3] = 2;
    s.matrixMode = GL_PROJECTION;
    s.polygonMode[0] = GL_LINE;
    s.polygonMode[1] = GL_POINT;
    s.light[5] = 1;
    s.textureUnit[2].texture2D = 1;
    // The unit records are scripted unevenly on purpose: unit 2 has a 2D texture, unit 1 a 1D
    // texture, unit 3 only its coordinate array, and unit 0 nothing. A value put back on the wrong
    // unit then shows up in the call order.
    s.textureUnit[2].textureBinding2D = 22;
    s.textureUnit[2].textureBinding1D = 21;  // its enable is clear: not bound
    s.textureUnit[1].texture1D = 1;
    s.textureUnit[1].textureBinding1D = 11;
    s.textureUnit[3].textureCoordArray = 1;
}

TEST_F(BasicStateCapsuleFakeTest, AResetMakesEachCallOnceWithItsFields) {
    scriptStored(capsule_.stored);
    capsule_.resetBasicState();
    EXPECT_EQ(err_.text(), "");
    EXPECT_EQ(callCount("glFinish") + callCount("glFlush") + callCount("glPushAttrib"), 0);
    // Several fields, one call, at the first field's place.
    EXPECT_EQ(callAt("glBlendFunc", GL_SRC_ALPHA).args, (std::vector<Argument>{int32(GL_SRC_ALPHA),
                                                                                int32(GL_ONE_MINUS_SRC_ALPHA)}));
    EXPECT_EQ(callAt("glAlphaFunc", GL_GREATER).args, (std::vector<Argument>{int32(GL_GREATER), f32(0.25f)}));
    EXPECT_EQ(callAt("glStencilOp", GL_KEEP).args,
              (std::vector<Argument>{int32(GL_KEEP), int32(GL_INCR), int32(GL_DECR)}));
    EXPECT_EQ(callAt("glStencilFunc", GL_EQUAL).args,
              (std::vector<Argument>{int32(GL_EQUAL), int32(3), int32(0x0F)}));
    EXPECT_EQ(callAt("glLineStipple", 4).args, (std::vector<Argument>{int32(4), {0x2345, 2}}));
    EXPECT_EQ(callAt("glPixelZoom", f32(2).bits).args, (std::vector<Argument>{f32(2), f32(-1)}));
    EXPECT_EQ(callAt("glPolygonOffset", f32(1.5f).bits).args, (std::vector<Argument>{f32(1.5f), f32(4)}));
    EXPECT_EQ(callAt("glColorMaterial", GL_FRONT).args, (std::vector<Argument>{int32(GL_FRONT), int32(GL_EMISSION)}));
    // glPixelTransferf takes a float, so the stored flag 1 arrives as 1.0f, whereas glPixelStorei
    // below gets an integer.
    EXPECT_EQ(callAt("glPixelTransferf", GL_MAP_COLOR).args, (std::vector<Argument>{int32(GL_MAP_COLOR), f32(1)}));
    EXPECT_EQ(callAt("glPixelStorei", GL_PACK_SWAP_BYTES).args,
              (std::vector<Argument>{int32(GL_PACK_SWAP_BYTES), int32(1)}));
    EXPECT_EQ(callAt("glDepthRange", f64(0.25).bits).args, (std::vector<Argument>{f64(0.25), f64(0.75)}));
    // Each of these eight functions was found at least once above, so a sum of 8 means exactly one
    // call each.
    EXPECT_EQ(callCount("glBlendFunc") + callCount("glStencilOp") + callCount("glStencilFunc") +
                  callCount("glLineStipple") + callCount("glPixelZoom") + callCount("glPolygonOffset") +
                  callCount("glColorMaterial") + callCount("glAlphaFunc"),
              8);
    // Front and back have separate stored modes, GL_LINE and GL_POINT here, so one
    // GL_FRONT_AND_BACK call could not restore them.
    EXPECT_EQ(callCount("glPolygonMode"), 2);
    EXPECT_EQ(callAt("glPolygonMode", GL_FRONT).args, (std::vector<Argument>{int32(GL_FRONT), int32(GL_LINE)}));
    EXPECT_EQ(callAt("glPolygonMode", GL_BACK).args, (std::vector<Argument>{int32(GL_BACK), int32(GL_POINT)}));

    std::vector<Step> work = stepsWithoutProbes();
    // The stencil enable follows glStencilMask; the raster position, in window
    // coordinates with z taken back through the depth range, follows glDepthRange.
    int mask = indexOf(work, {"glStencilMask", 0x3C});
    ASSERT_GE(mask, 0);
    EXPECT_EQ(work[mask + 1], (Step{"glEnable", GL_STENCIL_TEST}));
    EXPECT_EQ(callCount("glRasterPos4f"), 0);
    int range = indexOf(work, {"glDepthRange", f64(0.25).bits});
    ASSERT_GE(range, 0);
    EXPECT_EQ(work[range + 1].name, "glWindowPos3f");
    EXPECT_EQ(callAt("glWindowPos3f", f32(10).bits).args, (std::vector<Argument>{f32(10), f32(20), f32(0.5f)}));
    // Lights one enable each, and no call for the states left alone.
    EXPECT_GE(indexOf(work, {"glEnable", GL_LIGHT5}), 0);
    EXPECT_GE(indexOf(work, {"glDisable", GL_LIGHT7}), 0);
    for (GLenum cap : {GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_AUTO_NORMAL, GL_MAP1_VERTEX_3}) {
        EXPECT_EQ(indexOf(work, {"glEnable", cap}), -1) << cap;
        EXPECT_EQ(indexOf(work, {"glDisable", cap}), -1) << cap;
    }
    // The matrix mode before the matrices, which keep it current.
    int mode = indexOf(work, {"glMatrixMode", GL_PROJECTION});
    int modelview = indexOf(work, {"glMatrixMode", GL_MODELVIEW});
    ASSERT_GE(mode, 0);
    EXPECT_EQ(modelview, mode + 1);
    // The steps from modelview on are glMatrixMode, glLoadIdentity, glMultMatrixf and glMatrixMode
    // again, so offset 3 is the return to the stored mode.
    EXPECT_EQ(work[modelview + 3], (Step{"glMatrixMode", GL_PROJECTION}));
    // Four of these are the texture matrices of the four units; the other two include the
    // modelview matrix.
    EXPECT_EQ(callCount("glMultMatrixf"), 6);
}

TEST_F(BasicStateCapsuleFakeTest, AResetPutsEachUnitBackOnItsOwnUnits) {
    scriptStored(capsule_.stored);
    capsule_.resetBasicState();
    std::vector<Step> work = stepsWithoutProbes();
    int begin = indexOf(work, {"glGetIntegerv", GL_CLIENT_ACTIVE_TEXTURE});
    ASSERT_GE(begin, 0);
    const auto& units = capsule_.stored.textureUnit;
    std::vector<Step> expected = {{"glGetIntegerv", GL_CLIENT_ACTIVE_TEXTURE}};
    for (int n : {1, 2, 3, 0}) {
        expected.push_back({"glActiveTexture", GL_TEXTURE0 + unsigned(n)});
        expected.push_back({"glClientActiveTexture", GL_TEXTURE0 + unsigned(n)});
        expected.push_back({units[n].texture1D ? "glEnable" : "glDisable", GL_TEXTURE_1D});
        // A name is checked with glIsTexture only when its target is enabled and the name is not
        // 0. Unit 2's 1D binding of 21 therefore causes neither this query nor a bind, because its
        // enable is clear.
        if (units[n].texture1D && units[n].textureBinding1D) expected.push_back({"glIsTexture", std::uint64_t(units[n].textureBinding1D)});
        if (units[n].texture1D) expected.push_back({"glBindTexture", GL_TEXTURE_1D});
        expected.push_back({units[n].texture2D ? "glEnable" : "glDisable", GL_TEXTURE_2D});
        if (units[n].texture2D && units[n].textureBinding2D) expected.push_back({"glIsTexture", std::uint64_t(units[n].textureBinding2D)});
        if (units[n].texture2D) expected.push_back({"glBindTexture", GL_TEXTURE_2D});
        expected.push_back({units[n].textureCoordArray ? "glEnableClientState" : "glDisableClientState",
                            GL_TEXTURE_COORD_ARRAY});
        for (GLenum gen : {GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T}) {
            expected.push_back({"glDisable", gen});
        }
        // glLoadIdentity comes before glMultMatrixf so that the stored matrix replaces the current
        // one instead of being multiplied onto it.
        for (const char* step : {"glMatrixMode", "glLoadIdentity", "glMultMatrixf", "glMatrixMode"}) {
            expected.push_back({step, 0});
        }
    }
    expected.push_back({"glClientActiveTexture", GL_TEXTURE2});
    ASSERT_GE(work.size(), begin + expected.size());
    std::vector<Step> got(work.begin() + begin, work.begin() + begin + expected.size());
    // The matrix calls are checked by name; their arguments below.
    for (Step& step : got) {
        // The expected steps carry 0 for these two, so the recorded arguments are blanked before
        // the lists are compared.
        if (step.name == "glMatrixMode" || step.name == "glMultMatrixf") step.first = 0;
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(callAt("glBindTexture", GL_TEXTURE_2D).args, (std::vector<Argument>{int32(GL_TEXTURE_2D), int32(22)}));
    EXPECT_EQ(callAt("glBindTexture", GL_TEXTURE_1D).args, (std::vector<Argument>{int32(GL_TEXTURE_1D), int32(11)}));
    EXPECT_EQ(fakegl::matrix(GL_TEXTURE), (Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(BasicStateCapsuleFakeTest, ReadingAndResettingWithoutMultitextureSelectNoUnit) {
    capsule_.captureBasicState();
    // 40 fewer than with multitexture: 13 queries for each of units 1 to 3, which is 39, and the
    // one for the client active unit.
    EXPECT_EQ(queryCount(), 233);
    EXPECT_EQ(callCount("glActiveTexture") + callCount("glClientActiveTexture"), 0);
    scriptStored(capsule_.stored);
    // Gives the window position (10, 20) fractions that are easy to follow: x is 2 * (10 - 5) /
    // 100 - 1 = -0.9 and y is 2 * (20 - 10) / 50 - 1 = -0.6.
    const int viewport[4] = {5, 10, 100, 50};
    std::copy(viewport, viewport + 4, capsule_.stored.viewport);
    clearRecords();
    capsule_.resetBasicState();
    EXPECT_EQ(callCount("glActiveTexture") + callCount("glClientActiveTexture"), 0);
    EXPECT_EQ(callCount("glBindTexture"), 0) << "unit 0's flags are clear";
    // Unit 0's texture matrix and the two others. The matrices of the raster position detour are
    // loaded with glLoadMatrixf and so do not count here.
    EXPECT_EQ(callCount("glMultMatrixf"), 3);
    // Before OpenGL 1.4 and without a window-position extension the window
    // position (10, 20, 0.5) goes through identity matrices over the stored
    // viewport and depth range (0.25 to 0.75), after the depth range is back;
    // w becomes 1, as with glWindowPos.
    EXPECT_EQ(callCount("glWindowPos3f") + callCount("glWindowPos3fARB") + callCount("glWindowPos3fMESA"), 0);
    std::vector<Step> work = stepsWithoutProbes();
    // The lookup compares bits, so the computed x must be exactly the float nearest to -0.9; the
    // other coordinates are compared with a tolerance below.
    int raster = indexOf(work, {"glRasterPos4f", f32(-0.9f).bits});
    ASSERT_GT(raster, 0);
    const std::vector<Argument>& position = callAt("glRasterPos4f", f32(-0.9f).bits).args;
    ASSERT_EQ(position.size(), 4u);
    const float expected[4] = {2 * (10.0f - 5) / 100 - 1, 2 * (20.0f - 10) / 50 - 1, 0, 1};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(floatFromBits(std::uint32_t(position[k].bits)), expected[k]) << k;
    EXPECT_LT(indexOf(work, {"glDepthRange", f64(0.25).bits}), raster);
    // glRasterPos goes through the matrices, the viewport and the depth range, so the stored
    // viewport and range must be in force before it. The loads that follow put back the matrices
    // that were identity for the call.
    EXPECT_EQ(work[raster - 1], (Step{"glViewport", 5}));
    EXPECT_EQ(work[raster + 1].name, "glLoadMatrixf");
    EXPECT_EQ(work[raster + 2], (Step{"glMatrixMode", GL_PROJECTION}));
    EXPECT_EQ(work[raster + 3].name, "glLoadMatrixf");
    EXPECT_EQ(fakegl::matrix(GL_PROJECTION), (Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}))
        << "the projection the application had (the fake's identity) is back";
}

}  // namespace
}  // namespace fakegl
