// SPDX-License-Identifier: MIT
#include <qvGL/backing/detail/BackingBracket.h>

#include <array>
#include <cstddef>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/CapabilityRules.h>

namespace qvGL::detail {

namespace {

using Read = void (*)(SavedBackingState& saved, GLint* values);
using Applies = bool (*)();
using Set = void (*)(const SavedBackingState& saved, const StoreSettings& store);
using Restore = void (*)(const SavedBackingState& saved);

// One piece of state. A row without a read saves nothing (a setting only),
// one without a restore is put back by another row or not at all. Reads go
// in table order, settings in setRank order and restores in restoreRank
// order, each rank used once; a row that does not apply to the context
// (its applies answers false at capture) does none of them.
struct Row {
    BracketRow id;
    const char* state;
    BracketScope scope;
    Applies applies;   // null: every context
    GLint initial[4];  // kept where the context writes nothing
    Read read;
    Set set;
    int setRank;
    Restore restore;
    int restoreRank;
};

constexpr BracketScope Every = BracketScope::kEveryOperation;
constexpr BracketScope Draw = BracketScope::kDraw;

thread_local SavedBackingState savedState;
thread_local ScissorBox scissorBox;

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

bool atLeast(const char* version) { return getGLVersionCode() >= versionCodeOf(version); }

// Frame buffer objects by the core entry points from GL 3.0, by the EXT
// ones before; a read binding of its own only where blits gave it one.
bool hasFramebuffers() { return extensionExists(kFramebufferObject) || atLeast("3.0"); }
bool separateReadFramebuffer() { return extensionExists(kFramebufferBlit) || atLeast("3.0"); }
void bindFramebuffer(GLenum target, GLint name) {
    if (atLeast("3.0")) {
        qv_glBindFramebuffer(target, static_cast<GLuint>(name));
    } else {
        qv_glBindFramebufferEXT(target, static_cast<GLuint>(name));
    }
}

// GLSL programs by the core entry points from GL 2.0, the ARB ones before.
bool hasPrograms() { return extensionExists(kShaderObjects); }
void useProgram(GLint program) {
    if (atLeast("2.0")) {
        qv_glUseProgram(static_cast<GLuint>(program));
    } else {
        qv_glUseProgramObjectARB(static_cast<GLhandleARB>(program));
    }
}

// Capabilities switched off for the quad and on again after, one bit each
// in the saved mask, asked for only where the context has them.
struct Switch {
    GLenum capability;
    Applies present;  // null: every context
};

template <std::size_t N>
GLint readSwitches(const Switch (&list)[N]) {
    static_assert(N <= 31, "one bit each in a GLint");
    GLint mask = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i].present && !list[i].present()) continue;
        if (qv_glIsEnabled(list[i].capability)) mask |= 1 << i;
    }
    return mask;
}

template <std::size_t N>
void setSwitches(const Switch (&list)[N], GLint mask, bool on) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!(mask & (1 << i))) continue;
        on ? qv_glEnable(list[i].capability) : qv_glDisable(list[i].capability);
    }
}

bool has3DTextures() { return atLeast("1.2"); }
bool hasCubeMaps() { return extensionExists(kTextureCubeMap); }
bool hasRectangles() { return extensionExists(kTextureRectangle); }
bool atLeast13() { return atLeast("1.3"); }
bool atLeast14() { return atLeast("1.4"); }
bool atLeast30() { return atLeast("3.0"); }

