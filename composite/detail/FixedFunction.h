#pragma once
// Whether the context current now has the fixed-function pipeline the
// compositor's passes rely on. Used only inside the library.

namespace qvGL::detail {

// True for a core profile, a forward-compatible context, and GL 3.1 without
// GL_ARB_compatibility; false with no context current. Leaves no GL error:
// each profile query is asked only of a version that has it.
bool fixedFunctionRemoved();

}  // namespace qvGL::detail
