// SPDX-License-Identifier: MIT
// How a driver message becomes one debug-channel line, without a driver.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <qvGL/gl/detail/DriverMessageLine.h>

namespace qvGL::test {
namespace {

using namespace qvGL::detail;

// The three functions share one signature, so one table of function pointers covers them all. A
// value outside a function's own set comes back as upper-case hex padded to at least four digits:
// 0 gives "0x0000", while 0x12345 keeps its five. GL_DEBUG_TYPE_ERROR given to driverMessageSource
// gives "0x824C", so a type is not mistaken for a source.
TEST(DriverMessagesTest, EveryEnumerantHasItsWords) {
    struct Case {
        std::string (*words)(unsigned int);
        unsigned int value;
        const char* expected;
    };
    const Case cases[] = {
        {driverMessageSource, GL_DEBUG_SOURCE_API, "API"},
        {driverMessageSource, GL_DEBUG_SOURCE_WINDOW_SYSTEM, "window system"},
        {driverMessageSource, GL_DEBUG_SOURCE_SHADER_COMPILER, "shader compiler"},
        {driverMessageSource, GL_DEBUG_SOURCE_THIRD_PARTY, "third party"},
        {driverMessageSource, GL_DEBUG_SOURCE_APPLICATION, "application"},
        {driverMessageSource, GL_DEBUG_SOURCE_OTHER, "other"},
        {driverMessageSource, GL_DEBUG_TYPE_ERROR, "0x824C"},
        {driverMessageType, GL_DEBUG_TYPE_ERROR, "error"},
        {driverMessageType, GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated behaviour"},
        {driverMessageType, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined behaviour"},
        {driverMessageType, GL_DEBUG_TYPE_PORTABILITY, "portability"},
        {driverMessageType, GL_DEBUG_TYPE_PERFORMANCE, "performance"},
        {driverMessageType, GL_DEBUG_TYPE_OTHER, "other"},
        {driverMessageType, GL_DEBUG_TYPE_MARKER, "marker"},
        {driverMessageType, GL_DEBUG_TYPE_PUSH_GROUP, "push group"},
        {driverMessageType, GL_DEBUG_TYPE_POP_GROUP, "pop group"},
        {driverMessageType, 0, "0x0000"},
        {driverMessageSeverity, GL_DEBUG_SEVERITY_HIGH, "high"},
        {driverMessageSeverity, GL_DEBUG_SEVERITY_MEDIUM, "medium"},
        {driverMessageSeverity, GL_DEBUG_SEVERITY_LOW, "low"},
        {driverMessageSeverity, GL_DEBUG_SEVERITY_NOTIFICATION, "notification"},
        {driverMessageSeverity, 0x12345, "0x12345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.words(c.value), c.expected) << "value 0x" << std::hex << c.value;
    }
}

// Each message must end up as one line with a single newline at its end. Trailing line breaks are
// dropped and inner ones become a space, so "0:1(1): error\n0:2(3): error\n" gives "0:1(1): error
// 0:2(3): error".
TEST(DriverMessagesTest, OneLineWhateverTheTextHolds) {
    struct Case {
        const char* label;
        // A length of -1 means the text is zero-terminated; otherwise only that many characters
        // count, so 5 cuts "GL_INVALID_VALUE" to "GL_IN".
        int length;
        const char* text;
        const char* body;
    };
    const Case cases[] = {
        {"zero-terminated", -1, "GL_INVALID_ENUM in glEnable(0x1234)", "GL_INVALID_ENUM in glEnable(0x1234)"},
        {"counted, longer buffer", 5, "GL_INVALID_VALUE", "GL_IN"},
        {"trailing line breaks", -1, "compile failed\r\n\n", "compile failed"},
        {"inner line breaks", -1, "0:1(1): error\n0:2(3): error\n", "0:1(1): error 0:2(3): error"},
        {"empty", 0, "ignored", ""},
        {"null text", -1, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The prefix is the same for all cases. With an empty body, from length 0 or a null text,
        // the line still appears and ends in "low: " and the newline.
        EXPECT_EQ(driverMessageLine(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_OTHER, 7, GL_DEBUG_SEVERITY_LOW,
                                    c.length, c.text),
                  std::string("GL driver message: source shader compiler, type other, id 7, severity low: ") +
                      c.body + "\n");
    }
}

// The version counts as major and minor numbers, not as text: "10.0" sorts before "4.3" as a
// string, yet must pass. Text that does not begin with a number, such as "OpenGL ES 3.2", is
// refused, as are an empty string and null.
TEST(DriverMessagesTest, KHRDebugIsCoreFromOpenGL43) {
    struct Case {
        const char* version;
        bool core;
    };
    const Case cases[] = {
        {"4.3 (Compatibility Profile) Mesa 22.3.6", true},
        {"4.6.0 NVIDIA 535.1", true},
        {"10.0", true},
        {"4.2.1", false},
        {"3.3 (Core Profile) Mesa", false},
        {"2.1 Mesa", false},
        {"", false},
        {"OpenGL ES 3.2", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versionHasKHRDebug(c.version), c.core) << (c.version ? c.version : "(null)");
    }
}

}  // namespace
}  // namespace qvGL::test
