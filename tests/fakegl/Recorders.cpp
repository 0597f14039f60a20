// SPDX-License-Identifier: MIT
// The recorders and the OpenGL 1.1 exports, one line each from the generated list.

#include "Recording.h"

namespace fakegl::recorders {
#define FAKEGL_GL11(index, sig, ret, name, params, args) \
    ret APIENTRY name params { return detail::Recorder<ret>{index} args; }
#define FAKEGL_TABLE FAKEGL_GL11
#define FAKEGL_EXTRA FAKEGL_GL11
#include "fakegl_functions.inc"
#undef FAKEGL_GL11
#undef FAKEGL_TABLE
#undef FAKEGL_EXTRA
}  // namespace fakegl::recorders

// OpenGL 1.1 is what every libGL.so.1 exports by name.
#define FAKEGL_GL11(index, sig, ret, name, params, args) \
    extern "C" FAKEGL_API ret APIENTRY name params { return fakegl::recorders::name args; }
#define FAKEGL_TABLE(index, sig, ret, name, params, args)
#define FAKEGL_EXTRA(index, sig, ret, name, params, args)
#include "fakegl_functions.inc"
#undef FAKEGL_GL11
#undef FAKEGL_TABLE
#undef FAKEGL_EXTRA

namespace fakegl::detail {

const ProcAddress kAddresses[kFunctionCount] = {
#define FAKEGL_GL11(index, sig, ret, name, params, args) reinterpret_cast<ProcAddress>(&recorders::name),
#define FAKEGL_TABLE FAKEGL_GL11
#define FAKEGL_EXTRA FAKEGL_GL11
#include "fakegl_functions.inc"
#undef FAKEGL_GL11
#undef FAKEGL_TABLE
#undef FAKEGL_EXTRA
};

}  // namespace fakegl::detail
