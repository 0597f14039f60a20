// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Building GLSL shaders on raw ARB shader-object handles, with reports on
/// qvGL::debugChannel(). Nothing here deletes a handle or reads a GL error but
/// the one printUniformDiagnostics raises itself past the driver's list.
/// Every log is read whole: its length (GetObjectParameterivARB with
/// GL_OBJECT_INFO_LOG_LENGTH_ARB), then GetInfoLogARB into a buffer that size,
/// in steps of doubling size when the length is beyond 64 KiB (so a driver
/// that over-reports costs no huge buffer); a log beyond 16 MiB is cut.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Creates a shader of GL shader type `type`, loads `source` and compiles it.
/// Prints "<name> infolog:" with the fresh object's log, then whether the
/// compile passed (with the whole source when it failed), then the log again.
/// Returns the handle whatever the outcome: ask GL_OBJECT_COMPILE_STATUS_ARB.
/// A null name labels the messages with the empty string; a null source is
/// loaded as the empty string, which fails to compile.
/// GL: CreateShaderObjectARB, ShaderSourceARB, the log, CompileShaderARB,
/// GetObjectParameterivARB, the log again.
QVGL_API unsigned int createShaderObject(const char* name, const char* source, unsigned int type);

/// Links `program`; prints "shader program link failed:" and its log on
/// failure, nothing on success.
/// GL: LinkProgramARB, GetObjectParameterivARB, on failure the log.
QVGL_API void linkProgram(unsigned int program);

/// Lists the active uniforms of a linked program: a header line, then one line
/// per uniform with its name and type name. The driver's count is trusted up
/// to kMaximumListedUniforms and up to the first index it gives no uniform
/// for (whose GL_INVALID_VALUE is cleared); a line says where it stopped short.
/// GL: GetObjectParameterivARB, GetActiveUniformARB per uniform.
QVGL_API void printUniformDiagnostics(unsigned int& program);

/// Above what any driver lets a program have active, so an absurd count costs
/// a bounded list.
constexpr int kMaximumListedUniforms = 16384;

}  // namespace qvGL
