// SPDX-License-Identifier: MIT
#include <qvGL/shader/ShaderProgram.h>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/shader/detail/InfoLog.h>
#include <qvGL/shader/ShaderObject.h>

#include <cstdint>

namespace qvGL {
namespace {

// Under the debug channel only: the log is not even read while it is off.
void printLogWhenEnabled(unsigned int handle) {
    qvOS::DebugChannel& channel = debugChannel();
    // Returning here, before the InfoLog is built, also saves its buffer allocation.
    if (!channel.enabled()) return;
    detail::InfoLog log;
    // A length of 0 prints nothing, so an empty log leaves no blank line on the channel.
    if (log.read(handle) > 0) channel.print("%s\n", log.text());
}

}  // namespace

// `handle` is only the name used for GL calls; ownership goes to objects_, which the defaulted
// copy operations share.
ShaderProgram::ShaderProgram() : handle(0), linked(false), enabled(false) {
    handle = qv_glCreateProgramObjectARB();
    objects_.adopt(GLObjectKind::HandleARB, handle);
}

// The body runs before the members are destroyed, which is what gives the order below.
ShaderProgram::~ShaderProgram() {
    // The program goes before the references in `objects` are released.
    objects_.releaseAndZero(handle);
}

// Only the GL name is passed on, so no count on `shader` is kept; GL itself puts off deleting a
// shader object while it is attached to a program.
void ShaderProgram::attach(ShaderObject& shader) {
    attach(shader.handle);
}

void ShaderProgram::attach(unsigned int shader) {
    qv_glAttachObjectARB(handle, shader);
}

// Attach the shader objects first. A successful link sets the program's uniforms back to zero and
// may move their locations, so values have to be set again after it.
bool ShaderProgram::link(const char* name) {
    qv_glLinkProgramARB(handle);
    // Starting from 0 makes a query that GL rejects, and so leaves unwritten, count as a failed
    // link.
    GLint status = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_LINK_STATUS_ARB, &status);
    // The outcome of this link: a program that linked once and now fails
    // must not report success.
    linked = status == 1;

    qvOS::DebugChannel& channel = debugChannel();
    if (linked) {
        if (name)
            channel.print("Linked shader program '%s'\n", name);
        else
            channel.print("Linked unnamed shader program\n");
    } else {
        if (name)
            channel.print("Failed to link shader program '%s'\n", name);
        else
            channel.print("Failed to link unnamed shader program\n");
    }
    // The log is printed after a success too, since drivers may put warnings there.
    printLogWhenEnabled(handle);
    return linked;
}

// GL checks the program against the state current at the time of the call, such as the texture
// units its samplers use, so the answer holds only for that state. `linked` keeps the result of
// the last link.
bool ShaderProgram::validate() const {
    qv_glValidateProgramARB(handle);
    GLint status = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_VALIDATE_STATUS_ARB, &status);
    if (status != 1) debugChannel().print("Failed to validate shader program\n");
    printLogWhenEnabled(handle);
    return status == 1;
}

// The location is looked up in `handle`, but glUniform writes to the program in use; with another
// program in use the number would be applied to that one. Samplers are set through this form, with
// the unit's index: 2 for GL_TEXTURE2.
void ShaderProgram::setUniform(const char* name, int v0) {
    qv_glUniform1iARB(qv_glGetUniformLocationARB(handle, name), v0);
}

void ShaderProgram::setUniform(const char* name, int v0, int v1) {
    qv_glUniform2iARB(qv_glGetUniformLocationARB(handle, name), v0, v1);
}

void ShaderProgram::setUniform(const char* name, int v0, int v1, int v2) {
    qv_glUniform3iARB(qv_glGetUniformLocationARB(handle, name), v0, v1, v2);
}

void ShaderProgram::setUniform(const char* name, int v0, int v1, int v2, int v3) {
    qv_glUniform4iARB(qv_glGetUniformLocationARB(handle, name), v0, v1, v2, v3);
}

