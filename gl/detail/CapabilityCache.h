// SPDX-License-Identifier: MIT
#pragma once
// The process-wide answers over the capability rules (Capabilities.cpp).
// Internal: the library, its tests and its tools use it.
//
// Worked out on the first question asked while a context is current and
// kept from then on; threads asking at once wait for the one that works them
// out. A question asked with no context current (GL_VERSION null) gets the
// harmless answer (version code 0, no feature, not VMware) and keeps
// nothing, so a class made before any context fixes nothing for later ones.

namespace qvGL::detail {

int getGLVersionCode();   // queries GL_VERSION, the extension names, GL_VENDOR
bool isVMwareRenderer();  // the same first question

}  // namespace qvGL::detail
