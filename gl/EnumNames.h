// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Names of common GL enumerants, for reports.

#include <qvGL/base/Export.h>

namespace qvGL {

/// The name of a GL blend factor. Each of these returns a static string; an
/// unlisted value gives "UNKNOWN" (blend) or "UNKNOWN TYPE".
QVGL_API const char* getBlendStr(int factor);
/// The GLSL type of a uniform's GL type, "UNKNOWN TYPE" if unlisted.
QVGL_API const char* getUniformType(unsigned int type);
/// The name of a GL draw or read buffer, "UNKNOWN TYPE" if unlisted.
QVGL_API const char* getBufferStr(int buffer);
/// The name of a GL depth function, "UNKNOWN TYPE" if unlisted.
QVGL_API const char* getDepthFuncStr(int func);

}  // namespace qvGL
