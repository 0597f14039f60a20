#pragma once
// Which optional GL features the current implementation offers, worked out
// once per process on the first question.

#include <qvGL/base/Export.h>

namespace qvGL {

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

// The first call needs a current context: it reads GL_EXTENSIONS, GL_VERSION
// and GL_VENDOR once and fixes every answer for the rest of the process.
// All answers are false on a VMware implementation; a value outside the
// sixteen members answers false.
QVGL_API bool extensionExists(GLExtension extension);

}  // namespace qvGL
