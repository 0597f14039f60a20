#include <qvGL/backing/detail/BackingBracket.h>

#include <array>

#include <qvGL/gl/Capabilities.h>

namespace qvGL::detail {

namespace {

using Read = void (*)(GLint* values);
using Set = void (*)(const SavedBackingState& saved, const StoreSettings& store);
using Restore = void (*)(const SavedBackingState& saved);

// One piece of state. A row without a read saves nothing (a setting only),
// one without a restore is put back by another row or not at all. Settings
// are made in setRank order and restores in restoreRank order, each rank
// used once.
struct Row {
    BracketRow id;
    const char* state;
    GLint initial[4];  // kept where the context writes nothing
    Read read;
    Set set;
    int setRank;
    Restore restore;
    int restoreRank;
};

SavedBackingState savedState;
ScissorBox scissorBox;

// The store's settings are made on GL_TEXTURE0; another unit is switched to
// only where the context has units to switch.
bool otherUnit(GLint unit) { return unit != GL_TEXTURE0 && extensionExists(kMultitexture); }

void readInteger(GLenum pname, GLint* values) { qv_glGetIntegerv(pname, values); }

void enableIfOn(GLenum capability, GLint on) {
    // The capture switched it off, so only a state that was on needs a call.
    if (on) qv_glEnable(capability);
}

// A texture target on the unit active at capture: on again with its texture
// and the environment mode, or off.
void restoreTarget(const SavedBackingState& s, GLenum target, BracketRow enabled, BracketRow binding) {
    if (s.values[enabled][0]) {
        qv_glEnable(target);
        qv_glBindTexture(target, static_cast<GLuint>(s.values[binding][0]));
        qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.values[kTextureEnvModeRow][0]);
    } else {
        qv_glDisable(target);
    }
}

constexpr int kNone = -1;

constexpr Row kRows[] = {
    {kActiveTextureRow, "active texture unit", {GL_TEXTURE0},
     [](GLint* v) { readInteger(GL_ACTIVE_TEXTURE, v); },
     [](const SavedBackingState& s, const StoreSettings&) {
         if (otherUnit(s.values[kActiveTextureRow][0])) qv_glActiveTexture(GL_TEXTURE0);
     }, 7,
     [](const SavedBackingState& s) {
         const GLint unit = s.values[kActiveTextureRow][0];
         if (otherUnit(unit)) qv_glActiveTexture(static_cast<GLenum>(unit));
     }, 5},
    {kTexture1DRow, "GL_TEXTURE_1D on", {0},
     [](GLint* v) { readInteger(GL_TEXTURE_1D, v); }, nullptr, kNone,
     [](const SavedBackingState& s) { restoreTarget(s, GL_TEXTURE_1D, kTexture1DRow, kBinding1DRow); }, 6},
    {kTexture2DRow, "GL_TEXTURE_2D on", {0},
     [](GLint* v) { readInteger(GL_TEXTURE_2D, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glEnable(GL_TEXTURE_2D); }, 8,
     [](const SavedBackingState& s) { restoreTarget(s, GL_TEXTURE_2D, kTexture2DRow, kBinding2DRow); }, 7},
    {kTexture3DRow, "GL_TEXTURE_3D on", {0},
     [](GLint* v) { readInteger(GL_TEXTURE_3D, v); }, nullptr, kNone,
     [](const SavedBackingState& s) { restoreTarget(s, GL_TEXTURE_3D, kTexture3DRow, kBinding3DRow); }, 8},
    {kBinding1DRow, "texture bound to GL_TEXTURE_1D", {0},
     [](GLint* v) { readInteger(GL_TEXTURE_BINDING_1D, v); }, nullptr, kNone, nullptr, kNone},
    {kBinding2DRow, "texture bound to GL_TEXTURE_2D", {0},
     [](GLint* v) { readInteger(GL_TEXTURE_BINDING_2D, v); },
     [](const SavedBackingState&, const StoreSettings& store) { qv_glBindTexture(GL_TEXTURE_2D, store.texture); }, 9,
     nullptr, kNone},
    {kBinding3DRow, "texture bound to GL_TEXTURE_3D", {0},
     [](GLint* v) { readInteger(GL_TEXTURE_BINDING_3D, v); }, nullptr, kNone, nullptr, kNone},
    {kScissorTestRow, "scissor test", {0},
     [](GLint* v) { readInteger(GL_SCISSOR_TEST, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glDisable(GL_SCISSOR_TEST); }, 3,
     [](const SavedBackingState& s) { enableIfOn(GL_SCISSOR_TEST, s.values[kScissorTestRow][0]); }, 2},
    {kDepthTestRow, "depth test", {0},
     [](GLint* v) { readInteger(GL_DEPTH_TEST, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glDisable(GL_DEPTH_TEST); }, 2,
     [](const SavedBackingState& s) { enableIfOn(GL_DEPTH_TEST, s.values[kDepthTestRow][0]); }, 1},
    {kViewportRow, "viewport", {0, 0, 0, 0},
     [](GLint* v) { readInteger(GL_VIEWPORT, v); },
     [](const SavedBackingState&, const StoreSettings& store) { qv_glViewport(0, 0, store.width, store.height); }, 5,
     [](const SavedBackingState& s) {
         const GLint* v = s.values[kViewportRow];
         qv_glViewport(v[0], v[1], v[2], v[3]);
     }, 0},
    {kBlendRow, "blending", {0},
     [](GLint* v) { readInteger(GL_BLEND, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glDisable(GL_BLEND); }, 4,
     [](const SavedBackingState& s) { enableIfOn(GL_BLEND, s.values[kBlendRow][0]); }, 3},
    {kUnpackAlignmentRow, "unpack alignment", {4},
     [](GLint* v) { readInteger(GL_UNPACK_ALIGNMENT, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glPixelStorei(GL_UNPACK_ALIGNMENT, 4); }, 6,
     [](const SavedBackingState& s) { qv_glPixelStorei(GL_UNPACK_ALIGNMENT, s.values[kUnpackAlignmentRow][0]); }, 4},
    // Put back by the texture target rows, with each target that was on.
    {kTextureEnvModeRow, "texture environment mode", {GL_MODULATE},
     [](GLint* v) { qv_glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, v); },
     [](const SavedBackingState&, const StoreSettings&) {
         qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
     }, 11, nullptr, kNone},
    {kMatrixModeRow, "matrix mode", {GL_MODELVIEW},
     [](GLint* v) { readInteger(GL_MATRIX_MODE, v); }, nullptr, kNone,
     [](const SavedBackingState& s) { qv_glMatrixMode(static_cast<GLenum>(s.values[kMatrixModeRow][0])); }, 9},
    // Both buffers keep naming the store's afterwards.
    {kDrawBufferRow, "draw buffer", {0}, nullptr,
     [](const SavedBackingState&, const StoreSettings& store) { qv_glDrawBuffer(store.buffer); }, 0, nullptr, kNone},
    {kReadBufferRow, "read buffer", {0}, nullptr,
     [](const SavedBackingState&, const StoreSettings& store) { qv_glReadBuffer(store.buffer); }, 1, nullptr, kNone},
    // The store's own texture, so nothing to put back.
    {kTextureFiltersRow, "the store texture's filters and wrapping", {0}, nullptr,
     [](const SavedBackingState&, const StoreSettings&) {
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
     }, 10, nullptr, kNone},
};

constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);
static_assert(kRowCount == kBracketRowCount, "a row for every BracketRow");

constexpr bool rowsInOrder() {
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[i].id != i) return false;
    return true;
}
static_assert(rowsInOrder(), "the table lists the rows in the order of BracketRow");

// The rows that have a step of that kind, in the order of their ranks;
// `count` of them, the ranks 0 to count - 1 each used once.
struct Order {
    std::array<int, kBracketRowCount> rows{};
    int count = 0;
    bool complete = true;
};

constexpr Order orderBy(int Row::*rank) {
    Order order;
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[i].*rank != kNone) ++order.count;
    for (int r = 0; r < order.count; ++r) {
        int found = 0;
        for (int i = 0; i < kRowCount; ++i) {
            if (kRows[i].*rank == r) {
                order.rows[r] = i;
                ++found;
            }
        }
        if (found != 1) order.complete = false;
    }
    return order;
}

constexpr Order kSetOrder = orderBy(&Row::setRank);
constexpr Order kRestoreOrder = orderBy(&Row::restoreRank);
static_assert(kSetOrder.complete && kRestoreOrder.complete, "each rank used once, none left out");

constexpr bool stepsMatchRanks() {
    for (const Row& row : kRows) {
        if ((row.set != nullptr) != (row.setRank != kNone)) return false;
        if ((row.restore != nullptr) != (row.restoreRank != kNone)) return false;
    }
    return true;
}
static_assert(stepsMatchRanks(), "a rank for every setting and restore, and none without one");

}  // namespace

void captureBracket(const StoreSettings& store) {
    // Read into a fresh record, so a query the context refuses leaves GL's
    // initial value rather than another operation's.
    SavedBackingState fresh;
    for (const Row& row : kRows) {
        for (int k = 0; k < 4; ++k) fresh.values[row.id][k] = row.initial[k];
        fresh.applied[row.id] = true;
        if (row.read) row.read(fresh.values[row.id]);
    }
    savedState = fresh;
    for (int r = 0; r < kSetOrder.count; ++r) kRows[kSetOrder.rows[r]].set(savedState, store);
}

void restoreBracket() {
    for (int r = 0; r < kRestoreOrder.count; ++r) {
        const Row& row = kRows[kRestoreOrder.rows[r]];
        if (savedState.applied[row.id]) row.restore(savedState);
    }
}

ScissorBox& backingScissorBox() { return scissorBox; }

}  // namespace qvGL::detail
