// SPDX-License-Identifier: MIT
// glad's side of PeersBench: the generated loader, through EGL's get-proc-address.

#include <glad/gl.h>

#include <EGL/egl.h>

#include "Peers.h"

namespace peers {

int gladLoad() {
    return gladLoadGL(reinterpret_cast<GLADloadfunc>(&eglGetProcAddress));
}

}  // namespace peers
