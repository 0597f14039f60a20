// SPDX-License-Identifier: MIT
#pragma once
// What the headless library holds for the process (EGL displays it
// initialised, X connections, the X and GLX libraries) is released when the
// library is unloaded while no context of it is alive, so that a plugin
// loaded and unloaded many times does not grow the process. At process exit
// it is left alone: threads may still draw, and the driver's own exit-time
// allocations stay attributable to it in leak reports.

namespace qvGL::detail {

// Asked by the library's finaliser: true when the process is exiting, false
// when the library is being unloaded by dlclose.
bool processExiting();

// Each binding's part, if no context of it is alive: EGL terminates the
// displays this library initialised; GLX closes the X connections and
// unloads the X and GLX libraries.
void releaseEglAtUnload();
void releaseGlxAtUnload();

}  // namespace qvGL::detail
