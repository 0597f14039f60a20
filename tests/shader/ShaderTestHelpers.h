// SPDX-License-Identifier: MIT
#pragma once
// What the shader tests share: a few direct GL questions about shader and
// program objects, and sources with a known outcome on Mesa.

#include <qvGL/gl/entry_points.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qvGL::test {

// Whether `handle` still names a shader or program object. Asking about a
// deleted name raises GL_INVALID_VALUE, which this consumes.
inline bool objectExists(unsigned int handle) {
    GLint type = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_TYPE_ARB, &type);
    const bool refused = qv_glGetError() != GL_NO_ERROR;
    return !refused && type != 0;
}

inline GLint objectParameter(unsigned int handle, GLenum pname) {
    GLint value = 0;
    qv_glGetObjectParameterivARB(handle, pname, &value);
    return value;
}

// The whole log, however long.
inline std::string infoLog(unsigned int handle) {
    std::string buffer(static_cast<size_t>(std::max(objectParameter(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB), 1)), '\0');
    GLsizei length = 0;
    qv_glGetInfoLogARB(handle, static_cast<GLsizei>(buffer.size()), &length, buffer.data());
    return buffer.c_str();
}

// A fragment shader with `errors` undeclared names, undeclared0 onwards: its
// log names each one, and 200 make it some 25,000 bytes long.
inline std::string sourceWithErrors(int errors) {
    std::string source = "void main() {\n";
    for (int i = 0; i < errors; ++i) source += "  undeclared" + std::to_string(i) + " = 1.0;\n";
    return source + "}\n";
}

// Makes objects with `create` in the current context until one is numbered
// `handle` (a fresh context counts from 1); all made are returned, the last
// being that one unless none was within 64 tries.
inline std::vector<unsigned int> createUpTo(unsigned int handle, const std::function<unsigned int()>& create) {
    std::vector<unsigned int> made;
    while (made.size() < 64 && (made.empty() || made.back() < handle)) made.push_back(create());
    return made;
}

// Sources shared by several tests; each fails or passes on Mesa as its name says.
inline constexpr const char* kPassingVertexSource = "void main() { gl_Position = gl_Vertex; }\n";
inline constexpr const char* kPassingFragmentSource = "void main() { gl_FragColor = vec4(1.0); }\n";
// Fails on the '%' tokens; Mesa quotes one in its log. Printing it as a
// format would read arguments that are not there.
inline constexpr const char* kFailingFragmentSource = "void main() { float a%s%n = 1.0; }\n";
// Compiles, but nothing defines f(), so a program with it fails to link.
inline constexpr const char* kUnlinkableFragmentSource = "vec4 f();\nvoid main() { gl_FragColor = f(); }\n";

}  // namespace qvGL::test
