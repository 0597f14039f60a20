#pragma once
/// @file
/// Names of common GL enumerants, for reports.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Each returns a static string; an unlisted value gives "UNKNOWN" (blend) or "UNKNOWN TYPE".
QVGL_API const char* getBlendStr(int factor);
QVGL_API const char* getUniformType(unsigned int type);
QVGL_API const char* getBufferStr(int buffer);
QVGL_API const char* getDepthFuncStr(int func);

}  // namespace qvGL
