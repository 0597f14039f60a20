// SPDX-License-Identifier: MIT
#include "Binding.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace qvGL::detail {

// Holds the checks and the error phrases that the bindings share. Options are judged in two
// stages: optionsRefusal() looks at the numbers alone, before anything is made, and
// checkDrawableSize() compares the size with the limits of the context once it is current. Both
// give a reason as text, the first as its result and the second through fail(), which puts the
// step's name in front. The remaining helpers word the options for messages or settle which
// version to request.
bool fail(std::string& error, const std::string& step, const std::string& what) {
    error = step + ": " + what;
    return false;
}

std::string optionsRefusal(const HeadlessContext::Options& options) {
    if (options.width <= 0 || options.height <= 0) {
        return "the size " + sizeText(options) + " is not positive";
    }
    if (options.depthBits < 0 || options.stencilBits < 0 || options.samples < 0) {
        return "depth, stencil and sample counts must not be negative";
    }
    if (options.majorVersion < 0 || options.minorVersion < 0 ||
        (options.majorVersion == 0 && options.minorVersion != 0)) {
        return "the version override " + std::to_string(options.majorVersion) + "." +
               std::to_string(options.minorVersion) + " is not a version";
    }
    // A core profile without a version passes, because requestedMajor() and requestedMinor() then
    // supply 3.2.
    if (options.coreProfile && options.majorVersion > 0 &&
        (options.majorVersion < 3 || (options.majorVersion == 3 && options.minorVersion < 2))) {
        return "the core profile starts at OpenGL 3.2";
    }
    return {};
}

bool checkDrawableSize(const HeadlessContext::Options& options, const HeadlessBinding& binding, std::string& error) {
    using GetIntegerv = void(APIENTRY*)(GLenum, GLint*);
    using GetError = GLenum(APIENTRY*)();
    auto getIntegerv = reinterpret_cast<GetIntegerv>(binding.procAddress("glGetIntegerv"));
    auto getError = reinterpret_cast<GetError>(binding.procAddress("glGetError"));
    // Without both functions the limits cannot be read, so the size is accepted unchecked.
    if (!getIntegerv || !getError) return true;
    // Zero stands for an unknown limit: if the query writes nothing, the tests below skip that
    // side.
    GLint viewport[2] = {0, 0};
    getIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // Each side has its own limit: with a largest viewport of 16384x8192, a size of 10000x10000 is
    // refused for its height.
    if ((viewport[0] > 0 && options.width > viewport[0]) || (viewport[1] > 0 && options.height > viewport[1])) {
        return fail(error, "GL_MAX_VIEWPORT_DIMS",
                    "the size " + sizeText(options) + " is beyond what the context can draw (its largest viewport is " +
                        std::to_string(viewport[0]) + "x" + std::to_string(viewport[1]) + ")");
    }
    // A context without frame buffer objects refuses the name; then only the viewport bounds the size.
    GLint renderbuffer = 0;
    getIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // Reading the error also clears it, so a refused query does not leave its error behind for the
    // caller.
    if (getError() != GL_NO_ERROR) renderbuffer = 0;
    if (renderbuffer > 0 && (options.width > renderbuffer || options.height > renderbuffer)) {
        return fail(error, "GL_MAX_RENDERBUFFER_SIZE",
                    "the size " + sizeText(options) + " is beyond what the context can draw (its largest render "
                                                      "buffer is " + std::to_string(renderbuffer) + " a side)");
    }
    return true;
}

// A hit counts only when spaces or the ends of the list enclose it. In "GL_EXT_foo_bar
// GL_EXT_foo", the word "GL_EXT_foo" is first hit at 0 and rejected for the underscore after it,
// then found at 15. The word must not be empty, since the scan advances by its length.
bool hasWord(const char* list, const char* word) {
    if (!list) return false;
    const size_t length = std::strlen(word);
    for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length) {
        // The test for the list's start comes first, so the character before it is never read.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

std::string versionText(const HeadlessContext::Options& options) {
    std::string text = "OpenGL ";
    if (options.majorVersion > 0) {
        text += std::to_string(options.majorVersion) + "." + std::to_string(options.minorVersion) + " ";
    }
    return text + (options.coreProfile ? "core-profile" : "compatibility-profile");
}

// Zero counts are left out: 24 depth bits, 8 stencil bits and no samples give "RGBA8, 24 depth
// bits, 8 stencil bits".
std::string bufferText(const HeadlessContext::Options& options) {
    std::string text = "RGBA8";
    if (options.depthBits) text += ", " + std::to_string(options.depthBits) + " depth bits";
    if (options.stencilBits) text += ", " + std::to_string(options.stencilBits) + " stencil bits";
    if (options.samples) text += ", " + std::to_string(options.samples) + " samples";
    return text;
}

std::string sizeText(const HeadlessContext::Options& options) {
    return std::to_string(options.width) + "x" + std::to_string(options.height);
}

// A core profile counts even without a version, as it has to be requested explicitly.
bool asksForVersion(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 || options.coreProfile;
}
int requestedMajor(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 ? options.majorVersion : 3;
}
// Decided by the major version, because a minor of 0 is a real request: 4.0 gives 0, and only an
// unset version gives 2.
int requestedMinor(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 ? options.minorVersion : 2;
}

}  // namespace qvGL::detail
