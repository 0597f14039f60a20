// SPDX-License-Identifier: MIT
// What only the fake driver shows of capability detection: the queries of
// the first call and their order, a null extension string, and that nothing
// is asked again whatever changes. Built twice: with QVGL_TEST_CORE_PROFILE
// the process's first call meets a core-profile context instead, whose names
// come from glGetStringi and whose GL_EXTENSIONS is never asked for.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/CapabilityRules.h>

#include "../../tools/StandardError.h"
#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::GLExtension;
using qvGL::detail::kCapabilityCount;
using qvGL::tools::ScopedEnvironment;

std::vector<bool> askAll() {
    std::vector<bool> answers;
    for (int index = 0; index < kCapabilityCount; ++index) {
        answers.push_back(qvGL::extensionExists(static_cast<GLExtension>(index)));
    }
    return answers;
}

std::string hexCall(const char* name, std::uint64_t first) { return describe(name, {first}); }

// Each call since the last clearRecords(): its name and first argument.
std::vector<std::string> summary() {
    std::vector<std::string> lines;
    for (const Call& call : calls()) lines.push_back(hexCall(call.name.c_str(), call.args.at(0).bits));
    return lines;
}

#ifndef QVGL_TEST_CORE_PROFILE

using CapabilitiesFakeTest = FakeDriverTest;

// One story, since the first call happens once per process.
TEST_F(CapabilitiesFakeTest, FirstCallAsksItsQueriesInOrderAndNothingAfter) {
    ScopedEnvironment conduit("TOLVEN_ENABLE_CONDUIT", nullptr);
    setCurrent(Binding::EGL, 1);
    setString(GL_EXTENSIONS, nullptr);
    setString(GL_VERSION, "3.0.0 FakeGL");
    setString(GL_VENDOR, "FakeGL");

    const std::vector<bool> first = askAll();

    // The version first: it tells whether GL_EXTENSIONS may be asked for
    // (not on a forward-compatible context, which the flags would tell).
    EXPECT_EQ(summary(), (std::vector<std::string>{
                             hexCall("glGetString", GL_VERSION), hexCall("glGetIntegerv", GL_CONTEXT_FLAGS),
                             hexCall("glGetString", GL_EXTENSIONS), hexCall("glGetString", GL_VENDOR)}));
    // GL 3.0 with no extension string: the version thresholds up to 3.0 only.
    std::vector<bool> expected(kCapabilityCount, false);
    for (GLExtension member : {qvGL::kMultitexture, qvGL::kTextureCubeMap, qvGL::kDepthTexture,
                               qvGL::kMultiDrawArrays, qvGL::kVertexBufferObject, qvGL::kShaderObjects,
                               qvGL::kTextureNonPowerOfTwo, qvGL::kVertexProgram, qvGL::kFramebufferMultisample}) {
        expected[member] = true;
    }
    EXPECT_EQ(first, expected);
    EXPECT_EQ(qvGL::detail::getGLVersionCode(), 9);

    // Another driver's context with everything, a VMware vendor and the conduit.
    clearRecords();
    setCurrent(Binding::GLX, 2);
    setString(GL_EXTENSIONS, "GL_EXT_framebuffer_object GL_EXT_framebuffer_blit GL_ARB_texture_multisample "
                             "GL_ARB_imaging GL_FS_conduit");
    setString(GL_VERSION, "4.6.0 FakeGL");
    setString(GL_VENDOR, "VMware");
    conduit.set("1");

    EXPECT_EQ(askAll(), first);
    EXPECT_EQ(qvGL::detail::getGLVersionCode(), 9);
    EXPECT_FALSE(qvGL::detail::isVMwareRenderer());
    EXPECT_EQ(callCount("glGetString"), 0);
    EXPECT_TRUE(calls().empty()) << "the answers are read, never queried again";
}

#else

class CapabilitiesFakeTest : public ResolvedDriverTest {
protected:
    void scriptDriver() override {
        setString(GL_EXTENSIONS, "GL_ARB_imaging");  // what a forbidden query would find
        setString(GL_VERSION, "4.6.0 FakeGL");
        setString(GL_VENDOR, "FakeGL");
        setInteger(GL_CONTEXT_PROFILE_MASK, GL_CONTEXT_CORE_PROFILE_BIT);
        setInteger(GL_NUM_EXTENSIONS, 2);
        static const char kName[] = "GL_EXT_framebuffer_object";
        ASSERT_TRUE(setResult("glGetStringi", reinterpret_cast<std::uintptr_t>(kName)));
    }

private:
    ScopedEnvironment noConduit_{"TOLVEN_ENABLE_CONDUIT", nullptr};
};

TEST_F(CapabilitiesFakeTest, CoreProfileNamesComeFromTheListNeverTheString) {
    const std::vector<bool> first = askAll();
    EXPECT_EQ(summary(), (std::vector<std::string>{
                             hexCall("glGetString", GL_VERSION), hexCall("glGetIntegerv", GL_CONTEXT_FLAGS),
                             hexCall("glGetIntegerv", GL_CONTEXT_PROFILE_MASK),
                             hexCall("glGetIntegerv", GL_NUM_EXTENSIONS), hexCall("glGetStringi", GL_EXTENSIONS),
                             hexCall("glGetStringi", GL_EXTENSIONS), hexCall("glGetString", GL_VENDOR)}));
    ASSERT_EQ(calls()[4].args[1], int32(0));
    ASSERT_EQ(calls()[5].args[1], int32(1));
    EXPECT_TRUE(first[qvGL::kFramebufferObject]) << "named by the list";
    EXPECT_FALSE(first[qvGL::kBlendColor]) << "named only by the string, which was not asked for";
    EXPECT_TRUE(first[qvGL::kTextureMultisample]) << "by the version";
}

#endif

}  // namespace
}  // namespace fakegl
