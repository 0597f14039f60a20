// SPDX-License-Identifier: MIT
// FrameBufferObject seen from the driver's side: the calls it does not make,
// and completeness statuses that Mesa never reports. The fake driver hands
// out no object names, so every name stays 0 here; what is shown is which
// calls are made at all.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/entry_points.h>

#include "../support/ChannelCapture.h"
#include "FakeDriverTest.h"

namespace qvGL::test {
namespace {

using fakegl::callNames;
using FBO = FrameBufferObject;
using Names = std::vector<std::string>;

// A GL 4.5 driver with multisample textures; the capability answers, fixed at
// the first question in the process, are the same whichever test asks first.
class FrameBufferObjectFakeTest : public fakegl::ResolvedDriverTest {
protected:
    // The limits set here are the numbers the tests below count on: 4096 is the largest accepted
    // side, so 4097 is refused, and a maximum of 4 samples turns a request for 8 into 4. A change
    // to either has to be carried into those expectations.
    void scriptDriver() override {
        fakegl::setString(GL_VENDOR, "Fake");
        fakegl::setString(GL_VERSION, "4.5 Fake");
        fakegl::setString(GL_EXTENSIONS,
                          "GL_EXT_framebuffer_object GL_EXT_framebuffer_blit GL_EXT_framebuffer_multisample "
                          "GL_ARB_texture_multisample GL_ARB_texture_non_power_of_two");
        fakegl::setInteger(GL_MAX_RENDERBUFFER_SIZE_EXT, 4096);
        fakegl::setInteger(GL_MAX_SAMPLES_EXT, 4);
        // Complete is the status for the whole fixture, so a failing init in these tests comes
        // from the target's own refusal. The status test replaces the answer before each of its
        // cases.
        ASSERT_TRUE(fakegl::setResult("glCheckFramebufferStatusEXT", GL_FRAMEBUFFER_COMPLETE_EXT));
    }
};

TEST_F(FrameBufferObjectFakeTest, ConstructorMakesOnlyTheLimitsQuery) {
    ChannelCapture capture;
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 32, 16, false, false);
    // Asserted rather than expected, because the next lines index the first call and its first
    // argument.
    ASSERT_EQ(fakegl::calls().size(), 1u);
    EXPECT_EQ(fakegl::calls()[0].name, "glGetIntegerv");
    // Recorded arguments are raw 64-bit patterns: an enum is widened without sign, so the constant
    // is cast to the same width before the comparison.
    EXPECT_EQ(fakegl::calls()[0].args[0].bits, static_cast<std::uint64_t>(GL_MAX_RENDERBUFFER_SIZE_EXT));
    EXPECT_EQ(capture.text(), "GL_MAX_RENDERBUFFER_SIZE_EXT = 4096\n");
}

TEST_F(FrameBufferObjectFakeTest, DriverWithoutTheLimitReportsTheZeroPreset) {
    // The fixture has already scripted 4096, so the reset must come before the target is
    // constructed; otherwise the constructor would print that value.
    fakegl::reset();
    fakegl::setCurrent(fakegl::Binding::EGL);
    ChannelCapture capture;
    FBO target;
    EXPECT_EQ(capture.text(), "GL_MAX_RENDERBUFFER_SIZE_EXT = 0\n");
}

TEST_F(FrameBufferObjectFakeTest, ResizeToTheStoredSizeMakesNoGLCall) {
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, 32, 16, false, false);
    // Drops the constructor's limits query, which would otherwise be in the list compared with an
    // empty one. No init has run: the 32 x 16 given to the constructor is enough to make the first
    // resize a no-op.
    fakegl::clearRecords();
    EXPECT_TRUE(target.resize(32, 16));
    EXPECT_EQ(callNames(), Names{}) << "the constructed size counts as stored";

    EXPECT_TRUE(target.resize(16, 16));
    EXPECT_FALSE(fakegl::calls().empty()) << "another size rebuilds";
    fakegl::clearRecords();
    EXPECT_TRUE(target.resize(16, 16));
    EXPECT_EQ(callNames(), Names{});
}

