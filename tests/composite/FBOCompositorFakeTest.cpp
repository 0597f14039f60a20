// SPDX-License-Identifier: MIT
// FBOCompositor seen from the driver: the passes that make no GL call, the
// exact order of the program build and of the program pass (with the uniform
// names), the calls a multisample target must not get, the link-failure
// report (which Mesa does not produce with these texts), and, built with
// QVGL_TEST_NO_SHADER_OBJECTS, a context whose capabilities lack shader
// objects and blits, with the exact order of the fixed-function pass.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/base/Vector.h>
#include <qvGL/composite/FBOCompositor.h>
#include <qvGL/composite/LayerCompositionPolicy.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../support/ChannelCapture.h"
#include "FakeDriverTest.h"

namespace qvGL::test {
namespace {

using fakegl::callNames;
using fakegl::float32;
using fakegl::int32;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// Distinct values let a recorded argument tell which object a call was made on. In decimal, as
// buildSteps() prints them, the program is 81 and the first shader 51.
constexpr std::uint32_t kProgram = 0x51;
constexpr std::uint32_t kShader = 0x33;
constexpr GLuint kFramebuffer = 0x21;

// Units 2, 3, 4...; draws nothing but one marker call.
class UnitPolicy : public LayerCompositionPolicy {
public:
    // The offset keeps layer number and unit number apart: layer 0 is on unit 2, so a 0 or
    // GL_TEXTURE0 where the layer's unit belongs shows up as wrong.
    int getTextureUnitIndex(int layer) override { return layer + 2; }
    unsigned int getTextureUnit(int layer) override { return GL_TEXTURE0 + getTextureUnitIndex(layer); }
    // The flush marks the moment of drawing in the recorded call order; the pass tests expect it
    // between the setup of the layers and their release.
    void drawComposite() override { qv_glFlush(); }
};

class FBOCompositorFakeTest : public fakegl::ResolvedDriverTest {
protected:
    void scriptDriver() override {
#ifdef QVGL_TEST_NO_SHADER_OBJECTS
        // Neither shader objects nor the blit are listed here; the tests built with this macro
        // first assert that extensionExists() agrees.
        fakegl::setString(GL_VERSION, "1.5 FakeGL");
        fakegl::setString(GL_EXTENSIONS, "GL_EXT_framebuffer_object GL_ARB_texture_non_power_of_two");
#else
        fakegl::setString(GL_VERSION, "2.1 FakeGL");
        fakegl::setString(GL_EXTENSIONS,
                          "GL_EXT_framebuffer_object GL_EXT_framebuffer_blit GL_ARB_texture_multisample");
#endif
        fakegl::setString(GL_VENDOR, "FakeGL");
        fakegl::setResult("glCreateShaderObjectARB", kShader);
        fakegl::setResult("glCreateProgramObjectARB", kProgram);
        // One answer serves every object asked, so a test that sets a status to 0 fails all
        // shaders, or all programs, at once.
        fakegl::setObjectParameter(GL_OBJECT_COMPILE_STATUS_ARB, 1);
        fakegl::setObjectParameter(GL_OBJECT_LINK_STATUS_ARB, 1);
        // Enough for a target's init to succeed: a size limit, a frame
        // buffer name (a pass refuses a target without one) and completeness.
        fakegl::setInteger(GL_MAX_RENDERBUFFER_SIZE_EXT, 4096);
        fakegl::setResult("glCheckFramebufferStatusEXT", GL_FRAMEBUFFER_COMPLETE_EXT);
        // glGenFramebuffersEXT takes a count and a pointer; the hook finds its own call as the
        // last one recorded and writes the name through the second argument. Each target gets the
        // same name, which is enough because a pass only refuses a target that has none.
        fakegl::onCall("glGenFramebuffersEXT", [] {
            *reinterpret_cast<GLuint*>(fakegl::calls().back().args[1].bits) = kFramebuffer;
        });
    }

