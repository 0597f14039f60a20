// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The driver's own messages (GL_KHR_debug) on the library's debug channel.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Asks the context current on this thread to report its messages, and writes
/// each one on debugChannel() as one line:
///   "GL driver message: source API, type error, id 1, severity high: <text>\n"
/// Enables GL_DEBUG_OUTPUT and installs the library's callback; with
/// `synchronous`, also GL_DEBUG_OUTPUT_SYNCHRONOUS, so that a message's line
/// is written before the GL call that raised it returns (otherwise the driver
/// may call back later, from another thread). While the channel is disabled
/// nothing is written. Calling it again on the same context only changes the
/// synchronous mode. Returns false, changing nothing, where no context is
/// current or the context has neither OpenGL 4.3 nor GL_KHR_debug.
/// The driver's filters (glDebugMessageControl) are left as they are.
/// GL calls: glGetString for the version and extensions (from 3.0 also
/// glGetIntegerv for the context's flags and profile, and glGetStringi on a
/// context without an extension string), glIsEnabled and glGetPointerv for what it replaces, glDebugMessageCallback,
/// glEnable and glDisable of the two capabilities; no binding changes.
/// Threads that each have their own context may capture and release at once.
/// A message raised while its line is being written on the same thread (a
/// sink that calls GL during a synchronous capture) is dropped, not written:
/// the callback never recurses. While any context has the library's callback
/// installed the library keeps itself loaded, so that a plugin unloaded
/// without releasing leaves the driver no dangling address; the last release
/// lets it go.
QVGL_API bool captureDriverMessages(bool synchronous = true);

/// Undoes captureDriverMessages() on the current context: puts back the
/// callback it replaced and GL_DEBUG_OUTPUT and GL_DEBUG_OUTPUT_SYNCHRONOUS as
/// they were. Returns false, changing nothing, where the library's callback is
/// not installed there (an application that replaced it meanwhile keeps its
/// own; the library then forgets that context). Call it before the context is
/// destroyed.
QVGL_API bool releaseDriverMessages();

}  // namespace qvGL
