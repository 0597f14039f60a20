#pragma once
// The gate in front of every operation of the state capsules and of the
// matrix printers. The switch is TOLVEN_DEBUG present in the environment,
// with any value or none, read at every call and never cached, so that
// setting or removing it while the program runs counts at once. A core
// profile has none of the fixed-function state the capsules read and put
// back, so on such a context the gate refuses with one line and the
// operation makes no GL call.

namespace qvGL::detail {

// Whether the current context is a core profile, asked without leaving a GL
// error: glGetString(GL_VERSION), and glGetIntegerv(GL_CONTEXT_PROFILE_MASK)
// only where the version has it (3.2). No GL call without a current context
// or on a process whose GL is older than 3.2; false then.
bool coreProfileCurrent();

// For the operations that run without the switch: true on a context with
// fixed-function state; false on a core profile, after one line on standard
// error naming `operation`.
bool fixedFunctionContext(const char* operation);

// For the switched operations: false without a GL call when the switch is
// absent; otherwise as fixedFunctionContext.
bool gateOpen(const char* operation);

}  // namespace qvGL::detail
