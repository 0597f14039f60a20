// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Which optional GL features the current implementation offers, worked out
/// once per process on the first question asked with a context current.

#include <qvGL/base/Export.h>

namespace qvGL {

/// The optional features that extensionExists() answers for.
enum GLExtension {
    kMultitexture = 0,
    kTextureCubeMap = 1,
    kDepthTexture = 2,
    kMultiDrawArrays = 3,
    kVertexBufferObject = 4,
    kShaderObjects = 5,
    kTextureNonPowerOfTwo = 6,
    kVertexProgram = 7,
    kBlendColor = 8,
    kFramebufferObject = 9,
    kFramebufferBlit = 10,
    kStencilTwoSide = 11,
    kTextureRectangle = 12,
    kTextureMultisample = 13,
    kFramebufferMultisample = 14,
    kFSConduit = 15,
};

/// The first question asked while a context is current reads GL_VERSION, the
/// extension names and GL_VENDOR once and fixes every answer for the rest of
/// the process. A question asked with no context current answers false and
/// fixes nothing, so classes made before any context spoil no later answer.
/// The names come from the GL_EXTENSIONS string, or, where a context has none
/// (core profiles, forward-compatible contexts and GL 3.1), from glGetStringi,
/// which needs initializeExtensions() first: asked before it, such a context
/// is answered from its version alone. No GL error is left behind.
/// A version string that names no desktop GL version ("", "abc", "1.0")
/// passes no version threshold; an OpenGL ES context offers nothing.
/// All answers are false on a VMware implementation; a value outside the
/// sixteen members answers false.
QVGL_API bool extensionExists(GLExtension extension);

}  // namespace qvGL
