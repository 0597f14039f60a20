// SPDX-License-Identifier: MIT
#include <qvGL/gl/DriverMessages.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/detail/DriverMessageLine.h>
#include <qvGL/gl/detail/Immortal.h>
#include <qvGL/gl/detail/ResolveEntryPoint.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/detail/platformResidency.h>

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

// One entry per context with the library's callback installed. Threads
// with contexts of their own capture and release at once, so the list is
// locked; each thread touches only its own context's entry. While any entry
// exists the library holds itself resident: the driver keeps calling the
// callback, and another thread's context cannot be asked to give it back,
// so unloading a plugin that captured and never released must not unmap it.
class Captures {
public:
    std::mutex lock;
    std::vector<Capture> list;

    // Under the lock: keeps the library mapped while the list is not empty.
    void updateResidency() {
        if (!list.empty() && !resident_) {
            resident_ = platform::holdLibraryResident();
        } else if (list.empty() && resident_) {
            // Nothing of the library's stays allocated once it may be unloaded.
            std::vector<Capture>().swap(list);
            platform::releaseLibraryResidency(resident_);
            resident_ = nullptr;
        }
    }

private:
    platform::ResidencyHandle resident_ = nullptr;
};

// Never destroyed: a thread may capture or release while the process exits.
Captures& captures() {
    static detail::Immortal<Captures> captures;
    return captures.get();
}

// A sink that calls GL while capture is synchronous makes the driver call
// back on the same thread before the first message's line is out: such a
// message is dropped, not written, so that the callback never recurses.
thread_local bool writingDriverMessage = false;

void APIENTRY writeDriverMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                 const GLchar* message, const void*) {
    if (writingDriverMessage) return;
    qvOS::DebugChannel& channel = debugChannel();
    if (!channel.enabled()) return;
    writingDriverMessage = true;
    // Called from inside the driver: nothing may unwind through it.
    try {
        const std::string line = detail::driverMessageLine(source, type, id, severity, length, message);
        channel.print("%s", line.c_str());
    } catch (...) {
    }
    writingDriverMessage = false;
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

    void* userParam = nullptr;
    const GLDEBUGPROC installed = currentCallback(&userParam);
    const GLboolean output = qv_glIsEnabled(GL_DEBUG_OUTPUT);
    const GLboolean outputSynchronous = qv_glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    {
        Captures& all = captures();
        std::lock_guard<std::mutex> hold(all.lock);
        std::vector<Capture>& list = all.list;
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
            try {
                list.push_back({context, output, outputSynchronous, installed, userParam});
            } catch (...) {
                return false;  // no memory for the entry: nothing installed
            }
            all.updateResidency();
            setCallback(&writeDriverMessage, nullptr);
        }
    }
    setEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS, synchronous);
    qv_glEnable(GL_DEBUG_OUTPUT);
    return true;
}

bool releaseDriverMessages() {
    const platform::ContextHandle context = platform::currentContext();
    if (!context) return false;
    Captures& all = captures();
    std::lock_guard<std::mutex> hold(all.lock);
    std::vector<Capture>& list = all.list;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].context != context) continue;
        const Capture capture = list[i];
        list[i] = list.back();
        list.pop_back();
        void* userParam = nullptr;
        PFNGLDEBUGMESSAGECALLBACKPROC setCallback =
            currentCallback(&userParam) == &writeDriverMessage ? debugMessageCallback() : nullptr;
        if (setCallback) {
            setCallback(capture.callback, capture.userParam);
            setEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS, capture.synchronous);
            setEnabled(GL_DEBUG_OUTPUT, capture.output);
        }
        // Only once the callback is given back may the library stop being resident.
        all.updateResidency();
        return setCallback != nullptr;
    }
    return false;
}

}  // namespace qvGL
