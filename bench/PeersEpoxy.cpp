// SPDX-License-Identifier: MIT
// libepoxy's side of PeersBench: the first use of 50 functions, each resolved
// by libepoxy at its first call, and a call once resolved.

#include <epoxy/gl.h>

#include "Peers.h"

namespace peers {
namespace {

// Somewhere to write for the two queries in the list, glGetShaderiv and glGetProgramiv, which take
// a pointer for their result. No code reads the value back.
GLint scratch = 0;

// Fifty functions an application of OpenGL 2 to 3 with framebuffer objects
// uses, each with arguments that change no state: zero counts, object 0,
// locations -1; a few raise a GL error, which epoxyCallEach() clears.
#define PEERS_EPOXY_CALLS(X)                                                                      \
    X(glActiveTexture, (GL_TEXTURE0))                                                             \
    X(glClientActiveTexture, (GL_TEXTURE0))                                                       \
    X(glMultiTexCoord2f, (GL_TEXTURE0, 0.0f, 0.0f))                                               \
    X(glBlendColor, (0.0f, 0.0f, 0.0f, 0.0f))                                                     \
    X(glBlendEquation, (GL_FUNC_ADD))                                                             \
    X(glBlendEquationSeparate, (GL_FUNC_ADD, GL_FUNC_ADD))                                        \
    X(glBlendFuncSeparate, (GL_ONE, GL_ZERO, GL_ONE, GL_ZERO))                                    \
    X(glStencilOpSeparate, (GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP))                        \
    X(glStencilFuncSeparate, (GL_FRONT_AND_BACK, GL_ALWAYS, 0, 0xFFFFFFFFu))                      \
    X(glStencilMaskSeparate, (GL_FRONT_AND_BACK, 0xFFFFFFFFu))                                    \
    X(glTexSubImage3D, (GL_TEXTURE_3D, 0, 0, 0, 0, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr))  \
    X(glCompressedTexSubImage2D, (GL_TEXTURE_2D, 0, 0, 0, 0, 0, GL_RGBA, 0, nullptr))             \
    X(glGenQueries, (0, nullptr))                                                                 \
    X(glDeleteQueries, (0, nullptr))                                                              \
    X(glIsQuery, (0))                                                                             \
    X(glBindBuffer, (GL_ARRAY_BUFFER, 0))                                                         \
    X(glGenBuffers, (0, nullptr))                                                                 \
    X(glDeleteBuffers, (0, nullptr))                                                              \
    X(glIsBuffer, (0))                                                                            \
    X(glBufferSubData, (GL_ARRAY_BUFFER, 0, 0, nullptr))                                          \
    X(glCreateShader, (0))                                                                        \
    X(glShaderSource, (0, 0, nullptr, nullptr))                                                   \
    X(glCompileShader, (0))                                                                       \
    X(glGetShaderiv, (0, GL_COMPILE_STATUS, &scratch))                                            \
    X(glAttachShader, (0, 0))                                                                     \
    X(glLinkProgram, (0))                                                                         \
    X(glGetProgramiv, (0, GL_LINK_STATUS, &scratch))                                              \
    X(glUseProgram, (0))                                                                          \
    X(glGetUniformLocation, (0, "tint"))                                                          \
    X(glGetAttribLocation, (0, "position"))                                                       \
    X(glUniform1i, (-1, 0))                                                                       \
    X(glUniform1f, (-1, 0.0f))                                                                    \
    X(glUniform4f, (-1, 0.0f, 0.0f, 0.0f, 0.0f))                                                  \
    X(glUniformMatrix4fv, (-1, 0, GL_FALSE, nullptr))                                             \
    X(glEnableVertexAttribArray, (0))                                                             \
    X(glDisableVertexAttribArray, (0))                                                            \
    X(glDeleteShader, (0))                                                                        \
    X(glDeleteProgram, (0))                                                                       \
    X(glIsProgram, (0))                                                                           \
    X(glGenFramebuffers, (0, nullptr))                                                            \
    X(glBindFramebuffer, (GL_FRAMEBUFFER, 0))                                                     \
    X(glCheckFramebufferStatus, (GL_FRAMEBUFFER))                                                 \
    X(glDeleteFramebuffers, (0, nullptr))                                                         \
    X(glIsFramebuffer, (0))                                                                       \
    X(glGenRenderbuffers, (0, nullptr))                                                           \
    X(glBindRenderbuffer, (GL_RENDERBUFFER, 0))                                                   \
    X(glDeleteRenderbuffers, (0, nullptr))                                                        \
    X(glIsRenderbuffer, (0))                                                                      \
    X(glGenerateMipmap, (GL_TEXTURE_2D))                                                          \
    X(glDrawBuffers, (0, nullptr))

// Ignores both arguments and turns each entry into +1, so the whole list after a leading 0 becomes
// 0 +1 +1 ..., a constant the compiler can add up.
#define PEERS_COUNT(name, args) +1
// Peers.h gives the count as a plain number because it cannot see this list. An entry added or
// removed here without changing kEpoxyFunctions, say 51 entries against 50, stops the build
// instead of skewing a figure worked out per function.
static_assert(0 PEERS_EPOXY_CALLS(PEERS_COUNT) == kEpoxyFunctions, "the list holds the functions counted");

// libepoxy's dispatch pointers as the process found them: each points to the
// stub that resolves its function and rewrites the pointer.
#define PEERS_SAVE(name, args) const decltype(epoxy_##name) name##Unresolved = epoxy_##name;
// One constant per entry, such as glBlendColorUnresolved, copied from epoxy_glBlendColor during
// static initialization. The copy has to come before the first call of that function through
// libepoxy: a later copy would hold the resolved address, and epoxyForgetResolution() would then
// restore that instead of the stub. The ## operators paste the name as written, before libepoxy's
// own macro for it can expand.
PEERS_EPOXY_CALLS(PEERS_SAVE)

}  // namespace

// Goes through the list in order, each call reading its dispatch pointer: a stub's address the
// first time or after epoxyForgetResolution(), the driver's function otherwise. Many arguments,
// such as the blend and stencil ones, are GL's initial values, so they leave a context in its
// initial state as it was but would reset one that differs. Order matters for attribute array 0,
// which is enabled and then disabled again.
void epoxyCallEach() {
// The args carry their own parentheses, so name and args side by side form a complete call. Here
// the name stands alone and does expand through libepoxy's macro, to the same pointer that
// PEERS_SAVE copied.
#define PEERS_CALL(name, args) name args;
    // The loop after the calls asks repeatedly because GL may hold more than one error flag and
    // glGetError clears one at a time. glGetError is not in the list, so its own pointer is never
    // put back.
    PEERS_EPOXY_CALLS(PEERS_CALL)
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Writes the saved stubs over the 50 pointers, glBlendColor's included, so a blend colour loop run
// straight afterwards resolves again at its first call. Only these pointers change: whatever else
// libepoxy or the driver has kept since the first resolution stays, so a repeated round is not a
// whole fresh start.
void epoxyForgetResolution() {
// The reverse of PEERS_SAVE, pasting the same two names, so every pointer gets back its own stub.
#define PEERS_RESTORE(name, args) epoxy_##name = name##Unresolved;
    PEERS_EPOXY_CALLS(PEERS_RESTORE)
}

// If glBlendColor is still unresolved, the first iteration includes the resolution; call it once
// beforehand to time the resolved call alone. The context keeps this blend colour afterwards.
void epoxyBlendColorCalls(benchmark::State& state) {
    for (auto _ : state) glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
}

// The same call without the benchmark library's loop around it; a count of 0 or less makes no
// call.
void epoxyBlendColorLoop(int calls) {
    for (int i = 0; i < calls; ++i) glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
}

}  // namespace peers
