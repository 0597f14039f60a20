// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One GLSL program object, owned by a heap object under an intrusive count.

#include <qvGL/base/Export.h>
#include <qvGL/base/Linear.h>
#include <qvGL/base/Reference.h>
#include <qvGL/base/ReferenceCount.h>
#include <qvGL/base/Vector.h>
#include <qvGL/gl/GLObjects.h>

namespace qvGL {

class ShaderObject;

/// Copies name the same program object; it is deleted when the last copy that
/// names it is destroyed or assigned over, if the creating context (or none)
/// is current then; with another context current it is left undeleted and the
/// debug channel says so. Programs order by `objects` alone,
/// so they can key a sorted container. Callers read `handle`, `linked` and
/// `enabled` and leave them to the class.
class QVGL_API ShaderProgram : public qv::ReferenceCount {
public:
    /// GL: CreateProgramObjectARB.
    ShaderProgram();
    /// No GL call: the copy shares the program object and references `objects`.
    ShaderProgram(const ShaderProgram& other) = default;
    /// No GL call unless this was the last copy naming its old program object,
    /// which is then deleted (DeleteObjectARB).
    ShaderProgram& operator=(const ShaderProgram& other) = default;

    /// @name Attaching
    ///@{

    /// GL: AttachObjectARB(handle, shader). `objects` is not touched.
    void attach(ShaderObject& shader);
    void attach(unsigned int shader);
    ///@}

    /// Reports on qvGL::debugChannel() with `name`, or as an unnamed program
    /// when `name` is null; the log is read (whole) and printed only while the
    /// channel is enabled. Returns whether this link succeeded, which `linked`
    /// records. GL: LinkProgramARB, GetObjectParameterivARB, and while enabled
    /// GetObjectParameterivARB(GL_OBJECT_INFO_LOG_LENGTH_ARB) and GetInfoLogARB.
    bool link(const char* name);
    /// Reports a failure (and the log while the channel is enabled); stores nothing.
    /// GL: ValidateProgramARB, GetObjectParameterivARB, and the log as link reads it.
    bool validate() const;

    /// @name Uniforms
    ///@{

    /// Each sets a uniform of the program in use (enable() first), looking the
    /// location up afresh: GetUniformLocationARB, then one Uniform*ARB call.
    /// A name the program lacks is ignored by GL. The pointer forms pick
    /// Uniform1..4{i,f}vARB by `components`; any other count sets nothing, and
    /// a null `values` returns at once, with no GL call.
    void setUniform(const char* name, int v0);
    void setUniform(const char* name, int v0, int v1);
    void setUniform(const char* name, int v0, int v1, int v2);
    void setUniform(const char* name, int v0, int v1, int v2, int v3);
    void setUniform(const char* name, int* values, int components, int count);
    void setUniform(const char* name, float v0);
    void setUniform(const char* name, float v0, float v1);
    void setUniform(const char* name, float v0, float v1, float v2);
    void setUniform(const char* name, float v0, float v1, float v2, float v3);
    void setUniform(const char* name, float* values, int components, int count);
    /// A vec3 of the coordinates, each converted to float.
    void setUniform(const char* name, const qvLinear::Point& point);
    void setUniform(const char* name, const qvLinear::Normal& normal);
    /// Column-major, untransposed: UniformMatrix3fvARB / UniformMatrix4fvARB.
    void setUniform(const char* name, const qvLinear::AffineMatrixFlt& matrix);
    void setUniform(const char* name, const qvLinear::ProjMatrixFlt& matrix);
    ///@}

    /// @name Use
    ///@{

    /// GL: UseProgramObjectARB(handle), then UseProgramObjectARB(0). The
    /// program in use before is neither saved nor restored.
    void enable();
    void disable();
    ///@}

    /// By element count, then by the element pointers in order; the GL handle
    /// takes no part.
    bool operator<(const ShaderProgram& other) const;

    /// What the application keeps here is its own; the library only copies,
    /// releases and compares it.
    qv::vector<qv::Reference<qv::ReferenceCount>> objects;
    unsigned int handle;  ///< 0 when none
    bool linked;          ///< whether the latest link succeeded
    bool enabled;         ///< between enable() and disable()

protected:
    /// GL: DeleteObjectARB(handle) when no other copy names it; then releases `objects`.
    ~ShaderProgram() override;

private:
    GLObjects objects_;  ///< the program object, shared by the copies
};

}  // namespace qvGL
