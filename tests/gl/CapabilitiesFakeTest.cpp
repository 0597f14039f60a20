// What only the fake driver shows of capability detection: the three
// queries of the first call and their order, a null extension string (as a
// core context gives), and that nothing is asked again whatever changes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/CapabilityRules.h>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::GLExtension;
using qvGL::detail::kCapabilityCount;

std::vector<bool> askAll() {
    std::vector<bool> answers;
    for (int index = 0; index < kCapabilityCount; ++index) {
        answers.push_back(qvGL::extensionExists(static_cast<GLExtension>(index)));
    }
    return answers;
}

using CapabilitiesFakeTest = FakeDriverTest;

// One story, since the first call happens once per process.
TEST_F(CapabilitiesFakeTest, FirstCallAsksThreeStringsInOrderAndNothingAfter) {
    unsetenv("TOLVEN_ENABLE_CONDUIT");
    setCurrent(Binding::EGL, 1);
    setString(GL_EXTENSIONS, nullptr);
    setString(GL_VERSION, "3.1.0 FakeGL");
    setString(GL_VENDOR, "FakeGL");

    const std::vector<bool> first = askAll();

    ASSERT_EQ(calls().size(), 3u) << "three queries, nothing else";
    const GLenum order[] = {GL_EXTENSIONS, GL_VERSION, GL_VENDOR};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls()[i].name, "glGetString");
        ASSERT_EQ(calls()[i].args.size(), 1u);
        EXPECT_EQ(calls()[i].args[0].bits, order[i]) << "query " << i;
    }
    // GL 3.1 with no extension string: the version thresholds up to 3.0 only.
    std::vector<bool> expected(kCapabilityCount, false);
    for (GLExtension member : {qvGL::kMultitexture, qvGL::kTextureCubeMap, qvGL::kDepthTexture,
                               qvGL::kMultiDrawArrays, qvGL::kVertexBufferObject, qvGL::kShaderObjects,
                               qvGL::kTextureNonPowerOfTwo, qvGL::kVertexProgram, qvGL::kFramebufferMultisample}) {
        expected[member] = true;
    }
    EXPECT_EQ(first, expected);
    EXPECT_EQ(qvGL::detail::getGLVersionCode(), 10);

    // Another driver's context with everything, a VMware vendor and the conduit.
    clearRecords();
    setCurrent(Binding::GLX, 2);
    setString(GL_EXTENSIONS, "GL_EXT_framebuffer_object GL_EXT_framebuffer_blit GL_ARB_texture_multisample "
                             "GL_ARB_imaging GL_FS_conduit");
    setString(GL_VERSION, "4.6.0 FakeGL");
    setString(GL_VENDOR, "VMware");
    setenv("TOLVEN_ENABLE_CONDUIT", "1", 1);

    EXPECT_EQ(askAll(), first);
    EXPECT_EQ(qvGL::detail::getGLVersionCode(), 10);
    EXPECT_FALSE(qvGL::detail::isVMwareRenderer());
    EXPECT_EQ(callCount("glGetString"), 0);
    EXPECT_TRUE(calls().empty()) << "the answers are read, never queried again";
    unsetenv("TOLVEN_ENABLE_CONDUIT");
}

}  // namespace
}  // namespace fakegl
