// SPDX-License-Identifier: MIT
// GLEW's side of PeersBench: glewInit, and a call through its pointer.

#include <GL/glew.h>

#include "Peers.h"

namespace peers {

int glewInitialize(bool experimental) {
    glewExperimental = experimental ? GL_TRUE : GL_FALSE;
    return static_cast<int>(glewInit());
}

void glewBlendColorCalls(benchmark::State& state) {
    for (auto _ : state) glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
}

void glewBlendColorLoop(int calls) {
    for (int i = 0; i < calls; ++i) glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
}

}  // namespace peers
