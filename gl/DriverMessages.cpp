#include <qvGL/gl/DriverMessages.h>

#include <cstring>
#include <string>
#include <vector>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/detail/DriverMessageLine.h>
#include <qvGL/gl/detail/ResolveEntryPoint.h>
#include <qvGL/gl/detail/platform.h>

namespace qvGL {
namespace {

using detail::glString;

// What a capture replaced on one context, to be put back on release.
struct Capture {
    platform::ContextHandle context;
    GLboolean output;
    GLboolean synchronous;
    GLDEBUGPROC callback;
    void* userParam;
};

// One entry per context with the library's callback installed. Like the rest
// of the library's state, written only from the thread owning the context.
std::vector<Capture>& captures() {
    static std::vector<Capture> list;
    return list;
}

void APIENTRY writeDriverMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                 const GLchar* message, const void*) {
    qvOS::DebugChannel& channel = debugChannel();
    if (!channel.enabled()) return;
    // Called from inside the driver: nothing may unwind through it.
    try {
        const std::string line = detail::driverMessageLine(source, type, id, severity, length, message);
        channel.print("%s", line.c_str());
    } catch (...) {
    }
}

bool hasWord(const char* list, const char* word) {
    if (!list) return false;
    const size_t length = std::strlen(word);
    for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length) {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}

// OpenGL 4.3 has KHR_debug in its core; before that only the extension names say so.
bool contextHasKHRDebug() {
    const char* version = glString(GL_VERSION);
    if (!version) return false;
    if (detail::versionHasKHRDebug(version)) return true;
    const std::string extensions = detail::contextExtensions(detail::versionCodeOf(version));
    return hasWord(extensions.c_str(), "GL_KHR_debug");
}

// The library has no entry point for it, so it is looked up the way the
// slots are, for the context current now.
PFNGLDEBUGMESSAGECALLBACKPROC debugMessageCallback() {
    PFNGLDEBUGMESSAGECALLBACKPROC function = nullptr;
    static constexpr const char* kName = "glDebugMessageCallback";
    detail::resolveEntryPoint(platform::LibraryExports(platform::loadSystemGL()), function, kName,
                              platform::symbolHash(kName));
    return function;
}

GLDEBUGPROC currentCallback(void** userParam) {
    void* callback = nullptr;
    qv_glGetPointerv(GL_DEBUG_CALLBACK_FUNCTION, &callback);
    qv_glGetPointerv(GL_DEBUG_CALLBACK_USER_PARAM, userParam);
    return reinterpret_cast<GLDEBUGPROC>(callback);
}

void setEnabled(GLenum capability, bool on) {
    if (on) qv_glEnable(capability);
    else qv_glDisable(capability);
}

}  // namespace

bool captureDriverMessages(bool synchronous) {
    const platform::ContextHandle context = platform::currentContext();
    if (!context || !contextHasKHRDebug()) return false;
    PFNGLDEBUGMESSAGECALLBACKPROC setCallback = debugMessageCallback();
    if (!setCallback) return false;

    std::vector<Capture>& list = captures();
    void* userParam = nullptr;
    const GLDEBUGPROC installed = currentCallback(&userParam);
    Capture* capture = nullptr;
    for (Capture& entry : list) {
        if (entry.context == context) capture = &entry;
    }
    // An entry whose callback is gone belonged to a destroyed context whose
    // handle was given to this one.
    if (capture && installed != &writeDriverMessage) {
        *capture = list.back();
        list.pop_back();
        capture = nullptr;
    }
    if (!capture) {
        list.push_back({context, qv_glIsEnabled(GL_DEBUG_OUTPUT), qv_glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS),
                        installed, userParam});
        setCallback(&writeDriverMessage, nullptr);
    }
    setEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS, synchronous);
    qv_glEnable(GL_DEBUG_OUTPUT);
    return true;
}

bool releaseDriverMessages() {
    const platform::ContextHandle context = platform::currentContext();
    if (!context) return false;
    std::vector<Capture>& list = captures();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].context != context) continue;
        const Capture capture = list[i];
        list[i] = list.back();
        list.pop_back();
        void* userParam = nullptr;
        if (currentCallback(&userParam) != &writeDriverMessage) return false;
        PFNGLDEBUGMESSAGECALLBACKPROC setCallback = debugMessageCallback();
        if (!setCallback) return false;
        setCallback(capture.callback, capture.userParam);
        setEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS, capture.synchronous);
        setEnabled(GL_DEBUG_OUTPUT, capture.output);
        return true;
    }
    return false;
}

}  // namespace qvGL
