// SPDX-License-Identifier: MIT
#pragma once
// The error-report convention of the state-inspection operations: a GL call
// (or a short run of them) between two glGetError probes, each of which
// writes its own line to standard error when it finds an error.

#include <utility>

namespace qvGL::detail {

// printf formats: the first argument is the error text, the second (where a
// line has a %d) the number the bracket is given.
struct ErrorLines {
    const char* before;
    const char* after;
};

// The lines of every bracketed operation of the state capsules, by the GL
// call inside the bracket. The blanks and full stops are part of the lines.
inline constexpr ErrorLines kGetLines{"GL Error before glGet: %s\n", "GL Error After glGet: %s\n"};
inline constexpr ErrorLines kEnableLines{"GL Error before glEnable: %s.  (called Enable on %d)\n",
                                         "GL Error After glEnable: %s. (called Enable on %d)\n"};
inline constexpr ErrorLines kMatrixMultLines{"GL Error before glMatrixMult: %s (called for Matrix: %d)\n",
                                             "GL Error After glMatrixMult: %s\n"};
inline constexpr ErrorLines kGetLightLines{"GL Error before glGetLight: %s\n", "GL Error After glGetLight: %s\n"};
inline constexpr ErrorLines kLightLines{"GL Error before glLight: %s\n", "GL Error After glLight: %s\n"};
inline constexpr ErrorLines kGetClipPlaneLines{"GL Error before glGetClipPlane: %s\n",
                                               "GL Error After glGetClipPlane: %s\n"};
inline constexpr ErrorLines kClipPlaneLines{"GL Error before glClipPlane: %s\n", "GL Error After glClipPlane: %s\n"};
inline constexpr ErrorLines kGetMaterialLines{"GL Error before glGetMaterial: %s\n",
                                              "GL Error After glGetMaterial: %s\n"};
inline constexpr ErrorLines kMaterialLines{"GL Error before glMaterial: %s\n", "GL Error After glMaterial : %s\n"};
inline constexpr ErrorLines kGetTexEnvLines{"GL Error before glGetTexEnv: %s\n", "GL Error After glGetTexEnv: %s\n"};
inline constexpr ErrorLines kTexEnvLines{"GL Error before glTexEnv: %s\n", "GL Error After glTexEnv : %s\n"};
inline constexpr ErrorLines kGetTexGenLines{"GL Error before glGetTexGen: %s\n", "GL Error After glGetTexGen: %s\n"};
inline constexpr ErrorLines kTexGenLines{"GL Error before glTexGen: %s\n", "GL Error After glTexGen : %s\n"};
inline constexpr ErrorLines kGetTexParameterLines{"GL Error before glGetTexParameter: %s\n",
                                                  "GL Error After glGetTexParameter: %s\n"};
inline constexpr ErrorLines kTexParameterLines{"GL Error before glTexParameter: %s\n",
                                               "GL Error After glTexParameter : %s\n"};

// Where the probes find the text of a code: glErrorText unless a test puts
// a lookup of its own here (to give a code a text longer than the buffer).
using ErrorTextLookup = const char* (*)(unsigned int error);
extern ErrorTextLookup errorTextLookup;

// The text written for an error code that has no text.
inline constexpr const char kUnknownErrorText[] = "unknown GL error";
// Room for the error text, terminator included; longer texts are cut.
inline constexpr int kErrorTextSize = 1024;

// One probe: reads one error code with glGetError and, when it is not
// GL_NO_ERROR, writes line with the code's text and number to standard error.
void probeGLError(const char* line, int number);

// The bracket: probe, call, probe. The call is made whatever the first probe found.
template <class Call>
void bracketed(const ErrorLines& lines, int number, Call&& call) {
    probeGLError(lines.before, number);
    std::forward<Call>(call)();
    probeGLError(lines.after, number);
}

template <class Call>
void bracketed(const ErrorLines& lines, Call&& call) {
    bracketed(lines, 0, std::forward<Call>(call));
}

}  // namespace qvGL::detail