// `count` is the number of array elements, not of ints: with components 3 and count 2, six ints
// are read from `values`.
void ShaderProgram::setUniform(const char* name, int* values, int components, int count) {
    if (values == nullptr) return;  // the driver would read through it
    const GLint location = qv_glGetUniformLocationARB(handle, name);
    switch (components) {
    case 1: qv_glUniform1ivARB(location, count, values); break;
    case 2: qv_glUniform2ivARB(location, count, values); break;
    case 3: qv_glUniform3ivARB(location, count, values); break;
    case 4: qv_glUniform4ivARB(location, count, values); break;
    default: break;
    }
}

void ShaderProgram::setUniform(const char* name, float v0) {
    qv_glUniform1fARB(qv_glGetUniformLocationARB(handle, name), v0);
}

void ShaderProgram::setUniform(const char* name, float v0, float v1) {
    qv_glUniform2fARB(qv_glGetUniformLocationARB(handle, name), v0, v1);
}

void ShaderProgram::setUniform(const char* name, float v0, float v1, float v2) {
    qv_glUniform3fARB(qv_glGetUniformLocationARB(handle, name), v0, v1, v2);
}

void ShaderProgram::setUniform(const char* name, float v0, float v1, float v2, float v3) {
    qv_glUniform4fARB(qv_glGetUniformLocationARB(handle, name), v0, v1, v2, v3);
}

// Sized as in the int form: components 4 and count 2 read eight floats.
void ShaderProgram::setUniform(const char* name, float* values, int components, int count) {
    if (values == nullptr) return;
    const GLint location = qv_glGetUniformLocationARB(handle, name);
    switch (components) {
    case 1: qv_glUniform1fvARB(location, count, values); break;
    case 2: qv_glUniform2fvARB(location, count, values); break;
    case 3: qv_glUniform3fvARB(location, count, values); break;
    case 4: qv_glUniform4fvARB(location, count, values); break;
    default: break;
    }
}

void ShaderProgram::setUniform(const char* name, const qvLinear::Point& point) {
    qv_glUniform3fARB(qv_glGetUniformLocationARB(handle, name), static_cast<float>(point.x),
                      static_cast<float>(point.y), static_cast<float>(point.z));
}

// The normal is sent as it stands, without being scaled to unit length.
void ShaderProgram::setUniform(const char* name, const qvLinear::Normal& normal) {
    qv_glUniform3fARB(qv_glGetUniformLocationARB(handle, name), static_cast<float>(normal.x),
                      static_cast<float>(normal.y), static_cast<float>(normal.z));
}

// GL reads nine floats from matrix.m, so the uniform has to be a mat3; m[3] lands at the top of
// the second column.
void ShaderProgram::setUniform(const char* name, const qvLinear::AffineMatrixFlt& matrix) {
    qv_glUniformMatrix3fvARB(qv_glGetUniformLocationARB(handle, name), 1, GL_FALSE, matrix.m);
}

// Sixteen floats for a mat4; here the second column starts at m[4].
void ShaderProgram::setUniform(const char* name, const qvLinear::ProjMatrixFlt& matrix) {
    qv_glUniformMatrix4fvARB(qv_glGetUniformLocationARB(handle, name), 1, GL_FALSE, matrix.m);
}

// `enabled` follows the calls made on this object alone: enabling a second program leaves it set
// here.
void ShaderProgram::enable() {
    qv_glUseProgramObjectARB(handle);
    enabled = true;
}

// Passing 0 takes out whatever program is in use, even one enabled through another object.
void ShaderProgram::disable() {
    qv_glUseProgramObjectARB(0);
    enabled = false;
}

// A program with two elements sorts before one with three whatever they point to; at equal counts
// the first differing pointer decides. Programs whose lists are equal, two empty ones included,
// count as the same key, and `objects` must not change while the program is a key in a sorted
// container.
bool ShaderProgram::operator<(const ShaderProgram& other) const {
    const std::int32_t mine = static_cast<std::int32_t>(objects.count());
    const std::int32_t theirs = static_cast<std::int32_t>(other.objects.count());
    if (mine != theirs) return mine < theirs;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        // The addresses are compared as integers because `<` on pointers to unrelated objects has
        // no specified result. The order can therefore differ from run to run.
        const auto a = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(objects[i].get()));
        const auto b = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(other.objects[i].get()));
        if (a != b) return a < b;
    }
    // Equal lists give false in both directions, as a strict weak ordering requires.
    return false;
}

}  // namespace qvGL
