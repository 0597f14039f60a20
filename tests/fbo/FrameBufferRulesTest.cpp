// SPDX-License-Identifier: MIT
// The render-target decisions that need no GL: completeness lines, sample
// counts, which shared-depth bit is forgotten, and sizes refused.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/fbo/detail/FrameBufferRules.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL {
namespace {

using FBO = FrameBufferObject;

// A null message does not mean the framebuffer is complete: 0x8CD8, 0x8DA8 and 0 also give null.
// Code that needs to know about completeness must compare the status itself.
TEST(FrameBufferRulesTest, EachIncompleteStatusHasItsOwnLine) {
    struct Case {
        unsigned int status;
        const char* message;  // null: nothing is printed
    };
    const Case cases[] = {
        {GL_FRAMEBUFFER_COMPLETE_EXT, nullptr},
        {0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n"},
        {0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n"},
        {0x8CD8, nullptr},  // the duplicate-attachment status of early EXT revisions
        {0x8CD9, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n"},
        {0x8CDA, "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT\n"},
        {0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT\n"},
        {0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT\n"},
        {0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n"},
        {0x8D56, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n"},
        {0x8DA8, nullptr},  // layer targets: not reported
        {0, nullptr},       // what an error in the status query returns
    };
    for (const Case& c : cases) {
        // The trace prints the status in decimal, so a failure in the 0x8CD6 row is labelled
        // 36054.
        SCOPED_TRACE(c.status);
        const char* message = detail::FrameBufferRules::statusMessage(c.status);
        if (c.message == nullptr) {
            EXPECT_EQ(message, nullptr);
        } else {
            // Building a std::string from null is undefined, so this must be an ASSERT. It leaves
            // the test at once, and later rows are then not checked.
            ASSERT_NE(message, nullptr);
            // Compares the text, not the pointers, and includes the trailing newline that belongs
            // to each message.
            EXPECT_EQ(std::string(message), c.message);
        }
    }
}

// The type's sample bit picks the count, eight before four, and without one the current count
// stays. The result is then lowered to the maximum: SAMPLES_8 with a maximum of 4 gives 4, and a
// kept 8 with a maximum of 2 gives 2.
TEST(FrameBufferRulesTest, SampleBitsGiveTheCountLoweredToTheMaximum) {
    struct Case {
        const char* name;
        int type;
        int current;
        // Zero is a real limit and brings SAMPLES_4 down to 0, while -1 stands for an unknown
        // limit and leaves 8 at 8.
        int maxSamples;
        int expected;
    };
    const Case cases[] = {
        {"four", FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 16, 4},
        {"eight", FBO::SAMPLES_8, 0, 16, 8},
        {"eight wins over four", FBO::SAMPLES_4 | FBO::SAMPLES_8, 0, 16, 8},
        {"eight lowered to the maximum", FBO::SAMPLES_8, 0, 4, 4},
        {"no sample bit keeps the count", FBO::COLOR_TEXTURE, 8, 16, 8},
        {"a kept count is lowered too", FBO::COLOR_TEXTURE, 8, 2, 2},
        {"no sample bit and none before", 0, 0, 4, 0},
        {"a maximum of zero", FBO::SAMPLES_4, 0, 0, 0},
        {"no maximum known", FBO::SAMPLES_8, 0, -1, 8},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row by its name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::FrameBufferRules::sampleCount(c.type, c.current, c.maxSamples), c.expected);
    }
}

// One call clears at most one of the two shared-depth bits. A type holding both keeps
// SHARED_DEPTH_RB afterwards.
TEST(FrameBufferRulesTest, ForgettingABorrowClearsTheBitTheTypeHolds) {
    struct Case {
        const char* name;
        int type;
        // The whole type is compared, so losing an unrelated bit such as COLOR_TEXTURE or
        // SAMPLES_4 fails as well.
        int expected;
    };
    const Case cases[] = {
        {"render buffer", FBO::COLOR_TEXTURE | FBO::SHARED_DEPTH_RB, FBO::COLOR_TEXTURE},
        {"texture", FBO::COLOR_TEXTURE | FBO::SHARED_DEPTH_TEXTURE, FBO::COLOR_TEXTURE},
        {"both: the texture bit goes first", FBO::SHARED_DEPTH_RB | FBO::SHARED_DEPTH_TEXTURE, FBO::SHARED_DEPTH_RB},
        {"nothing borrowed", FBO::COLOR_TEXTURE | FBO::SAMPLES_4, FBO::COLOR_TEXTURE | FBO::SAMPLES_4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::FrameBufferRules::withoutSharedDepth(c.type), c.expected);
    }
}

// Both rules are asked about the same type. Bits 0x0001 and 0x0020 are refused by both, yet 0x1000
// passes both, so an unknown bit is not refused merely for being unknown.
TEST(FrameBufferRulesTest, RefusedBits) {
    struct Case {
        const char* name;
        int type;
        bool initRefuses;
        // True wherever initRefuses is true, and also for the three render-buffer bits. SAMPLES_4
        // alone does not cause it, as the first row shows.
        bool multisampleRefuses;
    };
    const Case cases[] = {
        {"colour and depth texture", FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE | FBO::SAMPLES_4, false, false},
        {"depth-stencil texture", FBO::DEPTH_STENCIL_TEXTURE, false, false},
        {"bit 0x0001", FBO::COLOR_TEXTURE | 0x0001, true, true},
        {"bit 0x0020", FBO::COLOR_TEXTURE | 0x0020, true, true},
        {"depth render buffer", FBO::COLOR_TEXTURE | FBO::DEPTH_RB, false, true},
        {"stencil render buffer", FBO::COLOR_TEXTURE | FBO::STENCIL_RB, false, true},
        {"depth-stencil render buffer", FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_RB, false, true},
        {"unlisted high bit", FBO::COLOR_TEXTURE | 0x1000, false, false},
        {"shared bits are no render buffers", FBO::SHARED_DEPTH_RB | FBO::SHARED_DEPTH_TEXTURE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::FrameBufferRules::initRefuses(c.type), c.initRefuses);
        EXPECT_EQ(detail::FrameBufferRules::multisampleRenderbuffersRefuse(c.type), c.multisampleRefuses);
    }
}

// A size is refused only if the type asks for storage and a side lies outside 1 to maxSize. With a
// maximum of 16384, a side of 16384 passes and 16385 does not.
TEST(FrameBufferRulesTest, SizesOutsideOneToTheMaximumAreRefusedWhereStorageIsMade) {
    struct Case {
        const char* name;
        int type;
        int width;
        int height;
        // Zero leaves no valid size, so even 16 by 16 is refused. This differs from the sample
        // limit, where an unknown maximum lets the count through.
        int maxSize;
        bool refused;
    };
    // Where a known maximum is broken, only one side is bad and the other is 16, so width and
    // height are each shown to be checked. The last two rows pass bad sizes with no storage bit
    // set.
    const Case cases[] = {
        {"one by one", FBO::COLOR_TEXTURE, 1, 1, 16384, false},
        {"the maximum", FBO::DEPTH_RB, 16384, 16384, 16384, false},
        {"one past it", FBO::COLOR_TEXTURE, 16385, 16, 16384, true},
        {"taller", FBO::STENCIL_RB, 16, 16385, 16384, true},
        {"zero", FBO::DEPTH_TEXTURE, 0, 16, 16384, true},
        {"negative", FBO::DEPTH_STENCIL_RB, 16, -1, 16384, true},
        {"INT_MAX", FBO::DEPTH_STENCIL_TEXTURE, INT_MAX, 16, 16384, true},
        {"INT_MIN", FBO::COLOR_TEXTURE, INT_MIN, 16, 16384, true},
        {"no maximum known", FBO::COLOR_TEXTURE, 16, 16, 0, true},
        {"nothing with storage", 0, 0, 0, 16384, false},
        {"only state and sample bits", FBO::SHARED_DEPTH_RB | FBO::SAMPLES_4, INT_MAX, -1, 16384, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::FrameBufferRules::sizeRefused(c.type, c.width, c.height, c.maxSize), c.refused);
    }
    // A refused size is reported through the same status lookup as a GL result, so its constant
    // must map to a printed line. EXPECT_STREQ fails cleanly if the lookup gives null.
    EXPECT_STREQ(detail::FrameBufferRules::statusMessage(detail::FrameBufferRules::kRefusedSizeStatus),
                 "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n");
}

}  // namespace
}  // namespace qvGL