// What textures a unit: the first unit's GL_TEXTURE_2D is the store's, and
// 3D, cube-map and rectangle textures there would take precedence over it.
constexpr Switch kUnitTargets[] = {
    {GL_TEXTURE_1D, nullptr},
    {GL_TEXTURE_2D, nullptr},
    {GL_TEXTURE_3D, has3DTextures},
    {GL_TEXTURE_CUBE_MAP, hasCubeMaps},
    {GL_TEXTURE_RECTANGLE, hasRectangles},
};
constexpr Switch kFirstUnitTargets[] = {
    {GL_TEXTURE_3D, has3DTextures},
    {GL_TEXTURE_CUBE_MAP, hasCubeMaps},
    {GL_TEXTURE_RECTANGLE, hasRectangles},
};
constexpr Switch kTexGen[] = {
    {GL_TEXTURE_GEN_S, nullptr},
    {GL_TEXTURE_GEN_T, nullptr},
    {GL_TEXTURE_GEN_R, nullptr},
    {GL_TEXTURE_GEN_Q, nullptr},
};
// What stands between a replaced texel and the colour buffer.
constexpr Switch kFragmentSwitches[] = {
    {GL_CULL_FACE, nullptr},
    {GL_POLYGON_STIPPLE, nullptr},
    {GL_POLYGON_SMOOTH, nullptr},
    {GL_LIGHTING, nullptr},  // its separate specular colour is added after texturing
    {GL_COLOR_SUM, atLeast14},
    {GL_FOG, nullptr},
    {GL_ALPHA_TEST, nullptr},
    {GL_STENCIL_TEST, nullptr},
    {GL_COLOR_LOGIC_OP, nullptr},
    {GL_SAMPLE_ALPHA_TO_COVERAGE, atLeast13},
    {GL_SAMPLE_COVERAGE, atLeast13},
    {GL_RASTERIZER_DISCARD, atLeast30},
    {GL_FRAMEBUFFER_SRGB, atLeast30},
};

// Units and clip planes as many as the driver has, within the record's room.
GLint driverCount(GLenum pname, GLint most) {
    GLint count = 0;
    qv_glGetIntegerv(pname, &count);
    return count < 0 ? 0 : count > most ? most : count;
}

GLint clipPlaneMask(GLint count) {
    GLint mask = 0;
    for (GLint i = 0; i < count; ++i)
        if (qv_glIsEnabled(GL_CLIP_PLANE0 + static_cast<GLenum>(i))) mask |= 1 << i;
    return mask;
}

void setClipPlanes(GLint mask, bool on) {
    for (GLint i = 0; i < 31; ++i) {
        if (!(mask & (1 << i))) continue;
        const GLenum plane = GL_CLIP_PLANE0 + static_cast<GLenum>(i);
        on ? qv_glEnable(plane) : qv_glDisable(plane);
    }
}

// The other units' targets on or off, the first unit active again after.
void setOtherUnits(const SavedBackingState& s, bool on) {
    bool switched = false;
    for (GLint unit = 1; unit < s.values[kOtherUnitsRow][0]; ++unit) {
        if (!s.unitTargets[unit]) continue;
        qv_glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        setSwitches(kUnitTargets, s.unitTargets[unit], on);
        switched = true;
    }
    if (switched) qv_glActiveTexture(GL_TEXTURE0);
}

