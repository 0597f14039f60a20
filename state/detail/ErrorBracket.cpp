// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/ErrorBracket.h>

#include <cstdio>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/detail/GLErrorTexts.h>

namespace qvGL::detail {

ErrorTextLookup errorTextLookup = glErrorText;

void probeGLError(const char* line, int number) {
    GLenum error = qv_glGetError();
    if (error == GL_NO_ERROR) return;
    const char* text = errorTextLookup(error);
    char buffer[kErrorTextSize];
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : kUnknownErrorText);
    // The lines are the fixed formats of ErrorBracket.h; a line without %d
    // leaves number unread, which fprintf allows.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::fprintf(stderr, line, buffer, number);
#pragma GCC diagnostic pop
}

}  // namespace qvGL::detail
