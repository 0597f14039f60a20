#pragma once
// The library's one debug channel.

#include <qvGL/base/DebugChannel.h>
#include <qvGL/base/Export.h>
#include <qvGL/gl/EnumNames.h>

namespace qvGL {

// Render targets, shaders and the compositor report here. Off until the
// application enables it; its first use creates it, process exit destroys it.
QVGL_API qvOS::DebugChannel& debugChannel();

}  // namespace qvGL
