// SPDX-License-Identifier: MIT
#include <qvGL/shader/ShaderObject.h>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/shader/detail/InfoLog.h>
#include <qvGL/shader/ShaderProgram.h>

namespace qvGL {

ShaderObject::ShaderObject(Type type) : type(type), handle(0), compiled(false) {
    handle = qv_glCreateShaderObjectARB(type);
    objects_.adopt(GLObjectKind::HandleARB, handle);
}

ShaderObject::~ShaderObject() {
    objects_.releaseAndZero(handle);
}

bool ShaderObject::compile(const char* source, const char* name) {
    if (handle == 0) return false;

    // An empty source fails to compile as a null one would, without the GL
    // error a null string raises and without compiling the previous source.
    const char* text = source ? source : "";
    qv_glShaderSourceARB(handle, 1, &text, nullptr);
    qv_glCompileShaderARB(handle);
    GLint status = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    // The outcome of this compile: an object that compiled once and now fails
    // must not report success.
    compiled = status == 1;

    qvOS::DebugChannel& channel = debugChannel();
    if (compiled) {
        if (name)
            channel.print("Compiled shader object '%s'\n", name);
        else
            channel.print("Compiled unnamed shader object\n");
    } else {
        if (name)
            channel.print("Failed to compile shader object '%s'\n", name);
        else
            channel.print("Failed to compile unnamed shader object\n");
        channel.print("Source:\n%s\n", text);
    }

    if (channel.enabled()) {
        detail::InfoLog log;
        if (log.read(handle) > 0) channel.print("%s\n", log.text());
    }
    return compiled;
}

void ShaderObject::attach(unsigned int program) {
    qv_glAttachObjectARB(program, handle);
}

void ShaderObject::attach(ShaderProgram& program) {
    attach(program.handle);
}

}  // namespace qvGL
