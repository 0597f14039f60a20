// SPDX-License-Identifier: MIT
#pragma once
// The peer loaders that PeersBench measures against, each in a file of its
// own, since their GL headers and ours cannot meet in one file. Nothing here
// names a GL type.

#include <benchmark/benchmark.h>

namespace peers {

// GLEW (PeersGlew.cpp). glewInit's result (GLEW_OK is 0); a context must be current.
int glewInitialize(bool experimental);
// Calls glBlendColor through GLEW's pointer for each iteration; resolved by glewInit.
void glewBlendColorCalls(benchmark::State& state);
void glewBlendColorLoop(int calls);

// A loader that glad generated for the compatibility profile of OpenGL 4.6 with
// every extension (PeersGlad.cpp): gladLoadGL through eglGetProcAddress, as an
// EGL application calls it. Its result, the GL version found, 0 on failure.
int gladLoad();

// libepoxy (PeersEpoxy.cpp), which resolves each function at its first call.
constexpr int kEpoxyFunctions = 50;
// One call of each of the 50 functions, with arguments that change no state
// (at most a GL error, cleared afterwards); a context must be current.
void epoxyCallEach();
// Puts the 50 dispatch pointers back as a fresh process has them, so that the
// next epoxyCallEach() resolves every one again.
void epoxyForgetResolution();
void epoxyBlendColorCalls(benchmark::State& state);
void epoxyBlendColorLoop(int calls);

}  // namespace peers
