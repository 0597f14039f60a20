// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/DriverMessageLine.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

namespace qvGL::detail {
namespace {

// Turns the raw values of one driver debug message into a single line of text. Three constant
// tables pair enumerants with words, and one shared lookup serves the source, type and severity
// functions, which the line builder calls in turn. Nothing here calls GL or keeps state, so the
// functions can run in any order and without a context.
struct Word {
    unsigned int value;
    const char* word;
};

constexpr Word kSources[] = {
    {GL_DEBUG_SOURCE_API, "API"},
    {GL_DEBUG_SOURCE_WINDOW_SYSTEM, "window system"},
    {GL_DEBUG_SOURCE_SHADER_COMPILER, "shader compiler"},
    {GL_DEBUG_SOURCE_THIRD_PARTY, "third party"},
    {GL_DEBUG_SOURCE_APPLICATION, "application"},
    {GL_DEBUG_SOURCE_OTHER, "other"},
};

constexpr Word kTypes[] = {
    {GL_DEBUG_TYPE_ERROR, "error"},
    {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated behaviour"},
    {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined behaviour"},
    {GL_DEBUG_TYPE_PORTABILITY, "portability"},
    {GL_DEBUG_TYPE_PERFORMANCE, "performance"},
    {GL_DEBUG_TYPE_OTHER, "other"},
    {GL_DEBUG_TYPE_MARKER, "marker"},
    {GL_DEBUG_TYPE_PUSH_GROUP, "push group"},
    {GL_DEBUG_TYPE_POP_GROUP, "pop group"},
};

constexpr Word kSeverities[] = {
    {GL_DEBUG_SEVERITY_HIGH, "high"},
    {GL_DEBUG_SEVERITY_MEDIUM, "medium"},
    {GL_DEBUG_SEVERITY_LOW, "low"},
    {GL_DEBUG_SEVERITY_NOTIFICATION, "notification"},
};

// Scans linearly and returns the first match; N is deduced from the array, so a table can gain
// rows without other changes.
template <size_t N>
std::string wordOf(const Word (&table)[N], unsigned int value) {
    for (const Word& entry : table) {
        if (entry.value == value) return entry.word;
    }
    // The longest result, "0x" with eight digits and the null, takes 11 bytes. Four digits are a
    // minimum: 0x12 gives "0x0012".
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", value);
    return hex;
}

}  // namespace

std::string driverMessageSource(unsigned int source) { return wordOf(kSources, source); }
std::string driverMessageType(unsigned int type) { return wordOf(kTypes, type); }
std::string driverMessageSeverity(unsigned int severity) { return wordOf(kSeverities, severity); }

std::string driverMessageLine(unsigned int source, unsigned int type, unsigned int id, unsigned int severity,
                              int length, const char* text) {
    std::string body;
    // A null text leaves the body empty, and the line then ends in ": " and the line break.
    if (text) body.assign(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    // Runs after the trailing breaks are gone, so they leave no spaces behind: "a\r\nb\n" becomes
    // "a", two spaces, "b".
    for (char& c : body) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return "GL driver message: source " + driverMessageSource(source) + ", type " + driverMessageType(type) +
           ", id " + std::to_string(id) + ", severity " + driverMessageSeverity(severity) + ": " + body + "\n";
}

bool versionHasKHRDebug(const char* version) {
    int major = 0, minor = 0;
    // Both numbers must parse at the very start, so null or a string opening with letters gives
    // false. They compare as integers: "4.10" passes, "3.3" does not.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 4 || (major == 4 && minor >= 3);
}

}  // namespace qvGL::detail
