// SPDX-License-Identifier: MIT
#pragma once
// The basic state capsule's fields as data: one row per GL state of the
// record, in record order, saying how the state is queried, labelled and put
// back. Reading, printing, comparing and resetting all walk these rows; the
// few states with rules of their own are marked in their row.

#include <cstddef>
#include <cstdint>

#include <GL/gl.h>

#include <qvGL/state/detail/TextureUnits.h>

namespace qvGL::detail {

enum class FieldType : std::uint8_t { kBool, kInt, kFloat };

// How a reset puts the stored value back. Unless a kind says otherwise, a
// call takes the row's GL state first where the GL function has such an
// argument, then the stored value or values.
enum class Restore : std::uint8_t {
    kNotRestored,
    kWithFirstField,   // given to the call at the place of the first field it takes
    kEnable,           // StateUtility::stateEnableDisable, per element for clip planes and lights
    kClientState,      // glEnableClientState / glDisableClientState
    kPixelTransferf,   // bool fields as 0.0 or 1.0
    kPixelTransferi,
    kPixelStorei,      // bool fields as 0 or 1
    kHint,
    kFogf,
    kFogi,
    kFogfv,
    kLightModelfv,
    kLightModeli,      // bool fields as 0 or 1
    // The stored value alone.
    kCullFace,
    kDepthFunc,
    kDrawBuffer,
    kFrontFace,
    kIndexi,
    kIndexMask,
    kListBase,
    kLogicOp,
    kMatrixMode,
    kReadBuffer,
    kRenderMode,
    kShadeModel,
    kClearStencil,
    kStencilMask,
    kClearIndex,
    kLineWidth,
    kPointSize,
    kClearDepth,       // widened to double
    kDepthMask,
    // The elements of the field in order.
    kClearAccum,
    kClearColor,
    kColor4f,
    kNormal3f,
    kColorMask,
    kScissor,
    kViewport,
    kDepthRange,       // widened to double
    kPolygonMode,      // glPolygonMode(GL_FRONT, [0]), glPolygonMode(GL_BACK, [1])
    kRasterPosition,   // glWindowPos3f (or its ARB or MESA form) where the context has it, else glRasterPos4f
    // Calls that take several fields, made at the first one's place.
    kAlphaFunc,
    kBlendFunc,
    kColorMaterial,
    kLineStipple,      // repeat and the low 16 bits of the pattern
    kPolygonOffset,
    kStencilOp,
    kStencilFunc,
    kPixelZoom,
    // StateUtility::loadMatrix of the mode, restoring the stored matrix mode.
    kModelviewMatrix,
    kProjectionMatrix,
    kTextureMatrix,
    // Unit block fields: glBindTexture only when the block's enable of the
    // same target is set.
    kBindTexture1D,
    kBindTexture2D,
    // The place of the texture unit blocks, which have rows of their own: the
    // row of unit 0 puts back all four, the rows of units 1 to 3 are with it.
    kUnitBlocks,
};

// What sets a row apart from the plain rule, where anything does.
enum class Rule : std::uint8_t {
    kNone,
    // One query per element, of state + element (GL_CLIP_PLANE0..5), labelled
    // with the element in brackets as usual ("GL_CLIP_PLANE[3]").
    kQueryPerElement,
    // One query per element, of state + element, labelled label + digit
    // ("GL_LIGHT3"); the difference line says "GL_LIGHT3 Enabled Differs: ...".
    kLightEnables,
    // Printed as "GL_FRONT: GL_POLYGON_MODE: %d" and "GL_BACK: GL_POLYGON_MODE: %d".
    kFaceLabels,
    // Printed without the colon: "GL_MAX_PIXEL_MAP_TABLE %d".
    kPrintedWithoutColon,
    // The difference line has a colon after "Current State".
    kColonAfterCurrentState,
    // The row of texture unit block n (n = state - GL_TEXTURE0): its fields
    // are the unit block rows, labelled "GL_TEXTURE<n>" + their suffix.
    kUnitBlock,
};

// Bytes of one value: flags are GLboolean, ints and floats 4 bytes.
constexpr std::size_t valueSize(FieldType type) { return type == FieldType::kBool ? 1 : 4; }

// Records are at most a few kilobytes, so offsets fit in 16 bits.
struct FieldRow {
    GLenum state;           // the GL state queried; the first one for one query per element
    const char* label;      // the GL state's name, a block field's suffix
    std::uint16_t offset;   // of the field in its record (BasicStateStruct or its TextureUnit)
    FieldType type;
    std::uint8_t count;     // values the record holds, printed and compared
    Restore restore;
    Rule rule = Rule::kNone;
    // Values glGet writes where that is more than count: the query goes to
    // scratch storage of that size and the record keeps the first count.
    std::uint8_t queryCount = 0;
    // Restored directly after the row of this state rather than at its own place.
    GLenum restoreAfter = 0;
};

inline constexpr int kBasicRowCount = 212;
inline constexpr int kUnitBlockRowCount = 13;
inline constexpr int kUnitCount = kRecordedUnitCount;
inline constexpr int kBasicValueCount = 404;

extern const FieldRow kBasicRows[kBasicRowCount];
extern const FieldRow kUnitBlockRows[kUnitBlockRowCount];

// The rows of kBasicRows with restoreAfter set: the stencil enable waits for
// glStencilMask, the raster position for the depth range it is mapped through.
inline constexpr int kDeferredRowCount = 2;
extern const FieldRow* const kDeferredRows[kDeferredRowCount];

// The row's field in its record (a BasicStateStruct, or a TextureUnit for the unit block rows).
inline unsigned char* fieldOf(void* owner, const FieldRow& row) { return static_cast<unsigned char*>(owner) + row.offset; }

}  // namespace qvGL::detail
