// SPDX-License-Identifier: MIT
#pragma once
// The GL state around a backing store's operation: what is saved, how it is
// read, what the store sets, how it is put back and in which order, as one
// table of rows (BackingBracket.cpp) that capture and restore both walk.
// Internal to the library.

#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

// Which operations a row brackets: every one, or draw() only, whose textured
// quad depends on more state than a copy does. draw() brackets its quad with
// the kDraw rows inside the kEveryOperation ones.
enum class BracketScope : unsigned char { kEveryOperation, kDraw };

// What a store's settings need of the store.
struct StoreSettings {
    GLenum buffer;
    GLsizei width;
    GLsizei height;
    GLuint texture;
};

// The rows, in the order their state is read; BackingBracket.cpp checks at
// compile time that its table lists them in this order.
enum BracketRow : int {
    kActiveTextureRow,
    kTexture1DRow,
    kTexture2DRow,
    kTexture3DRow,
    kBinding1DRow,
    kBinding2DRow,
    kBinding3DRow,
    kScissorTestRow,
    kDepthTestRow,
    kViewportRow,
    kBlendRow,
    kUnpackAlignmentRow,
    kTextureEnvModeRow,
    kMatrixModeRow,
    kDrawBufferRow,
    kReadBufferRow,
    kTextureFiltersRow,
    kFramebufferRow,
    // draw() only, read with GL_TEXTURE0 active and the store's texture bound.
    kProgramRow,
    kOtherUnitsRow,
    kFirstUnitTargetsRow,
    kTexGenRow,
    kTextureMatrixRow,
    kSwitchesRow,
    kClipPlanesRow,
    kPolygonModeRow,
    kColourMaskRow,
    kBracketRowCount
};

// The texture units whose fixed-function texturing draw() switches off, at most.
constexpr int kMaxTextureUnits = 32;

// What one capture saved: up to four values per row, whether the row
// applied to the context, and the two rows that need more room.
struct SavedBackingState {
    GLint values[kBracketRowCount][4];
    bool applied[kBracketRowCount];
    GLfloat textureMatrix[16];                     // GL_TEXTURE0's
    unsigned char unitTargets[kMaxTextureUnits];  // the targets on on each unit, one bit each
};

// Saves the state of the scope's rows into this thread's record, then makes
// the store's settings. Records are per thread, so stores on threads with
// contexts of their own do not disturb each other; on one thread bracketed
// operations do not nest (kDraw inside kEveryOperation excepted).
void captureBracket(BracketScope scope, const StoreSettings& store);
// Puts back what the last captureBracket of the scope on this thread saved.
void restoreBracket(BracketScope scope);

// False for a context without fixed-function texturing: a core profile or a
// forward-compatible context. GL calls: glGetIntegerv(GL_CONTEXT_FLAGS) from
// GL 3.0, glGetIntegerv(GL_CONTEXT_PROFILE_MASK) from 3.2.
bool contextHasFixedFunction();

// The box that DrawBackingStore::scissorRegrab read last on this thread.
struct ScissorBox {
    GLint x = 0;
    GLint y = 0;
    GLint width = 0;
    GLint height = 0;
};
ScissorBox& backingScissorBox();

}  // namespace qvGL::detail
