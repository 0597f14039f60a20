// SPDX-License-Identifier: MIT
#pragma once
// Control of the recording fake GL driver: a libGL.so.1 that tests link in
// place of the system one (on Windows an opengl32.dll placed beside them).
// Every GL function it has records its arguments' raw bits and answers with
// scripted values.
//
// What it exports by name: the OpenGL 1.1 functions, glXGetCurrentContext,
// glXGetProcAddressARB, glXGetProcAddress, eglGetCurrentContext,
// eglGetProcAddress (on Windows wglGetCurrentContext and wglGetProcAddress
// instead) and this API; the fakegl_exports variant also glFSInfo and
// glBlendColor. Every other GL function is reachable only through the
// get-proc-address functions, and only once offered.
//
// Behaviour beyond recording:
// - glGetString answers the string set for its enum, or null.
// - glGetIntegerv writes the value set for its pname, or GL_MATRIX_MODE as
//   tracked through glMatrixMode (setInteger of GL_MATRIX_MODE sets the
//   tracked mode); for a pname nobody set it writes nothing.
// - glMatrixMode, glLoadIdentity, glLoadMatrixd/f, glPushMatrix and
//   glPopMatrix keep one matrix stack per mode; glGetDoublev/glGetFloatv of
//   GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX answer its
//   top. A push beyond GL_MAX_<mode>_STACK_DEPTH (when set with setInteger)
//   or a pop of the last level leaves the stack alone and raises
//   GL_STACK_OVERFLOW / GL_STACK_UNDERFLOW for the next glGetError.
// - glGetError returns the error set with setError (once) before any other.
// - glGetObjectParameterivARB writes the value set with setObjectParameter
//   for its pname, whatever the object; for a pname nobody set it writes
//   nothing. glGetInfoLogARB writes the log set with setInfoLog (cut to the
//   buffer, terminated) and its length; with none set it writes nothing.
// - Every other function with a result returns the bits set with setResult.
// - After a call is recorded and has behaved, the action set with onCall for
//   its name runs (the test's own code, at a chosen point of a call sequence).
// The GL functions answer alike whatever the current binding; the binding
// steers only the context queries and get-proc-address. On Windows WGL is the
// driver's only binding: its functions answer whichever binding is current,
// so the GLX and EGL contexts a test makes current are further WGL contexts.
//
// Single-threaded, like the tests that use it.

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#if defined(_WIN32)
// The DLL exports what it marks; a program reaches it through the import library.
#if defined(FAKEGL_BUILDING_DLL)
#define FAKEGL_API __declspec(dllexport)
#else
#define FAKEGL_API
#endif
#else
#define FAKEGL_API __attribute__((visibility("default")))
#endif

namespace fakegl {

// One argument as the driver received it: its raw bits, zero-extended, and its size in bytes.
struct Argument {
    std::uint64_t bits;
    int size;
    bool operator==(const Argument& other) const { return bits == other.bits && size == other.size; }
};

struct Call {
    std::string name;  // the recorder that ran, as the registry spells it
    std::vector<Argument> args;
};

// One query of a get-proc-address function, answered or not.
struct Lookup {
    std::string function;  // "glXGetProcAddressARB", "glXGetProcAddress", "eglGetProcAddress" or "wglGetProcAddress"
    std::string name;
};

enum class Binding { None, GLX, EGL, WGL };

// Back to the loaded state: no calls, lookups, context queries, offers,
// strings, integers, results, errors or actions, identity matrices,
// GL_MODELVIEW, no current context.
FAKEGL_API void reset();
// Forgets the calls, lookups and context queries so far, nothing else.
FAKEGL_API void clearRecords();

// glXGetCurrentContext or eglGetCurrentContext (whichever the binding names)
// returns a pointer distinct for each (binding, contextId); the other returns
// null. On Windows wglGetCurrentContext returns it for any binding but None.
FAKEGL_API void setCurrent(Binding binding, int contextId = 1);
FAKEGL_API const void* currentContext();

// The get-proc-address of the current binding returns, for `name`, the
// recorder of `implementation` (default: the same name). A query through a
// binding that is not current, or of a name not offered, returns null.
// False, and nothing offered, for a name the driver has no recorder for or an
// implementation of another prototype.
FAKEGL_API bool offer(const char* name, const char* implementation = nullptr);
FAKEGL_API void withdraw(const char* name);
// Every function of the driver under its own name, glFSInfo excepted.
FAKEGL_API void offerAll();
FAKEGL_API void withdrawAll();

// nullptr makes glGetString return null for that enum. The pointer handed out
// for a string stays valid for the life of the process.
FAKEGL_API void setString(GLenum name, const char* value);
FAKEGL_API void setInteger(GLenum pname, GLint value);
FAKEGL_API void setObjectParameter(GLenum pname, GLint value);
// nullptr: glGetInfoLogARB writes nothing again.
FAKEGL_API void setInfoLog(const char* log);
// The raw result of the named function (integer bits, pointer value, float
// bits), truncated to the result's width. False for an unknown name.
FAKEGL_API bool setResult(const char* name, std::uint64_t bits);

// The next glGetError returns error (once); the GL keeps the first error set
// until it is read, so a later setError before that read changes nothing.
FAKEGL_API void setError(GLenum error);
// Runs action after every call of the named function (an empty action
// removes it). False for an unknown name.
FAKEGL_API bool onCall(const char* name, std::function<void()> action);

FAKEGL_API const std::vector<Call>& calls();
FAKEGL_API int callCount(const char* name);
FAKEGL_API const std::vector<Lookup>& lookups();
// The current-context queries asked of the driver ("glXGetCurrentContext",
// "eglGetCurrentContext", "wglGetCurrentContext"), in order; clearRecords()
// forgets them too.
FAKEGL_API const std::vector<std::string>& contextQueries();

// The tracked matrix stacks, by matrix mode (GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_COLOR).
using Matrix = std::array<GLdouble, 16>;
FAKEGL_API Matrix matrix(GLenum mode);
FAKEGL_API void setMatrix(GLenum mode, const Matrix& value);
FAKEGL_API int stackDepth(GLenum mode);

// True when the libGL.so.1 (on Windows the opengl32.dll) that the process
// loaded is this driver, not the system's.
FAKEGL_API bool loadedAsLibGL();

inline std::ostream& operator<<(std::ostream& out, const Argument& arg) {
    return out << "{0x" << std::hex << arg.bits << std::dec << ", " << arg.size << " bytes}";
}

}  // namespace fakegl