TEST_F(FrameBufferObjectFakeTest, RefusedTypeBitsMakeNoGLCall) {
    // Each bit is added to a plain colour texture type at a valid size, so the bit alone causes
    // the refusal.
    for (int bit : {0x0001, 0x0020}) {
        SCOPED_TRACE(bit);
        FBO target(FBO::COLOR_TEXTURE | bit, 8, 8, false, false);
        fakegl::clearRecords();
        EXPECT_FALSE(target.init());
        // The size differs from the constructed 8 x 8, so the call cannot return early as a resize
        // to the stored size.
        EXPECT_FALSE(target.resize(16, 16));
        EXPECT_EQ(callNames(), Names{});
    }
}

TEST_F(FrameBufferObjectFakeTest, SizeOutsideOneToTheMaximumMakesNoGLCall) {
    // The rows cover both sides of the range 1 to 4096, on either axis, and the extremes of int.
    const int sizes[][2] = {{0, 8}, {8, -1}, {4097, 8}, {8, 4097}, {INT_MAX, 8}, {INT_MIN, INT_MAX}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE, size[0], size[1], false, true);
        ChannelCapture capture;
        fakegl::clearRecords();
        EXPECT_FALSE(target.init());
        // Swapping the sides keeps the bad value but gives a size other than the stored one, for
        // example 8 x 0 after 0 x 8. The call therefore reaches the size check instead of
        // returning true early, and adds the second line of the expected text.
        EXPECT_FALSE(target.resize(size[1], size[0]));
        EXPECT_EQ(callNames(), Names{});
        EXPECT_EQ(capture.text(),
                  "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\nGL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n");
    }
    FBO largest(FBO::COLOR_TEXTURE, 4096, 4096, false, false);
    EXPECT_TRUE(largest.init()) << "the maximum itself is taken";
}

TEST_F(FrameBufferObjectFakeTest, EveryIncompleteStatusIsReportedByItsName) {
    struct Case {
        GLenum status;
        bool complete;
        const char* message;
    };
    // A status without a known name still fails init but prints nothing, as the last two rows
    // show. Zero is also what GL returns when the status query itself fails.
    const Case cases[] = {
        {GL_FRAMEBUFFER_COMPLETE_EXT, true, ""},
        {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, false, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, false, "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT, false, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT, false, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT\n"},
        {GL_FRAMEBUFFER_UNSUPPORTED_EXT, false, "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n"},
        {0x8CD8, false, ""},  // duplicate attachment, early EXT revisions
        {0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ASSERT_TRUE(fakegl::setResult("glCheckFramebufferStatusEXT", c.status));
        // Constructed before the capture starts, so the limits line stays out of the compared
        // text.
        FBO target(FBO::COLOR_TEXTURE, 8, 8, false, false);
        ChannelCapture capture;
        EXPECT_EQ(target.init(), c.complete);
        EXPECT_EQ(capture.text(), c.message);
    }
}

// Multisample textures sample directly: nothing to resolve, and no sampler
// calls that GL would reject for them.
TEST_F(FrameBufferObjectFakeTest, TextureMultisampleTargetNeverBlitsOrSetsFilters) {
    // Starting at 0 x 0 makes the later resize a real change of size, so the storage calls fall
    // after the records are cleared.
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE | FBO::SAMPLES_8, 0, 0, true, true);
    ASSERT_EQ(target.getTextureTarget(), static_cast<unsigned>(GL_TEXTURE_2D_MULTISAMPLE));
    fakegl::clearRecords();
    EXPECT_TRUE(target.resize(16, 16));
    target.enable();
    target.disable();
    target.useTexture(FBO::COLOR_TEXTURE);
    for (const fakegl::Call& call : fakegl::calls()) {
        EXPECT_NE(call.name, "glBlitFramebufferEXT");
        EXPECT_NE(call.name, "glTexParameteri");
        EXPECT_NE(call.name, "glGenerateMipmapEXT");
        if (call.name == "glTexImage2DMultisample") {
            // Argument 1 of glTexImage2DMultisample is the sample count.
            EXPECT_EQ(call.args[1].bits, 4u) << "eight samples lowered to the driver's four";
        }
    }
    // One allocation for colour and one for depth. These counts also show that the loop above
    // looked at a target that was really built, since it would pass on an empty list.
    EXPECT_EQ(fakegl::callCount("glTexImage2DMultisample"), 2);
    EXPECT_EQ(fakegl::callCount("glTexImage2D"), 0);
}

}  // namespace
}  // namespace qvGL::test
