#pragma once
// The one place that knows how the system GL library and its window-system
// bindings are reached on Linux. Everything else asks through these calls.

namespace qvGL::platform {

using LibraryHandle = void*;
using ContextHandle = const void*;

// The already-loaded system GL library (libGL.so.1); never released.
LibraryHandle loadSystemGL();

// The address that the system GL library exports under exactly this name, or null.
void* libraryProcAddress(LibraryHandle library, const char* name);

// The driver's address for this name in the context current on this thread:
// through GLX when a GLX context is current, else EGL, else null.
void* contextProcAddress(const char* name);

// Identifies the context current on this thread (GLX first, then EGL); null if none.
ContextHandle currentContext();

}  // namespace qvGL::platform
