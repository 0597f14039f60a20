#pragma once
// The GL state around a backing store's operation: what is saved, how it is
// read, what the store sets, how it is put back and in which order, as one
// table of rows (BackingBracket.cpp) that capture and restore both walk.
// Internal to the library.

#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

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
    kBracketRowCount
};

// What one capture saved: up to four values per row, and whether the row
// applied to the context.
struct SavedBackingState {
    GLint values[kBracketRowCount][4];
    bool applied[kBracketRowCount];
};

// Saves the rows' state into this thread's record, then makes the store's
// settings.
void captureBracket(const StoreSettings& store);
// Puts back what the last captureBracket on this thread saved.
void restoreBracket();

// The box that DrawBackingStore::scissorRegrab read last on this thread.
struct ScissorBox {
    GLint x = 0;
    GLint y = 0;
    GLint width = 0;
    GLint height = 0;
};
ScissorBox& backingScissorBox();

}  // namespace qvGL::detail
