// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The library's one debug channel.

#include <qvGL/base/DebugChannel.h>
#include <qvGL/base/Export.h>
#include <qvGL/gl/EnumNames.h>

namespace qvGL {

/// Render targets, shaders and the compositor report here. Off until the
/// application enables it; its first use creates it, and it is never
/// destroyed, so that code running while the process exits (other threads,
/// atexit handlers, destructors of globals) may still print on it; its sink
/// too stays until the process is gone.
QVGL_API qvOS::DebugChannel& debugChannel();

}  // namespace qvGL
