// SPDX-License-Identifier: MIT
// The backing stores' arithmetic, without GL.

#include <gtest/gtest.h>

#include <climits>

#include <qvGL/backing/BasicBackingStore.h>
#include <qvGL/backing/detail/BackingStoreRules.h>

namespace qvGL {
namespace {

// Checks the backing stores' plain rules: rounding a side up to a power of two, clipping a grab
// rectangle, the texture coordinate extent, the verdict on a size and the accepted buffer enums.
// The tests share no state and may run in any order. Rows of the case tables run under
// SCOPED_TRACE with non-fatal checks, so a failure names its row and the later rows still run.
TEST(BackingStoreRulesTest, CeilPowerOfTwo) {
    struct Case {
        int n;
        int expected;
    };
    // Inputs of 1 or less, even INT_MIN, give 1. Exact powers stay as they are and the rest go up,
    // so 1024 stays and 1025 gives 2048. (1 << 29) + 1 is the smallest input that reaches 2^30.
    const Case cases[] = {
        {1, 1},
        {0, 1},
        {-5, 1},
        {INT_MIN, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {640, 1024},
        {1024, 1024},
        {1025, 2048},
        {(1 << 29) + 1, 1 << 30},
        {1 << 30, 1 << 30},
        // Above 2^30 the next power of two does not fit in an int.
        {(1 << 30) + 1, INT_MAX},
        {1610612736, INT_MAX},
        {INT_MAX - 1, INT_MAX},
        {INT_MAX, INT_MAX},
    };
    // The store's member needs no context: a store of size 0 x 0 makes no GL call.
    BasicBackingStore store(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(detail::BackingStoreRules::ceilPowerOfTwo(c.n), c.expected);
        // The same inputs go through the store's own member, so that it and the rule cannot drift
        // apart.
        EXPECT_EQ(store.ceilPowerOfTwo(c.n), c.expected);
    }
}

TEST(BackingStoreRulesTest, ClampGrabAreaToA100By100Store) {
    struct Rect {
        int x, y, width, height;
        bool operator==(const Rect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    };
    struct Case {
        const char* name;
        Rect asked;
        Rect clamped;
    };
    // A negative origin moves to 0 and its overhang comes off the size: x = -10 with width 50
    // becomes 0 and 40. The far edge then limits the width to 100 - x. A rectangle wholly outside
    // keeps a negative size instead of being raised to 0: x = 150 gives -50, and x = -30 with
    // width 20 gives -10. In the last row y + height does not fit in an int, yet the result must
    // still be exact.
    const Case cases[] = {
        {"inside", {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"the whole store", {0, 0, 100, 100}, {0, 0, 100, 100}},
        {"below and left of the origin", {-10, -10, 50, 50}, {0, 0, 40, 40}},
        {"past the far corner", {90, 90, 20, 20}, {90, 90, 10, 10}},
        {"past every edge", {-5, -7, 200, 300}, {0, 0, 100, 100}},
        {"only x below", {-1, 50, 10, 10}, {0, 50, 9, 10}},
        {"only y past", {50, 95, 10, 10}, {50, 95, 10, 5}},
        {"ending at the far edge", {100, 100, 5, 5}, {100, 100, 0, 0}},
        {"wholly right", {150, 10, 10, 10}, {150, 10, -50, 10}},
        {"wholly left", {-30, 10, 20, 10}, {0, 10, -10, 10}},
        {"extreme values", {INT_MIN, INT_MAX, INT_MAX, INT_MAX}, {0, INT_MAX, -1, 100 - INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule changes its arguments in place and the row is const, so it works on a copy.
        Rect r = c.asked;
        detail::BackingStoreRules::clampGrabArea(r.x, r.y, r.width, r.height, 100, 100);
        EXPECT_TRUE(r == c.clamped) << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
    }
}

TEST(BackingStoreRulesTest, TexCoordExtentIsASingleFloatDivision) {
    // The comparisons are exact. 0.625 and 0.9375 have exact float values, but 1/3 does not, so
    // the last check also pins the rounding.
    EXPECT_EQ(detail::BackingStoreRules::texCoordExtent(640, 1024), 0.625f);
    EXPECT_EQ(detail::BackingStoreRules::texCoordExtent(480, 512), 0.9375f);
    EXPECT_EQ(detail::BackingStoreRules::texCoordExtent(256, 256), 1.0f);
    EXPECT_EQ(detail::BackingStoreRules::texCoordExtent(300, 512), 300.0f / 512.0f);
    EXPECT_EQ(detail::BackingStoreRules::texCoordExtent(1, 3), 1.0f / 3.0f);
}

TEST(BackingStoreRulesTest, JudgeSizeRefusesWhatNoTextureCanBe) {
    using detail::BackingStoreRules::SizeVerdict;
    struct Case {
        const char* name;
        int width, height, textureWidth, textureHeight;
        bool powerOfTwoOnly;
        SizeVerdict verdict;
    };
    // The rows fix the order of the verdicts: 20000 x -1 is negative before it is too large. The
    // maximum applies to the texture's sides as well, so a width of 9000 is refused when its
    // texture is 32768 wide. The power-of-two demand looks at the texture, not the store: 640 x
    // 480 passes with a 1024 x 512 texture. A side of 0 is accepted even under that demand.
    const Case cases[] = {
        {"0 x 0", 0, 0, 0, 0, true, SizeVerdict::kAccepted},
        {"0 x 16", 0, 16, 0, 16, true, SizeVerdict::kAccepted},
        {"1 x 1", 1, 1, 1, 1, true, SizeVerdict::kAccepted},
        {"the maximum", 16384, 16384, 16384, 16384, true, SizeVerdict::kAccepted},
        {"a negative width", -1, 10, -1, 10, false, SizeVerdict::kNegative},
        {"a negative height before a side too large", 20000, -1, 20000, -1, false, SizeVerdict::kNegative},
        {"one past the maximum", 16385, 1, 16385, 1, false, SizeVerdict::kBeyondMaximum},
        {"a power-of-two texture past it", 9000, 1, 16384 * 2, 1, false, SizeVerdict::kBeyondMaximum},
        {"the largest int", 2147483647, 1, 2147483647, 1, false, SizeVerdict::kBeyondMaximum},
        {"non-power-of-two where none is taken", 640, 480, 640, 480, true, SizeVerdict::kNotPowerOfTwo},
        {"non-power-of-two where it is taken", 640, 480, 640, 480, false, SizeVerdict::kAccepted},
        {"its power-of-two texture", 640, 480, 1024, 512, true, SizeVerdict::kAccepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detail::BackingStoreRules::judgeSize(c.width, c.height, c.textureWidth, c.textureHeight, 16384,
                                                       c.powerOfTwoOnly),
                  c.verdict);
    }
}

TEST(BackingStoreRulesTest, OnlyAWindowsColourBuffersAreWindowBuffers) {
    for (unsigned int buffer = 0x0400; buffer <= 0x0407; ++buffer)
        EXPECT_TRUE(detail::BackingStoreRules::namesWindowBuffer(buffer)) << std::hex << buffer;
    // 0x03FF and 0x0408 lie directly outside the accepted range, so a bound that is off by one at
    // either end fails.
    const unsigned int refused[] = {0 /* GL_NONE */, 0x0408 /* GL_FRONT_AND_BACK */, 0x0409 /* GL_AUX0 */,
                                    0x8CE0 /* GL_COLOR_ATTACHMENT0 */, 0x1234, 0x03FF};
    for (unsigned int buffer : refused)
        EXPECT_FALSE(detail::BackingStoreRules::namesWindowBuffer(buffer)) << std::hex << buffer;
}

}  // namespace
}  // namespace qvGL
