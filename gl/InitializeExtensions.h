// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Run-time resolution of every GL function beyond OpenGL 1.1.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Fills every entry-point slot for the context current on this thread, and
/// looks up glFSInfo in the system GL library. Call it once a context is
/// current, before any entry point beyond OpenGL 1.1; calling it again
/// re-resolves everything for the context current then.
QVGL_API void initializeExtensions();

/// True once initializeExtensions() has run, even if it found nothing.
QVGL_API bool isInitialized();

}  // namespace qvGL

/// Forwards to the system GL library's own export of glFSInfo (only that
/// library is asked). Unresolved, it reports once on standard error and does nothing.
QVGL_API void glFSInfo(unsigned int value);
