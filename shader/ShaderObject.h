// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One GLSL shader object, owned by a heap object under an intrusive count.

#include <qvGL/base/Export.h>
#include <qvGL/base/Reference.h>
#include <qvGL/base/ReferenceCount.h>
#include <qvGL/gl/GLObjects.h>
#include <qvGL/gl/entry_points.h>

#include <cstdint>

namespace qvGL {

class ShaderProgram;

/// Copies name the same shader object; it is deleted when the last copy that
/// names it is destroyed, if the creating context (or none) is current then;
/// with another context current it is left undeleted and the debug channel
/// says so. Callers read the fields and leave them to the class.
class QVGL_API ShaderObject : public qv::ReferenceCount {
public:
    /// The GL values themselves: a Type goes unchanged to qv_glCreateShaderObjectARB.
    enum Type : std::uint32_t {
        VERTEX_SHADER = GL_VERTEX_SHADER_ARB,
        FRAGMENT_SHADER = GL_FRAGMENT_SHADER_ARB,
    };

    /// GL: CreateShaderObjectARB(type). A 0 handle (no shader made) makes
    /// every compile return false.
    explicit ShaderObject(Type type);
    /// No GL call: the copy shares the source's shader object.
    ShaderObject(const ShaderObject& other) = default;
    /// No GL call unless this was the last copy naming its old shader object,
    /// which is then deleted (DeleteObjectARB).
    ShaderObject& operator=(const ShaderObject& other) = default;

    /// Loads `source` and compiles it, reporting on qvGL::debugChannel() with
    /// `name`, or as an unnamed shader object when `name` is null; a null
    /// source is loaded as the empty string. The log is read (whole) and
    /// printed only while the channel is enabled. Returns whether this compile
    /// succeeded, which `compiled` then records.
    /// GL: ShaderSourceARB, CompileShaderARB, GetObjectParameterivARB, and while
    /// the channel is enabled GetObjectParameterivARB(GL_OBJECT_INFO_LOG_LENGTH_ARB)
    /// and GetInfoLogARB; none when `handle` is 0.
    bool compile(const char* source, const char* name);

    /// @name Attaching
    ///@{

    /// GL: AttachObjectARB(program, handle). Nothing is recorded on either side.
    void attach(unsigned int program);
    void attach(ShaderProgram& program);
    ///@}

    /// The kind of shader, fixed at construction.
    Type type;
    unsigned int handle;  ///< 0 when none
    bool compiled;        ///< whether the latest compile succeeded

protected:
    /// GL: DeleteObjectARB(handle) when no other copy names it.
    ~ShaderObject() override;

private:
    GLObjects objects_;  ///< the shader object, shared by the copies
};

}  // namespace qvGL
