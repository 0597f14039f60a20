// SPDX-License-Identifier: MIT
#pragma once
// The gate in front of every operation of the state capsules and of the
// matrix printers. The switch is TOLVEN_DEBUG present in the environment,
// with any value or none, read at every call and never cached, so that
// setting or removing it while the program runs counts at once. A core
// profile has none of the fixed-function state the capsules read and put
// back, so on such a context the gate refuses with one line and the
// operation makes no GL call.

namespace qvGL::detail {

// Whether the current context has no fixed-function pipeline (a core
// profile, a forward-compatible context, 3.1 without GL_ARB_compatibility),
// asked without leaving a GL error. No GL call without a current context or
// on a process whose GL is older than 3.0; false then. On a core profile it
// costs glGetString(GL_VERSION) and glGetIntegerv(GL_CONTEXT_PROFILE_MASK).
bool fixedFunctionRemovedHere();

// For the operations that run without the switch: true on a context with
// fixed-function state; false without it, after one line on standard
// error naming `operation`.
bool fixedFunctionContext(const char* operation);

// For the switched operations: false without a GL call when the switch is
// absent; otherwise as fixedFunctionContext.
bool gateOpen(const char* operation);

}  // namespace qvGL::detail
