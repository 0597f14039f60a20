#pragma once
// The GL state that a backing store's operation disturbs, saved by
// DrawBackingStore::captureAndSetGLState and put back by restoreGLState.
// Internal to the library.
//
// One record serves every store in the process, so store operations run one
// at a time on the GL thread and never nest.

#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

struct SavedBackingState {
    GLint activeTexture = GL_TEXTURE0;
    GLint textureEnabled[3] = {};  // GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D
    GLint textureBinding[3] = {};  // on the unit active at capture
    GLint scissorTest = 0;
    GLint depthTest = 0;
    GLint viewport[4] = {};
    GLint blend = 0;
    GLint unpackAlignment = 4;
    GLint textureEnvMode = GL_MODULATE;  // on the unit active at capture
    GLint matrixMode = GL_MODELVIEW;
};

// The box that DrawBackingStore::scissorRegrab read last.
struct ScissorBox {
    GLint x = 0;
    GLint y = 0;
    GLint width = 0;
    GLint height = 0;
};

SavedBackingState& savedBackingState();
ScissorBox& backingScissorBox();

}  // namespace qvGL::detail
