// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/GLErrorTexts.h>

#include <GL/gl.h>
#include <GL/glext.h>

namespace qvGL::detail {
namespace {

// Maps GL error codes to fixed texts by a linear search of a small constant table; the returned
// pointers are string literals, which the caller must not free.
struct ErrorText {
    GLenum code;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {GL_NO_ERROR, "no error"},
    {GL_INVALID_ENUM, "invalid enumerant"},
    {GL_INVALID_VALUE, "invalid value"},
    {GL_INVALID_OPERATION, "invalid operation"},
    {GL_STACK_OVERFLOW, "stack overflow"},
    {GL_STACK_UNDERFLOW, "stack underflow"},
    {GL_OUT_OF_MEMORY, "out of memory"},
    {GL_TABLE_TOO_LARGE, "table too large"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "invalid framebuffer operation"},
};

}  // namespace

const char* glErrorText(unsigned int error) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == error) return entry.text;
    }
    // Null leaves the wording to the caller: probeGLError then writes kUnknownErrorText.
    return nullptr;
}

}  // namespace qvGL::detail
