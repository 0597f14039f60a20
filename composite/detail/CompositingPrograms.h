// SPDX-License-Identifier: MIT
#pragma once
// The GLSL texts of the compositing programs. Used only inside the library.
// The texts are fixed character for character, pinned by a test: leave them untidied.

namespace qvGL::detail {

// Transforms the position (ftransform) and passes texture coordinates on.
extern const char* const kCompositingVertexProgram;
// Blends up to three sampler2D layers, read at the fragment's window position
// divided by the layers' size ("layerSizes"), by the count in "nLayers".
extern const char* const kCompositingFragmentProgram;
// The same over sampler2DMS layers: each layer's colour is the average of its
// first "samples" samples at the fragment's integer window position.
extern const char* const kCompositingMultisampleFragmentProgram;

}  // namespace qvGL::detail
