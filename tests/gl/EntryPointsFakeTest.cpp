// SPDX-License-Identifier: MIT
// Forwarding seen from the driver's side: each entry point makes exactly one
// call, with every argument bit for bit and in order, and hands the result
// back unchanged. The cases are the shapes that break naive wrappers: many
// floats, short and byte integers after others, half floats, doubles with
// odd payloads, floats after integers, pointers and 64-bit integers.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <qvGL/gl/entry_points.h>

#include "FakeDriverTest.h"

namespace qvGL::test {
namespace {

using fakegl::Argument;
using fakegl::doubleFromBits;
using fakegl::floatFromBits;

// Makes a pointer out of chosen bits so that its value can be compared after forwarding. It points
// at no real object, so use it only in calls where nothing reads through it.
template <class T = void>
T* pointerBits(std::uintptr_t bits) {
    return reinterpret_cast<T*>(bits);
}

using EntryPointsFakeTest = fakegl::ResolvedDriverTest;

// One call of an entry point and what the driver must record for it. The call is kept as a
// function so that it runs inside the test, not while the table is built.
struct ForwardingCase {
    const char* label;
    std::function<void()> call;
    const char* driverFunction;
    // Each argument is its raw bits followed by its size in bytes, in call order. Negative values
    // appear in two's complement at their own width: -12345 as a GLshort is 65536 - 12345 = 53191,
    // so {0xCFC7, 2}.
    std::vector<Argument> args;
};

// Distinct patterns that a float conversion anywhere on the way would change:
// signed zero, denormals, infinities, a quiet and a signalling NaN with payloads.
constexpr std::uint32_t kFloatPatterns[15] = {
    0x3F800000, 0xBF800000, 0x80000000, 0x00000001, 0x007FFFFF, 0x7F800000, 0xFF800000, 0x7FC00001,
    0x7FA00005, 0x3EAAAAAB, 0x4B000001, 0xC2F6E979, 0x00800000, 0x7F7FFFFF, 0x12345678};

// Builds the expected list from the same array the call reads, so the two cannot drift apart when
// a pattern changes.
std::vector<Argument> floatArguments() {
    std::vector<Argument> args;
    for (std::uint32_t bits : kFloatPatterns) args.push_back({bits, 4});
    return args;
}

// This table is filled at program start, when floatArguments() runs. That works because
// kFloatPatterns is constexpr and so has its values before any such initialisation.
const ForwardingCase kForwardingCases[] = {
    {"fifteen floats",
     [] {
         // Fifteen floats are more than the argument registers hold: on x86-64 Linux eight travel
         // in registers and the other seven on the stack, so both paths are checked.
         const auto* p = kFloatPatterns;
         qv_glTexCoord4fColor4fNormal3fVertex4fSUN(
             floatFromBits(p[0]), floatFromBits(p[1]), floatFromBits(p[2]), floatFromBits(p[3]),
             floatFromBits(p[4]), floatFromBits(p[5]), floatFromBits(p[6]), floatFromBits(p[7]),
             floatFromBits(p[8]), floatFromBits(p[9]), floatFromBits(p[10]), floatFromBits(p[11]),
             floatFromBits(p[12]), floatFromBits(p[13]), floatFromBits(p[14]));
     },
     "glTexCoord4fColor4fNormal3fVertex4fSUN", floatArguments()},
    {"negative GLshort fifth",
     [] { qv_glMultiTexCoord4s(GL_TEXTURE3, 1, -2, 32767, -12345); },
     "glMultiTexCoord4s",
     {{GL_TEXTURE3, 4}, {0x0001, 2}, {0xFFFE, 2}, {0x7FFF, 2}, {0xCFC7, 2}}},
    {"GLshort extremes after an index",
     [] { qv_glVertexAttrib4s(7, -1, 0, -32768, -12345); },
     "glVertexAttrib4s",
     {{7, 4}, {0xFFFF, 2}, {0x0000, 2}, {0x8000, 2}, {0xCFC7, 2}}},
    {"GLubyte",
     [] { qv_glVertexAttrib4Nub(2, 0, 1, 127, 255); },
     "glVertexAttrib4Nub",
     {{2, 4}, {0x00, 1}, {0x01, 1}, {0x7F, 1}, {0xFF, 1}}},
    {"half floats",
     [] { qv_glVertex3hNV(0x3C00, 0x8001, 0xFFFF); },
     "glVertex3hNV",
     {{0x3C00, 2}, {0x8001, 2}, {0xFFFF, 2}}},
    {"floats after integers, direct",
     [] {
         // Integers, floats and a pointer are mixed because calling conventions may pass them in
         // different registers. The floats include negative zero and a NaN with a payload, which
         // compare badly as numbers but exactly as bits.
         qv_glBitmap(3, 5, floatFromBits(0x3FC00000), floatFromBits(0xC0100000), floatFromBits(0x80000000),
                     floatFromBits(0x7FC00123), pointerBits<const GLubyte>(0x1234));
     },
     "glBitmap",
     {{3, 4}, {5, 4}, {0x3FC00000, 4}, {0xC0100000, 4}, {0x80000000, 4}, {0x7FC00123, 4}, {0x1234, 8}}},
    {"doubles",
     [] {
         // The third value is a signalling NaN. Arithmetic or a conversion would typically set its
         // quiet bit and turn 0x7FF4000000000123 into 0x7FFC000000000123, which the comparison of
         // bits would notice.
         qv_glMultiTexCoord4d(GL_TEXTURE1, doubleFromBits(0x8000000000000000), doubleFromBits(0x0000000000000001),
                              doubleFromBits(0x7FF4000000000123), doubleFromBits(0x3FD5555555555555));
     },
     "glMultiTexCoord4d",
     {{GL_TEXTURE1, 4},
      {0x8000000000000000, 8},
      {0x0000000000000001, 8},
      {0x7FF4000000000123, 8},
      {0x3FD5555555555555, 8}}},
    {"GLboolean and a pointer",
     [] { qv_glVertexAttribPointer(9, 4, GL_SHORT, 0x80, 24, pointerBits(0x00007F0012345678)); },
     "glVertexAttribPointer",
     {{9, 4}, {4, 4}, {GL_SHORT, 4}, {0x80, 1}, {24, 4}, {0x00007F0012345678, 8}}},
    {"64-bit integers",
     [] { qv_glBufferSubData(GL_ARRAY_BUFFER, 0x0000123456789ABC, 0x7FFFFFFFFFFFFFFF, pointerBits(0x10)); },
     "glBufferSubData",
     {{GL_ARRAY_BUFFER, 4}, {0x0000123456789ABC, 8}, {0x7FFFFFFFFFFFFFFF, 8}, {0x10, 8}}},
    {"nine arguments, direct",
     [] {
         // The height of -480 must arrive as 0xFFFFFE20, which is 2^32 - 480. Nine arguments also
         // go beyond the six integer registers of x86-64 Linux, so the last ones pass on the
         // stack.
         qv_glTexImage2D(GL_TEXTURE_2D, 3, GL_RGBA8, 640, -480, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                         pointerBits(0xFFFFFFFFFFFFFFF0));
     },
     "glTexImage2D",
     {{GL_TEXTURE_2D, 4},
      {3, 4},
      {GL_RGBA8, 4},
      {640, 4},
      {0xFFFFFE20, 4},
      {1, 4},
      {GL_RGBA, 4},
      {GL_UNSIGNED_BYTE, 4},
      {0xFFFFFFFFFFFFFFF0, 8}}},
    {"GLboolean not normalised, direct",
     [] { qv_glColorMask(GL_TRUE, GL_FALSE, 0x80, 0xFF); },
     "glColorMask",
     {{1, 1}, {0, 1}, {0x80, 1}, {0xFF, 1}}},
};

// Records are cleared before each case, so the count of one belongs to that call alone. The count
// is asserted, not just expected, because the next step takes element 0.
TEST_F(EntryPointsFakeTest, EveryArgumentReachesTheDriverBitForBitInOrder) {
    for (const ForwardingCase& c : kForwardingCases) {
        SCOPED_TRACE(c.label);
        fakegl::clearRecords();
        c.call();
        ASSERT_EQ(fakegl::calls().size(), 1u) << "one driver call, nothing else";
        const fakegl::Call& call = fakegl::calls()[0];
        EXPECT_EQ(call.name, c.driverFunction);
        EXPECT_EQ(call.args, c.args);
    }
}

// A result the fake driver is told to return, and a call that brings it back widened to 64 bits
// for comparison.
struct ResultCase {
    const char* driverFunction;
    std::uint64_t bits;
    // Calls the entry point and gives its result back as raw bits.
    std::function<std::uint64_t()> call;
};

// A named array rather than a literal at each use, so that its address is fixed and can be
// compared with the pointer the driver received.
const char kUniformName[] = "tint";

// Signed results go through std::uint32_t first: -2 would otherwise widen to 0xFFFFFFFFFFFFFFFE
// and not match 0xFFFFFFFE. The GLboolean results 0xAB and 0x5A are neither 0 nor 1, so a wrapper
// that normalised them would fail.
const ResultCase kResultCases[] = {
    {"glGetUniformLocation", 0xFFFFFFFE,
     [] { return std::uint64_t(std::uint32_t(qv_glGetUniformLocation(5, kUniformName))); }},
    {"glCreateProgram", 0xFFFFFFFF, [] { return std::uint64_t(qv_glCreateProgram()); }},
    {"glCheckFramebufferStatus", GL_FRAMEBUFFER_UNSUPPORTED,
     [] { return std::uint64_t(qv_glCheckFramebufferStatus(GL_FRAMEBUFFER)); }},
    {"glIsEnabled", 0xAB, [] { return std::uint64_t(qv_glIsEnabled(GL_BLEND)); }},
    {"glIsRenderbuffer", 0x5A, [] { return std::uint64_t(qv_glIsRenderbuffer(3)); }},
    {"glMapBuffer", 0x00007EADBEEF1230,
     [] { return std::uint64_t(reinterpret_cast<std::uintptr_t>(qv_glMapBuffer(GL_ARRAY_BUFFER, GL_READ_ONLY))); }},
};

TEST_F(EntryPointsFakeTest, ResultsComeBackUnchanged) {
    for (const ResultCase& c : kResultCases) {
        SCOPED_TRACE(c.driverFunction);
        // The result has to be in place before the call; if the fake driver refuses it, the
        // comparison below would mean nothing.
        ASSERT_TRUE(fakegl::setResult(c.driverFunction, c.bits));
        fakegl::clearRecords();
        EXPECT_EQ(c.call(), c.bits);
        ASSERT_EQ(fakegl::calls().size(), 1u);
        EXPECT_EQ(fakegl::calls()[0].name, c.driverFunction);
    }
    // The name pointer itself reaches the driver, not a copy.
    fakegl::clearRecords();
    qv_glGetUniformLocation(5, kUniformName);
    // Here at(0) throws if no call was recorded, where plain indexing would be undefined.
    EXPECT_EQ(fakegl::calls().at(0).args,
              (std::vector<Argument>{{5, 4}, {reinterpret_cast<std::uintptr_t>(kUniformName), 8}}));
}

// Pointers are compared, not text, so a wrapper that returned an equal copy of the string would
// fail.
TEST_F(EntryPointsFakeTest, GetStringHandsBackTheDriversPointerOrNull) {
    fakegl::setString(GL_VERSION, "1.1 fake");
    // Calling the driver's function directly gives the reference pointer. It is taken after
    // setString, so both calls see the same string.
    const GLubyte* driver = glGetString(GL_VERSION);
    EXPECT_EQ(qv_glGetString(GL_VERSION), driver);
    fakegl::setString(GL_EXTENSIONS, nullptr);
    EXPECT_EQ(qv_glGetString(GL_EXTENSIONS), nullptr);
}

}  // namespace
}  // namespace qvGL::test
