#pragma once
// What the shader tests share: capture of the debug channel and a few
// direct GL questions about shader and program objects.

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/entry_points.h>

#include <string>
#include <vector>

namespace qvGL::test {

// Collects what the library prints on its debug channel for the life of the
// object, then puts the channel back to its default (disabled, standard error).
class ChannelCapture {
public:
    explicit ChannelCapture(bool enable = true) {
        debugChannel().setSink([this](const char* message) { messages.emplace_back(message); });
        debugChannel().enable(enable);
    }
    ~ChannelCapture() {
        debugChannel().enable(false);
        debugChannel().setSink(nullptr);
    }
    ChannelCapture(const ChannelCapture&) = delete;
    ChannelCapture& operator=(const ChannelCapture&) = delete;

    std::vector<std::string> messages;  // one per print, as formatted
};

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

inline std::string infoLog(unsigned int handle) {
    char buffer[1024] = "";
    GLsizei length = 0;
    qv_glGetInfoLogARB(handle, sizeof buffer, &length, buffer);
    return buffer;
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