bool isIdentity(const GLfloat (&m)[16]) {
    for (int k = 0; k < 16; ++k)
        if (m[k] != (k % 5 == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

bool fillBothSides(const GLint* mode) { return mode[0] == GL_FILL && mode[1] == GL_FILL; }
bool allColoursWritten(const GLint* mask) { return mask[0] && mask[1] && mask[2] && mask[3]; }

constexpr int kNone = -1;

constexpr Row kRows[] = {
    {kActiveTextureRow, "active texture unit", Every, nullptr, {GL_TEXTURE0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_ACTIVE_TEXTURE, v); },
     [](const SavedBackingState& s, const StoreSettings&) {
         if (otherUnit(s.values[kActiveTextureRow][0])) qv_glActiveTexture(GL_TEXTURE0);
     }, 8,
     [](const SavedBackingState& s) {
         const GLint unit = s.values[kActiveTextureRow][0];
         if (otherUnit(unit)) qv_glActiveTexture(static_cast<GLenum>(unit));
     }, 5},
    {kTexture1DRow, "GL_TEXTURE_1D on", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_TEXTURE_1D, v); }, nullptr, kNone,
     [](const SavedBackingState& s) { restoreTarget(s, GL_TEXTURE_1D, kTexture1DRow, kBinding1DRow); }, 6},
    {kTexture2DRow, "GL_TEXTURE_2D on", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_TEXTURE_2D, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glEnable(GL_TEXTURE_2D); }, 9,
     [](const SavedBackingState& s) { restoreTarget(s, GL_TEXTURE_2D, kTexture2DRow, kBinding2DRow); }, 7},
    {kTexture3DRow, "GL_TEXTURE_3D on", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_TEXTURE_3D, v); }, nullptr, kNone,
     [](const SavedBackingState& s) { restoreTarget(s, GL_TEXTURE_3D, kTexture3DRow, kBinding3DRow); }, 8},
    {kBinding1DRow, "texture bound to GL_TEXTURE_1D", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_TEXTURE_BINDING_1D, v); }, nullptr, kNone, nullptr, kNone},
    {kBinding2DRow, "texture bound to GL_TEXTURE_2D", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_TEXTURE_BINDING_2D, v); },
     [](const SavedBackingState&, const StoreSettings& store) { qv_glBindTexture(GL_TEXTURE_2D, store.texture); }, 10,
     nullptr, kNone},
    {kBinding3DRow, "texture bound to GL_TEXTURE_3D", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_TEXTURE_BINDING_3D, v); }, nullptr, kNone, nullptr, kNone},
    {kScissorTestRow, "scissor test", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_SCISSOR_TEST, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glDisable(GL_SCISSOR_TEST); }, 4,
     [](const SavedBackingState& s) { enableIfOn(GL_SCISSOR_TEST, s.values[kScissorTestRow][0]); }, 2},
    {kDepthTestRow, "depth test", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_DEPTH_TEST, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glDisable(GL_DEPTH_TEST); }, 3,
     [](const SavedBackingState& s) { enableIfOn(GL_DEPTH_TEST, s.values[kDepthTestRow][0]); }, 1},
    {kViewportRow, "viewport", Every, nullptr, {0, 0, 0, 0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_VIEWPORT, v); },
     [](const SavedBackingState&, const StoreSettings& store) { qv_glViewport(0, 0, store.width, store.height); }, 6,
     [](const SavedBackingState& s) {
         const GLint* v = s.values[kViewportRow];
         qv_glViewport(v[0], v[1], v[2], v[3]);
     }, 0},
    {kBlendRow, "blending", Every, nullptr, {0},
     [](SavedBackingState&, GLint* v) { readInteger(GL_BLEND, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glDisable(GL_BLEND); }, 5,
     [](const SavedBackingState& s) { enableIfOn(GL_BLEND, s.values[kBlendRow][0]); }, 3},
    {kUnpackAlignmentRow, "unpack alignment", Every, nullptr, {4},
     [](SavedBackingState&, GLint* v) { readInteger(GL_UNPACK_ALIGNMENT, v); },
     [](const SavedBackingState&, const StoreSettings&) { qv_glPixelStorei(GL_UNPACK_ALIGNMENT, 4); }, 7,
     [](const SavedBackingState& s) { qv_glPixelStorei(GL_UNPACK_ALIGNMENT, s.values[kUnpackAlignmentRow][0]); }, 4},
    // Put back by the texture target rows, with each target that was on.
    {kTextureEnvModeRow, "texture environment mode", Every, nullptr, {GL_MODULATE},
     [](SavedBackingState&, GLint* v) { qv_glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, v); },
     [](const SavedBackingState&, const StoreSettings&) {
         qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
     }, 12, nullptr, kNone},
    {kMatrixModeRow, "matrix mode", Every, nullptr, {GL_MODELVIEW},
     [](SavedBackingState&, GLint* v) { readInteger(GL_MATRIX_MODE, v); }, nullptr, kNone,
     [](const SavedBackingState& s) { qv_glMatrixMode(static_cast<GLenum>(s.values[kMatrixModeRow][0])); }, 9},
    // Both buffers keep naming the store's afterwards.
    {kDrawBufferRow, "draw buffer", Every, nullptr, {0}, nullptr,
     [](const SavedBackingState&, const StoreSettings& store) { qv_glDrawBuffer(store.buffer); }, 1, nullptr, kNone},
    {kReadBufferRow, "read buffer", Every, nullptr, {0}, nullptr,
     [](const SavedBackingState&, const StoreSettings& store) { qv_glReadBuffer(store.buffer); }, 2, nullptr, kNone},
    // The store's own texture, so nothing to put back. Nearest: the quad maps
    // one texel to each pixel, where linear filtering gives the same colours
    // at several times the cost on a software rasterizer.
    {kTextureFiltersRow, "the store texture's filters and wrapping", Every, nullptr, {0}, nullptr,
     [](const SavedBackingState&, const StoreSettings&) {
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
         qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
     }, 11, nullptr, kNone},

    // Frame buffer 0 for the operation: the store's buffer is a window's.
    // The application's bindings come back last.
    {kFramebufferRow, "frame buffer bindings (draw, read)", Every, hasFramebuffers, {0, 0},
     [](SavedBackingState&, GLint* v) {
         readInteger(GL_DRAW_FRAMEBUFFER_BINDING, v);
         if (separateReadFramebuffer()) {
             readInteger(GL_READ_FRAMEBUFFER_BINDING, v + 1);
         } else {
             v[1] = v[0];
         }
     },
     [](const SavedBackingState& s, const StoreSettings&) {
         const GLint* v = s.values[kFramebufferRow];
         if (v[0] || v[1]) bindFramebuffer(GL_FRAMEBUFFER, 0);
     }, 0,
     [](const SavedBackingState& s) {
         const GLint* v = s.values[kFramebufferRow];
         if (v[0] == v[1]) {
             if (v[0]) bindFramebuffer(GL_FRAMEBUFFER, v[0]);
         } else {
             bindFramebuffer(GL_DRAW_FRAMEBUFFER, v[0]);
             bindFramebuffer(GL_READ_FRAMEBUFFER, v[1]);
         }
     }, 10},

    // What draw()'s fixed-function quad depends on beyond a copy. Each is
    // changed only where it differs from what the quad needs.
    {kProgramRow, "the current GLSL program", Draw, hasPrograms, {0},
     [](SavedBackingState&, GLint* v) {
         if (atLeast("2.0")) {
             readInteger(GL_CURRENT_PROGRAM, v);
         } else {
             v[0] = static_cast<GLint>(qv_glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
         }
     },
     [](const SavedBackingState& s, const StoreSettings&) {
         if (s.values[kProgramRow][0]) useProgram(0);
     }, 13,
     [](const SavedBackingState& s) {
         if (s.values[kProgramRow][0]) useProgram(s.values[kProgramRow][0]);
     }, 11},
    {kOtherUnitsRow, "texturing on the other units", Draw, [] { return extensionExists(kMultitexture); }, {0},
     [](SavedBackingState& s, GLint* v) {
         v[0] = driverCount(GL_MAX_TEXTURE_UNITS, kMaxTextureUnits);
         for (GLint unit = 1; unit < v[0]; ++unit) {
             qv_glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
             s.unitTargets[unit] = static_cast<unsigned char>(readSwitches(kUnitTargets));
         }
         if (v[0] > 1) qv_glActiveTexture(GL_TEXTURE0);
     },
     [](const SavedBackingState& s, const StoreSettings&) { setOtherUnits(s, false); }, 14,
     [](const SavedBackingState& s) { setOtherUnits(s, true); }, 12},
    {kFirstUnitTargetsRow, "3D, cube-map and rectangle textures on the first unit", Draw, nullptr, {0},
     [](SavedBackingState&, GLint* v) { v[0] = readSwitches(kFirstUnitTargets); },
     [](const SavedBackingState& s, const StoreSettings&) {
         setSwitches(kFirstUnitTargets, s.values[kFirstUnitTargetsRow][0], false);
     }, 15,
     [](const SavedBackingState& s) { setSwitches(kFirstUnitTargets, s.values[kFirstUnitTargetsRow][0], true); }, 13},
    {kTexGenRow, "texture-coordinate generation on the first unit", Draw, nullptr, {0},
     [](SavedBackingState&, GLint* v) { v[0] = readSwitches(kTexGen); },
     [](const SavedBackingState& s, const StoreSettings&) { setSwitches(kTexGen, s.values[kTexGenRow][0], false); }, 16,
     [](const SavedBackingState& s) { setSwitches(kTexGen, s.values[kTexGenRow][0], true); }, 14},
    // The matrix mode comes back with the matrix-mode row.
    {kTextureMatrixRow, "the first unit's texture matrix (other than identity)", Draw, nullptr, {0},
     [](SavedBackingState& s, GLint* v) {
         for (int k = 0; k < 16; ++k) s.textureMatrix[k] = k % 5 == 0 ? 1.0f : 0.0f;
         qv_glGetFloatv(GL_TEXTURE_MATRIX, s.textureMatrix);
         v[0] = !isIdentity(s.textureMatrix);
     },
     [](const SavedBackingState& s, const StoreSettings&) {
         if (!s.values[kTextureMatrixRow][0]) return;
         qv_glMatrixMode(GL_TEXTURE);
         qv_glLoadIdentity();
     }, 17,
     [](const SavedBackingState& s) {
         if (!s.values[kTextureMatrixRow][0]) return;
         qv_glMatrixMode(GL_TEXTURE);
         qv_glLoadMatrixf(s.textureMatrix);
     }, 15},
    {kSwitchesRow, "culling, stipple, smoothing, lighting, fog, alpha, stencil, logic op, coverage", Draw, nullptr, {0},
     [](SavedBackingState&, GLint* v) { v[0] = readSwitches(kFragmentSwitches); },
     [](const SavedBackingState& s, const StoreSettings&) {
         setSwitches(kFragmentSwitches, s.values[kSwitchesRow][0], false);
     }, 18,
     [](const SavedBackingState& s) { setSwitches(kFragmentSwitches, s.values[kSwitchesRow][0], true); }, 16},
    {kClipPlanesRow, "clip planes", Draw, nullptr, {0},
     [](SavedBackingState&, GLint* v) { v[0] = clipPlaneMask(driverCount(GL_MAX_CLIP_PLANES, 31)); },
     [](const SavedBackingState& s, const StoreSettings&) { setClipPlanes(s.values[kClipPlanesRow][0], false); }, 19,
     [](const SavedBackingState& s) { setClipPlanes(s.values[kClipPlanesRow][0], true); }, 17},
    {kPolygonModeRow, "polygon mode (front, back)", Draw, nullptr, {GL_FILL, GL_FILL},
     [](SavedBackingState&, GLint* v) { readInteger(GL_POLYGON_MODE, v); },
     [](const SavedBackingState& s, const StoreSettings&) {
         if (!fillBothSides(s.values[kPolygonModeRow])) qv_glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
     }, 20,
     [](const SavedBackingState& s) {
         const GLint* v = s.values[kPolygonModeRow];
         if (fillBothSides(v)) return;
         qv_glPolygonMode(GL_FRONT, static_cast<GLenum>(v[0]));
         qv_glPolygonMode(GL_BACK, static_cast<GLenum>(v[1]));
     }, 18},
    {kColourMaskRow, "colour write mask", Draw, nullptr, {1, 1, 1, 1},
     [](SavedBackingState&, GLint* v) {
         GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
         qv_glGetBooleanv(GL_COLOR_WRITEMASK, mask);
         for (int k = 0; k < 4; ++k) v[k] = mask[k];
     },
     [](const SavedBackingState& s, const StoreSettings&) {
         if (!allColoursWritten(s.values[kColourMaskRow])) qv_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
     }, 21,
     [](const SavedBackingState& s) {
         const GLint* v = s.values[kColourMaskRow];
         if (allColoursWritten(v)) return;
         qv_glColorMask(static_cast<GLboolean>(v[0]), static_cast<GLboolean>(v[1]), static_cast<GLboolean>(v[2]),
                        static_cast<GLboolean>(v[3]));
     }, 19},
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

void captureBracket(BracketScope scope, const StoreSettings& store) {
    SavedBackingState& saved = savedState;
    for (const Row& row : kRows) {
        if (row.scope != scope) continue;
        // Each row starts from GL's initial value, so a query the context
        // refuses does not hand on another operation's.
        for (int k = 0; k < 4; ++k) saved.values[row.id][k] = row.initial[k];
        saved.applied[row.id] = row.applies == nullptr || row.applies();
        if (saved.applied[row.id] && row.read) row.read(saved, saved.values[row.id]);
    }
    for (int r = 0; r < kSetOrder.count; ++r) {
        const Row& row = kRows[kSetOrder.rows[r]];
        if (row.scope == scope && saved.applied[row.id]) row.set(saved, store);
    }
}

void restoreBracket(BracketScope scope) {
    const SavedBackingState& saved = savedState;
    for (int r = 0; r < kRestoreOrder.count; ++r) {
        const Row& row = kRows[kRestoreOrder.rows[r]];
        if (row.scope == scope && saved.applied[row.id]) row.restore(saved);
    }
}

bool contextHasFixedFunction() {
    if (!atLeast("3.0")) return true;
    GLint flags = 0;
    qv_glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) return false;
    if (!atLeast("3.2")) return true;
    GLint profile = 0;
    qv_glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_CORE_PROFILE_BIT) == 0;
}

ScissorBox& backingScissorBox() { return scissorBox; }

}  // namespace qvGL::detail
