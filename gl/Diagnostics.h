#pragma once
// The library's one debug channel, and names of common GL enumerants for reports.

#include <qvGL/base/DebugChannel.h>
#include <qvGL/base/Export.h>

namespace qvGL {

// Render targets, shaders and the compositor report here. Off until the
// application enables it; its first use creates it, process exit destroys it.
QVGL_API qvOS::DebugChannel& debugChannel();

// Each returns a static string; an unlisted value gives "UNKNOWN" (blend) or "UNKNOWN TYPE".
QVGL_API const char* getBlendStr(int factor);
QVGL_API const char* getUniformType(unsigned int type);
QVGL_API const char* getBufferStr(int buffer);
QVGL_API const char* getDepthFuncStr(int func);

}  // namespace qvGL
