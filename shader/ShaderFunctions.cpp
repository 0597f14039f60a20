// SPDX-License-Identifier: MIT
#include <qvGL/shader/ShaderFunctions.h>

#include <algorithm>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/shader/detail/InfoLog.h>

namespace qvGL {

unsigned int createShaderObject(const char* name, const char* source, unsigned int type) {
    qvOS::DebugChannel& channel = debugChannel();
    const char* label = name ? name : "";
    // GL rejects a null string with an error and keeps no source; the empty
    // string gives the same failed compile without leaving an error behind.
    const char* text = source ? source : "";

    const unsigned int handle = qv_glCreateShaderObjectARB(type);
    qv_glShaderSourceARB(handle, 1, &text, nullptr);

    detail::InfoLog log;
    log.read(handle);
    channel.print("%s infolog:\n%s\n", label, log.text());

    qv_glCompileShaderARB(handle);
    GLint status = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (status == 1) {
        channel.print("%s Compiled Passed\n", label);
    } else {
        channel.print("%s Compiled Failed\n", label);
        channel.print("Source:\n%s\n", text);
    }

    log.read(handle);
    channel.print("%s infolog:\n%s\n", label, log.text());
    return handle;
}

void linkProgram(unsigned int program) {
    qv_glLinkProgramARB(program);
    GLint status = 0;
    qv_glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (status == 1) return;

    detail::InfoLog log;
    log.read(program);
    debugChannel().print("shader program link failed:\n%s\n", log.text());
}

void printUniformDiagnostics(unsigned int& program) {
    qvOS::DebugChannel& channel = debugChannel();
    GLint count = 0;
    qv_glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    channel.print("Program %d has the following active uniforms:\n", static_cast<int>(program));

    constexpr GLsizei kNameCapacity = 256;
    const GLint listed = std::min<GLint>(count, kMaximumListedUniforms);
    for (GLint index = 0; index < listed; ++index) {
        // Preset, so a query that fails prints an empty name and "UNKNOWN TYPE".
        GLcharARB uniformName[kNameCapacity] = "";
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        qv_glGetActiveUniformARB(program, static_cast<GLuint>(index), kNameCapacity, &length, &size, &type,
                                 uniformName);
        if (type == 0) {
            // No uniform at this index: the count was more than the program
            // has, and the query raised GL_INVALID_VALUE, which is not the caller's.
            qv_glGetError();
            channel.print("qvGL::printUniformDiagnostics(): the driver counts %d active uniforms "
                          "but lists only %d\n", static_cast<int>(count), static_cast<int>(index));
            return;
        }
        uniformName[kNameCapacity - 1] = '\0';
        channel.print("%s\t\t\t\t\t\t%s\n", uniformName, getUniformType(type));
    }
    if (count > listed) {
        channel.print("qvGL::printUniformDiagnostics(): the driver counts %d active uniforms; "
                      "the first %d are listed\n", static_cast<int>(count), static_cast<int>(listed));
    }
}

}  // namespace qvGL
