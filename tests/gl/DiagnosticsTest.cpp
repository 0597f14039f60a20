// SPDX-License-Identifier: MIT
// The debug channel accessor and the four enumerant-name tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qvGL/gl/Diagnostics.h>

#include "ChannelCapture.h"

namespace qvGL::test {
namespace {

// Two things are held fixed here: every call to debugChannel gives the same object, and four
// lookup functions turn GL enumerant values into names. The lookups go through small adapters with
// one common signature, so a single table can drive them all. A value outside a lookup's list gets
// a fallback text, "UNKNOWN" for blend factors and "UNKNOWN TYPE" for the other three.
TEST(DiagnosticsTest, OneChannelForTheProcess) {
    qvOS::DebugChannel& first = debugChannel();
    EXPECT_EQ(&first, &debugChannel());

    // The capture takes hold of the channel through a later call; what the
    // first reference prints must reach it.
    ChannelCapture capture;
    // The text is formatted printf-style and reaches the capture as one message, with its newline
    // kept.
    first.print("%s %d\n", "seen", 1);
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"seen 1\n"});
}

// The adapters take long long because the table needs both -1 and 0xFFFFFFFF, and no 32-bit type
// holds the two as distinct values. Each one narrows to the parameter type of the function it
// calls.
const char* blend(long long value) { return getBlendStr(static_cast<int>(value)); }
const char* uniformType(long long value) { return getUniformType(static_cast<unsigned int>(value)); }
const char* buffer(long long value) { return getBufferStr(static_cast<int>(value)); }
const char* depthFunc(long long value) { return getDepthFuncStr(static_cast<int>(value)); }

struct NameCase {
    const char* table;
    // A plain function pointer is enough, as the adapters carry no state.
    const char* (*lookup)(long long);
    long long value;
    const char* name;
};

// Many rows sit on the edges of a range, where an off-by-one would show. Depth functions run from
// 0x0200 to 0x0207, so 0x01FF and 0x0208 must fall back. Colour attachment 15 is 0x8CE0 + 15 =
// 0x8CEF, and 0x8CF0 is already unknown.
TEST(DiagnosticsTest, EnumerantNames) {
    const NameCase cases[] = {
        {"blend", blend, 0x0000, "GL_ZERO"},
        {"blend", blend, 0x0001, "GL_ONE"},
        {"blend", blend, 0x0300, "GL_SRC_COLOR"},
        {"blend", blend, 0x0306, "GL_DST_COLOR"},
        {"blend", blend, 0x0307, "UNKNOWN"},  // the gap before saturate
        {"blend", blend, 0x0308, "GL_SRC_ALPHA_SATURATE"},
        {"blend", blend, 0x8001, "GL_CONSTANT_COLOR"},
        {"blend", blend, 0x8004, "GL_ONE_MINUS_CONSTANT_ALPHA"},
        {"blend", blend, 0x8005, "UNKNOWN"},
        {"blend", blend, -1, "UNKNOWN"},
        {"uniform", uniformType, 0x1404, "GL_INT"},
        {"uniform", uniformType, 0x1405, "UNKNOWN TYPE"},  // GL_UNSIGNED_INT is not listed
        {"uniform", uniformType, 0x1406, "GL_FLOAT"},
        {"uniform", uniformType, 0x8B50, "GL_FLOAT_VEC2_ARB"},
        {"uniform", uniformType, 0x8B56, "GL_BOOL_ARB"},
        {"uniform", uniformType, 0x8B5C, "GL_FLOAT_MAT4_ARB"},
        {"uniform", uniformType, 0x8B64, "GL_SAMPLER_2D_RECT_SHADOW_ARB"},
        {"uniform", uniformType, 0x8B65, "UNKNOWN TYPE"},
        {"uniform", uniformType, 0xFFFFFFFF, "UNKNOWN TYPE"},
        {"buffer", buffer, 0x0000, "GL_NONE"},
        {"buffer", buffer, 0x0400, "GL_FRONT_LEFT"},
        {"buffer", buffer, 0x0404, "GL_FRONT"},
        {"buffer", buffer, 0x0408, "GL_FRONT_AND_BACK"},
        {"buffer", buffer, 0x040C, "GL_AUX3"},
        {"buffer", buffer, 0x040D, "UNKNOWN TYPE"},
        {"buffer", buffer, 0x8CE0, "GL_COLOR_ATTACHMENT0_EXT"},
        {"buffer", buffer, 0x8CEF, "GL_COLOR_ATTACHMENT15_EXT"},
        {"buffer", buffer, 0x8CF0, "UNKNOWN TYPE"},
        {"buffer", buffer, 0x8D00, "GL_DEPTH_ATTACHMENT_EXT"},
        {"buffer", buffer, 0x8D10, "UNKNOWN TYPE"},
        {"buffer", buffer, 0x8D20, "GL_STENCIL_ATTACHMENT_EXT"},
        {"buffer", buffer, -1, "UNKNOWN TYPE"},
        {"depth", depthFunc, 0x01FF, "UNKNOWN TYPE"},
        {"depth", depthFunc, 0x0200, "GL_NEVER"},
        {"depth", depthFunc, 0x0203, "GL_LEQUAL"},
        {"depth", depthFunc, 0x0207, "GL_ALWAYS"},
        {"depth", depthFunc, 0x0208, "UNKNOWN TYPE"},
    };
    for (const NameCase& c : cases) {
        // The text is compared, not the pointer, so a lookup may return any string with the right
        // characters. In a failure message, -1 appears as sixteen f digits, because the value is
        // printed as a long long in hex.
        EXPECT_STREQ(c.lookup(c.value), c.name) << c.table << " 0x" << std::hex << c.value;
    }
}

}  // namespace
}  // namespace qvGL::test