    // A layer of a size, made with init(): the passes only bind its names.
    static FrameBufferObject layer(int width, int height, int samples = 0) {
        // Any nonzero samples asks for the four-sample type; the number itself goes no further.
        const int type = FrameBufferObject::COLOR_TEXTURE | (samples ? FrameBufferObject::SAMPLES_4 : 0);
        FrameBufferObject target(type, width, height, false, samples != 0);
        EXPECT_TRUE(target.init());
        return target;
    }
};

#ifndef QVGL_TEST_NO_SHADER_OBJECTS

// Collects the names the compositor looks uniforms up by, in order; the name
// is the caller's string, alive while the call runs.
void recordUniformNames(std::vector<std::string>& names) {
    // The hook holds a reference to names, so that vector has to outlive every lookup made while
    // the hook is installed.
    fakegl::onCall("glGetUniformLocationARB", [&names] {
        names.emplace_back(reinterpret_cast<const char*>(fakegl::calls().back().args[1].bits));
    });
}

TEST_F(FBOCompositorFakeTest, PassesWithoutLayersMakeNoGLCall) {
    FBOCompositor compositor(new UnitPolicy);
    compositor.setPassThrough(true);
    // Constructing the compositor already builds a program, so its calls are dropped before the
    // passes run.
    fakegl::clearRecords();
    compositor.compositeToTarget();
    compositor.compositeToTargetNoOp();
    compositor.compositeToTargetNoOpBlit();
    EXPECT_THAT(callNames(), IsEmpty());
}

// Refused at setLayers, a list costs no GL call, then or in any pass.
TEST_F(FBOCompositorFakeTest, RefusedListsMakeNoGLCallThenOrInThePasses) {
    FrameBufferObject target = layer(8, 8);
    FrameBufferObject wider = layer(16, 8);
    FrameBufferObject multisampled = layer(8, 8, 4);
    FBOCompositor compositor(new UnitPolicy);
    // A good list is set first, so that a refused list must also displace it; if the old layer
    // stayed in force, the passes below would make calls.
    compositor.setLayers({&target});
    fakegl::clearRecords();
    // One case each for a null entry and a size that differs from layer 0's, then a sample count
    // mismatch in both directions.
    const qv::vector<FrameBufferObject*> refused[] = {
        {&target, nullptr}, {&target, &wider}, {&target, &multisampled}, {&multisampled, &target}};
    for (const qv::vector<FrameBufferObject*>& list : refused) {
        EXPECT_FALSE(compositor.setLayers(list));
        compositor.compositeToTarget();
        compositor.setPassThrough(true);
        compositor.compositeToTarget();
        compositor.compositeToTargetNoOp();
        compositor.compositeToTargetNoOpBlit();
        compositor.setPassThrough(false);
    }
    // The record spans the setLayers() calls too, so a refused list may neither delete the old
    // program nor build a new one.
    EXPECT_THAT(callNames(), IsEmpty());
}

TEST_F(FBOCompositorFakeTest, FourLayersMakeNoGLCallAndOneLine) {
    FrameBufferObject target = layer(8, 8);
    FBOCompositor compositor(new UnitPolicy);
    // The limit of three is enforced by the pass, so setLayers() comes before the capture and
    // before the records are cleared.
    compositor.setLayers({&target, &target, &target, &target});
    fakegl::clearRecords();
    ChannelCapture capture;
    compositor.compositeToTarget();
    EXPECT_THAT(callNames(), IsEmpty());
    EXPECT_THAT(capture.messages(), ElementsAre("Compositor cannot composite 4 layers (at most 3); nothing drawn.\n"));
}

TEST_F(FBOCompositorFakeTest, TheProgramPassRunsItsStepsInOrder) {
    // Unequal sides, so that width and height swapped in layerSizes would show.
    FrameBufferObject target = layer(40, 24);
    FBOCompositor compositor(new UnitPolicy);
    compositor.setLayers({&target});
    fakegl::clearRecords();
    std::vector<std::string> uniforms;
    recordUniformNames(uniforms);
    compositor.compositeToTarget();

    // layerSizes holds an origin and a size, so one layer takes four floats, here 0, 0, 40 and 24.
    EXPECT_THAT(uniforms, ElementsAre("nLayers", "Layer0", "layerSizes[0]", "layerSizes[1]", "layerSizes[2]",
                                      "layerSizes[3]"));
    EXPECT_THAT(callNames(),
                ElementsAreArray(std::vector<std::string>{
                    "glDrawBuffer", "glUseProgramObjectARB",
                    // setupLayerTexture(0)
                    "glActiveTexture", "glEnable", "glTexParameteri", "glTexParameteri", "glBindTexture",
                    "glDisable", "glDisable", "glDisable", "glDisable", "glDisable", "glDisableClientState",
                    "glTexParameteri", "glTexParameteri", "glTexParameteri", "glTexParameteri", "glTexEnvi",
                    "glMatrixMode", "glLoadIdentity", "glMatrixMode", "glGetError", "glActiveTexture",
                    // setupShaderParameters
                    "glGetUniformLocationARB", "glUniform1iARB", "glGetUniformLocationARB", "glUniform1iARB",
                    "glGetUniformLocationARB", "glUniform1fARB", "glGetUniformLocationARB", "glUniform1fARB",
                    "glGetUniformLocationARB", "glUniform1fARB", "glGetUniformLocationARB", "glUniform1fARB",
                    "glFlush",
                    // disableLayerTexture(0)
                    "glActiveTexture", "glDisable", "glActiveTexture", "glUseProgramObjectARB"}));
    const auto& calls = fakegl::calls();
    // EXPECT_THAT does not end the test, so the indexing below needs this guard: the sequence
    // above is 40 calls long, and calls[39] is the last one read.
    if (calls.size() < 40) return;
    EXPECT_THAT(calls[0].args, ElementsAre(int32(GL_BACK)));
    EXPECT_THAT(calls[1].args, ElementsAre(int32(kProgram)));
    EXPECT_THAT(calls[2].args, ElementsAre(int32(GL_TEXTURE2)));
    EXPECT_THAT(calls[3].args, ElementsAre(int32(GL_TEXTURE_2D)));
    // Calls 7 to 11 are the five glDisable calls in the sequence; the texture coordinate array
    // follows at 12 and the sampler state at 13 to 16.
    const GLenum disabled[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R,
                               GL_TEXTURE_CUBE_MAP};
    for (int i = 0; i < 5; ++i) EXPECT_THAT(calls[7 + i].args, ElementsAre(int32(disabled[i])));
    EXPECT_THAT(calls[12].args, ElementsAre(int32(GL_TEXTURE_COORD_ARRAY)));
    const GLenum parameters[][2] = {{GL_TEXTURE_WRAP_S, GL_CLAMP},
                                    {GL_TEXTURE_WRAP_T, GL_CLAMP},
                                    {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
                                    {GL_TEXTURE_MIN_FILTER, GL_NEAREST}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_THAT(calls[13 + i].args,
                    ElementsAre(int32(GL_TEXTURE_2D), int32(parameters[i][0]), int32(parameters[i][1])));
    }
    EXPECT_THAT(calls[17].args, ElementsAre(int32(GL_TEXTURE_ENV), int32(GL_TEXTURE_ENV_MODE), int32(GL_REPLACE)));
    EXPECT_THAT(calls[18].args, ElementsAre(int32(GL_TEXTURE)));
    EXPECT_THAT(calls[20].args, ElementsAre(int32(GL_MODELVIEW)));
    EXPECT_THAT(calls[22].args, ElementsAre(int32(GL_TEXTURE0)));
    // nLayers, Layer0 (the policy's unit number), then the origin and size.
    EXPECT_EQ(calls[24].args[1], int32(1));
    // The sampler uniform takes the plain unit number, 2 for layer 0, while glActiveTexture takes
    // the enum GL_TEXTURE2.
    EXPECT_EQ(calls[26].args[1], int32(2));
    EXPECT_EQ(calls[28].args[1], float32(0.0f));
    EXPECT_EQ(calls[30].args[1], float32(0.0f));
    EXPECT_EQ(calls[32].args[1], float32(40.0f));
    EXPECT_EQ(calls[34].args[1], float32(24.0f));
    EXPECT_THAT(calls[36].args, ElementsAre(int32(GL_TEXTURE2)));
    EXPECT_THAT(calls[37].args, ElementsAre(int32(GL_TEXTURE_2D)));
    // Unit 0 and program 0 are what the pass leaves behind, whatever unit the policy named.
    EXPECT_THAT(calls[38].args, ElementsAre(int32(GL_TEXTURE0)));
    EXPECT_THAT(calls[39].args, ElementsAre(int32(0)));
}

// Multisample textures have no fixed-function enable or sampler state; a
// refused glDisable would leave an error behind the pass.
TEST_F(FBOCompositorFakeTest, MultisampledLayersGetNoFixedFunctionCallsAndTheSampleCount) {
    FrameBufferObject target = layer(8, 8, 4);
    // Without this the loop below could pass on an ordinary texture, whose target it never looks
    // for.
    ASSERT_EQ(target.getTextureTarget(), static_cast<unsigned int>(GL_TEXTURE_2D_MULTISAMPLE));
    FBOCompositor compositor(new UnitPolicy);
    compositor.setLayers({&target, &target});
    fakegl::clearRecords();
    std::vector<std::string> uniforms;
    recordUniformNames(uniforms);
    compositor.compositeToTarget();

    // The multisample program gets the sample count in place of the layer sizes, and two layers
    // give two samplers.
    EXPECT_THAT(uniforms, ElementsAre("nLayers", "Layer0", "Layer1", "samples"));
    for (const fakegl::Call& call : fakegl::calls()) {
        // Only calls naming the multisample target are wrong; the pass may still disable other
        // state on the unit.
        if (call.name == "glEnable" || call.name == "glDisable" || call.name == "glTexParameteri") {
            EXPECT_FALSE(call.args[0] == int32(GL_TEXTURE_2D_MULTISAMPLE)) << call.name;
        }
    }
    EXPECT_EQ(fakegl::callCount("glGetError"), 2) << "each layer's errors are still cleared";
    EXPECT_EQ(fakegl::callCount("glUniform1fARB"), 0) << "no layer sizes";
}

// The shader-object calls of a build, each with the handles and enums that
// tell the steps apart.
std::vector<std::string> buildSteps() {
    // Steps are taken from the whole record, so a caller clears it first to see one build alone.
    std::vector<std::string> steps;
    for (const fakegl::Call& call : fakegl::calls()) {
        const auto arg = [&call](size_t i) { return std::to_string(call.args[i].bits); };
        if (call.name == "glCreateShaderObjectARB") {
            steps.push_back("create shader " + arg(0));
        } else if (call.name == "glGetObjectParameterivARB" &&
                   (call.args[1] == int32(GL_OBJECT_COMPILE_STATUS_ARB) ||
                    call.args[1] == int32(GL_OBJECT_LINK_STATUS_ARB))) {
            // Only the two status queries count as steps; other parameters asked of an object, and
            // the deletion of shaders, are left out of the list.
            steps.push_back("status " + arg(0) + " " + arg(1));
        } else if (call.name == "glCreateProgramObjectARB") {
            steps.push_back("create program");
        } else if (call.name == "glAttachObjectARB") {
            steps.push_back("attach " + arg(0) + " " + arg(1));
        } else if (call.name == "glLinkProgramARB") {
            steps.push_back("link " + arg(0));
        } else if (call.name == "glDeleteObjectARB" && call.args[0] == int32(kProgram)) {
            steps.push_back("delete program");
        }
    }
    return steps;
}

TEST_F(FBOCompositorFakeTest, TheBuildRunsItsStepsInOrderAndARebuildFirstDeletesTheProgram) {
    // The vertex shader gets kShader, the fragment shader the next handle.
    GLhandleARB nextShader = kShader;
    // Each create call prepares the handle for the one after it: the first is expected to return
    // 51, while the hook sets 52 for the second.
    fakegl::onCall("glCreateShaderObjectARB",
                   [&nextShader] { fakegl::setResult("glCreateShaderObjectARB", ++nextShader); });
    const std::string vertex = std::to_string(kShader);
    const std::string fragment = std::to_string(kShader + 1);
    const std::string program = std::to_string(kProgram);
    const std::string compiled = " " + std::to_string(GL_OBJECT_COMPILE_STATUS_ARB);
    // One shader is created and its status read twice before the other is created, and the link
    // status is read only after both are attached and the program is linked.
    const std::vector<std::string> build = {
        "create shader " + std::to_string(GL_VERTEX_SHADER_ARB),
        "status " + vertex + compiled,  // createShaderObject's report
        "status " + vertex + compiled,  // the compositor's test
        "create shader " + std::to_string(GL_FRAGMENT_SHADER_ARB),
        "status " + fragment + compiled,
        "status " + fragment + compiled,
        "create program",
        "attach " + program + " " + vertex,
        "attach " + program + " " + fragment,
        "link " + program,
        "status " + program + " " + std::to_string(GL_OBJECT_LINK_STATUS_ARB)};

    FBOCompositor compositor(new UnitPolicy);
    // No list has been set yet: the constructor builds a program by itself.
    EXPECT_THAT(buildSteps(), ElementsAreArray(build));

    FrameBufferObject target = layer(8, 8);
    fakegl::clearRecords();
    // After one build the counter and the scripted result both stand at 53. Both go back to 51, so
    // that the rebuild's handles match the same build list.
    nextShader = kShader;
    fakegl::setResult("glCreateShaderObjectARB", kShader);
    compositor.setLayers({&target});
    std::vector<std::string> rebuild = {"delete program"};
    rebuild.insert(rebuild.end(), build.begin(), build.end());
    EXPECT_THAT(buildSteps(), ElementsAreArray(rebuild));
    ASSERT_FALSE(fakegl::calls().empty());
    EXPECT_EQ(fakegl::calls()[0].name, "glDeleteObjectARB") << "the old program goes before anything is built";
}

TEST_F(FBOCompositorFakeTest, ALinkFailurePrintsTwoLinesAndLeavesNoProgram) {
    fakegl::setObjectParameter(GL_OBJECT_LINK_STATUS_ARB, 0);
    // The %s in the log shows that the driver's text is printed as data: used as a format it would
    // be expanded instead of appearing as it is.
    fakegl::setInfoLog("error: no main %s");
    ChannelCapture capture;
    FBOCompositor compositor(new UnitPolicy);

    const std::vector<std::string>& messages = capture.messages();
    ASSERT_GE(messages.size(), 2u);
    // The compile reports come earlier in the capture, so the last two messages are picked out by
    // position from the end.
    EXPECT_EQ(messages[messages.size() - 2], "Compositor program link failed.\n");
    EXPECT_EQ(messages.back(), "program infolog: error: no main %s\n");
    const auto& calls = fakegl::calls();
    // Finds the program's own log request, skipping those for shaders, checks the buffer size
    // passed, and requires that the program is deleted directly after its log has been read.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name != "glGetInfoLogARB" || !(calls[i].args[0] == int32(kProgram))) continue;
        EXPECT_EQ(calls[i].args[1], int32(5120));
        ASSERT_LT(i + 1, calls.size());
        EXPECT_EQ(calls[i + 1].name, "glDeleteObjectARB");
        EXPECT_EQ(calls[i + 1].args[0], int32(kProgram));
    }

    // Program 0: fixed-function drawing, and no uniform to set.
    FrameBufferObject target = layer(8, 8);
    // The link status is still 0, so this rebuild fails as well and the pass starts without a
    // program.
    compositor.setLayers({&target, &target});
    fakegl::clearRecords();
    compositor.compositeToTarget();
    EXPECT_EQ(fakegl::calls()[1].name, "glUseProgramObjectARB");
    EXPECT_EQ(fakegl::calls()[1].args[0], int32(0));
    EXPECT_THAT(callNames(), Not(Contains("glGetUniformLocationARB")));
}

TEST_F(FBOCompositorFakeTest, ACompileFailureEndsTheBuildWithoutAProgram) {
    fakegl::setObjectParameter(GL_OBJECT_COMPILE_STATUS_ARB, 0);
    ChannelCapture capture;
    FBOCompositor compositor(new UnitPolicy);
    EXPECT_THAT(callNames(), Not(Contains("glCreateProgramObjectARB")));
    EXPECT_EQ(fakegl::callCount("glCreateShaderObjectARB"), 1) << "the vertex shader failed: no fragment shader";
    // No link was tried, so no link failure may be reported.
    EXPECT_THAT(capture.text(), Not(::testing::HasSubstr("Compositor program link failed.")));
}

#else  // QVGL_TEST_NO_SHADER_OBJECTS

bool isShaderObjectCall(const std::string& name) {
    // Matches by fragments of names: ObjectARB finds glUseProgramObjectARB and glDeleteObjectARB,
    // Uniform1 finds glUniform1iARB and glUniform1fARB, and UniformLocation finds
    // glGetUniformLocationARB.
    return name.find("ObjectARB") != std::string::npos || name.find("UniformARB") != std::string::npos ||
           name.find("Uniform1") != std::string::npos || name.find("ShaderSource") != std::string::npos ||
           name.find("CompileShader") != std::string::npos || name.find("LinkProgram") != std::string::npos ||
           name.find("InfoLog") != std::string::npos || name.find("UniformLocation") != std::string::npos;
}

TEST_F(FBOCompositorFakeTest, WithoutShaderObjectsNoShaderObjectCallIsMade) {
    ASSERT_FALSE(extensionExists(kShaderObjects));
    ASSERT_FALSE(extensionExists(kFramebufferBlit));
    ChannelCapture capture;
    FrameBufferObject target = layer(8, 8);
    FBOCompositor compositor(new UnitPolicy);
    // Two layers with pass-through off take the compositing route, drawn here without a program;
    // one layer with it on takes the fixed-function copy.
    compositor.setLayers({&target, &target});
    compositor.compositeToTarget();
    compositor.setLayers({&target});
    compositor.setPassThrough(true);
    compositor.compositeToTarget();  // the fixed-function pass-through

    for (const fakegl::Call& call : fakegl::calls()) {
        if (call.name == "glPushAttrib") {
            EXPECT_THAT(call.args, ElementsAre(int32(0x46D40)));
        }
    }
    // Only the copying pass saves attributes, so one push is expected from the two passes run.
    EXPECT_EQ(fakegl::callCount("glPushAttrib"), 1);
    for (const std::string& name : callNames()) EXPECT_FALSE(isShaderObjectCall(name)) << name;
    // One line for each attempted build: the constructor and the two setLayers() calls.
    EXPECT_THAT(capture.messages(),
                Contains("Compositor program not built: the context has no shader objects.\n").Times(3));
}

TEST_F(FBOCompositorFakeTest, TheFixedFunctionPassRunsItsStepsInOrder) {
    FrameBufferObject target = layer(8, 8);
    FBOCompositor compositor(new UnitPolicy);
    compositor.setLayers({&target});
    // A draw buffer other than the default GL_BACK shows that the pass takes it from
    // setDestination().
    compositor.setDestination(GL_FRONT);
    fakegl::clearRecords();
    compositor.compositeToTargetNoOp();

    EXPECT_THAT(callNames(),
                ElementsAreArray(std::vector<std::string>{
                    "glPushAttrib",
                    // setupLayerTexture(0)
                    "glActiveTexture", "glEnable", "glTexParameteri", "glTexParameteri", "glBindTexture",
                    "glDisable", "glDisable", "glDisable", "glDisable", "glDisable", "glDisableClientState",
                    "glTexParameteri", "glTexParameteri", "glTexParameteri", "glTexParameteri", "glTexEnvi",
                    "glMatrixMode", "glLoadIdentity", "glMatrixMode", "glGetError", "glActiveTexture",
                    // the fixed state of the copy, then the destination
                    "glDisable", "glDisable", "glDisable", "glColorMask", "glDisable", "glDepthFunc", "glDrawBuffer",
                    "glFlush",
                    // disableLayerTexture(0)
                    "glActiveTexture", "glDisable", "glActiveTexture", "glPopAttrib"}));
    const auto& calls = fakegl::calls();
    // The sequence has 34 calls; as above, a shorter record must not be indexed.
    if (calls.size() < 34) return;
    EXPECT_THAT(calls[0].args, ElementsAre(int32(0x46D40)));
    EXPECT_THAT(calls[22].args, ElementsAre(int32(GL_DEPTH_TEST)));
    EXPECT_THAT(calls[23].args, ElementsAre(int32(GL_STENCIL_TEST)));
    EXPECT_THAT(calls[24].args, ElementsAre(int32(GL_LIGHTING)));
    // Recorded arguments carry their size, and glColorMask takes one-byte booleans, so the
    // expected value is built by hand rather than with int32().
    const fakegl::Argument yes{GL_TRUE, sizeof(GLboolean)};
    EXPECT_THAT(calls[25].args, ElementsAre(yes, yes, yes, yes));
    EXPECT_THAT(calls[26].args, ElementsAre(int32(GL_BLEND)));
    EXPECT_THAT(calls[27].args, ElementsAre(int32(GL_ALWAYS)));
    // The destination is selected after the fixed state, just before the policy's flush at call
    // 29, and the glPopAttrib at 33 gives back what the push saved.
    EXPECT_THAT(calls[28].args, ElementsAre(int32(GL_FRONT)));
    EXPECT_THAT(calls[30].args, ElementsAre(int32(GL_TEXTURE2)));
    EXPECT_THAT(calls[31].args, ElementsAre(int32(GL_TEXTURE_2D)));
    EXPECT_THAT(calls[32].args, ElementsAre(int32(GL_TEXTURE0)));
}

#endif  // QVGL_TEST_NO_SHADER_OBJECTS

}  // namespace
}  // namespace qvGL::test
