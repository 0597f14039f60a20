// SPDX-License-Identifier: MIT
#pragma once
// Whether the context current now has lost the fixed-function pipeline: the
// one question the compositor's passes and the state capsules ask before
// they touch it. Used only inside the library.

namespace qvGL::detail {

// True for a core profile, a forward-compatible context, and GL 3.1 without
// GL_ARB_compatibility; false with no context current. Leaves no GL error:
// each profile query is asked only of a version that has it. GL calls:
// glGetString(GL_VERSION); from 3.0 glGetIntegerv(GL_CONTEXT_PROFILE_MASK)
// (3.2 on, asked first, so a core profile costs two calls),
// glGetIntegerv(GL_CONTEXT_FLAGS) and, for 3.1, the extension list.
bool fixedFunctionRemoved();

}  // namespace qvGL::detail
