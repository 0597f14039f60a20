// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/BasicStateRestore.h>

#include <cstdio>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/ContextPromises.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>
#include <qvGL/state/detail/BasicStateTable.h>
#include <qvGL/state/detail/TextureUnits.h>

namespace qvGL::detail {
namespace {

using TextureUnit = BasicStateStruct::TextureUnit;

// Texture coordinate arrays follow the client active unit, which
// glActiveTexture does not move, so both are selected together.
void selectUnit(GLenum unit) {
    qv_glActiveTexture(unit);
    qv_glClientActiveTexture(unit);
}

GLint clientActiveUnit() {
    GLint unit = GL_TEXTURE0;
    StateUtility::getGLIntStateVariable(GL_CLIENT_ACTIVE_TEXTURE, &unit);
    return unit;
}

using WindowPos3f = void (*)(GLfloat, GLfloat, GLfloat);

// glWindowPos sets the raster position in window coordinates, as it was
// read; glRasterPos4f would transform them once more as object coordinates.
// It comes from OpenGL 1.4, else from GL_ARB_window_pos or GL_MESA_window_pos,
// whichever the context promises and the slot holds; null where none is.
WindowPos3f windowPos() {
    static const int core = slotIndex("glWindowPos3f");
    static const int arb = slotIndex("glWindowPos3fARB");
    static const int mesa = slotIndex("glWindowPos3fMESA");
    auto usable = [](int slot) { return slotPromised(slot) && slotFilled(slot); };
    if (usable(core)) return qv_glWindowPos3f;
    if (usable(arb)) return qv_glWindowPos3fARB;
    if (usable(mesa)) return qv_glWindowPos3fMESA;
    return nullptr;
}

// Without glWindowPos the window position is reached through glRasterPos4f
// with identity matrices: window x = x0 + (x + 1) w / 2 over the stored
// viewport, z = n + (z + 1) (f - n) / 2 over the stored depth range (current
// here: restored just before), inverted; w becomes 1. The viewport row comes later and
// sets the same viewport again; the matrices and the matrix mode are put back.
void rasterPosThroughIdentity(const float* position, const BasicStateStruct& record) {
    const int* viewport = record.viewport;
    auto toNormalized = [](float window, float origin, float size) {
        return size != 0.0f ? 2.0f * (window - origin) / size - 1.0f : 0.0f;
    };
    float x = toNormalized(position[0], float(viewport[0]), float(viewport[2]));
    float y = toNormalized(position[1], float(viewport[1]), float(viewport[3]));
    float z = toNormalized(position[2], record.depthRange[0], record.depthRange[1] - record.depthRange[0]);
    GLint mode = GL_MODELVIEW;
    GLfloat modelview[16];
    GLfloat projection[16];
    qv_glGetIntegerv(GL_MATRIX_MODE, &mode);
    qv_glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    qv_glGetFloatv(GL_PROJECTION_MATRIX, projection);
    qv_glMatrixMode(GL_PROJECTION);
    qv_glLoadIdentity();
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();
    qv_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    qv_glRasterPos4f(x, y, z, 1.0f);  // w 1, as glWindowPos gives it
    qv_glLoadMatrixf(modelview);
    qv_glMatrixMode(GL_PROJECTION);
    qv_glLoadMatrixf(projection);
    qv_glMatrixMode(static_cast<GLenum>(mode));
}

void restoreRasterPosition(const float* position, const BasicStateStruct& record) {
    WindowPos3f windowPos3f = windowPos();
    if (!windowPos3f) {
        rasterPosThroughIdentity(position, record);
        return;
    }
    // The window z was mapped through the depth range, which glWindowPos
    // applies again; the stored range is current here (restored just before).
    float zNear = record.depthRange[0];
    float zFar = record.depthRange[1];
    float z = zFar != zNear ? (position[2] - zNear) / (zFar - zNear) : 0.0f;
    windowPos3f(position[0], position[1], z);
}

// A row with restoreAfter set is put back after the row of that state: the
// raster position goes through the depth range either way.
bool waitsForLaterRow(const FieldRow& row) { return row.restoreAfter != 0; }

// A recorded binding is put back only while its name is still a texture: a
// bind would make a deleted name a texture again. Name 0 is the default one.
void bindIfStillTexture(GLenum target, GLuint name, const BasicStateStruct& record, const TextureUnit& unit) {
    if (name != 0 && !qv_glIsTexture(name)) {
        int n = static_cast<int>(&unit - record.textureUnit);
        std::fprintf(stderr,
                     "qvGL::BasicStateCapsule::resetBasicState(): texture %u of GL_TEXTURE%d's %s target is no "
                     "longer a texture and is not bound\n",
                     name, n, target == GL_TEXTURE_1D ? "GL_TEXTURE_1D" : "GL_TEXTURE_2D");
        return;
    }
    qv_glBindTexture(target, name);
}

void resetUnits(BasicStateStruct& record);

// One row's restore call with the stored values; unit is the block a unit
// row belongs to, null for the others.
void restoreRow(const FieldRow& row, BasicStateStruct& record, TextureUnit* unit) {
    unsigned char* field = fieldOf(unit ? static_cast<void*>(unit) : static_cast<void*>(&record), row);
    // The row's values as its type stores them: flags one byte each.
    const unsigned char* flags = field;
    const int* ints = reinterpret_cast<const int*>(field);
    float* floats = reinterpret_cast<float*>(field);
    switch (row.restore) {
    case Restore::kNotRestored:
    case Restore::kWithFirstField: break;
    case Restore::kEnable:
        for (int k = 0; k < row.count; ++k) StateUtility::stateEnableDisable(row.state + k, flags[k]);
        break;
    case Restore::kClientState:
        if (flags[0]) {
            qv_glEnableClientState(row.state);
        } else {
            qv_glDisableClientState(row.state);
        }
        break;
    case Restore::kPixelTransferf:
        qv_glPixelTransferf(row.state, row.type == FieldType::kBool ? (flags[0] ? 1.0f : 0.0f) : floats[0]);
        break;
    case Restore::kPixelTransferi: qv_glPixelTransferi(row.state, ints[0]); break;
    case Restore::kPixelStorei:
        qv_glPixelStorei(row.state, row.type == FieldType::kBool ? (flags[0] ? 1 : 0) : ints[0]);
        break;
    case Restore::kHint: qv_glHint(row.state, static_cast<GLenum>(ints[0])); break;
    case Restore::kFogf: qv_glFogf(row.state, floats[0]); break;
    case Restore::kFogi: qv_glFogi(row.state, ints[0]); break;
    case Restore::kFogfv: qv_glFogfv(row.state, floats); break;
    case Restore::kLightModelfv: qv_glLightModelfv(row.state, floats); break;
    case Restore::kLightModeli: qv_glLightModeli(row.state, flags[0] ? 1 : 0); break;
    case Restore::kCullFace: qv_glCullFace(static_cast<GLenum>(ints[0])); break;
    case Restore::kDepthFunc: qv_glDepthFunc(static_cast<GLenum>(ints[0])); break;
    case Restore::kDrawBuffer: qv_glDrawBuffer(static_cast<GLenum>(ints[0])); break;
    case Restore::kFrontFace: qv_glFrontFace(static_cast<GLenum>(ints[0])); break;
    case Restore::kIndexi: qv_glIndexi(ints[0]); break;
    case Restore::kIndexMask: qv_glIndexMask(static_cast<GLuint>(ints[0])); break;
    case Restore::kListBase: qv_glListBase(static_cast<GLuint>(ints[0])); break;
    case Restore::kLogicOp: qv_glLogicOp(static_cast<GLenum>(ints[0])); break;
    case Restore::kMatrixMode: qv_glMatrixMode(static_cast<GLenum>(ints[0])); break;
    case Restore::kReadBuffer: qv_glReadBuffer(static_cast<GLenum>(ints[0])); break;
    case Restore::kRenderMode: qv_glRenderMode(static_cast<GLenum>(ints[0])); break;
    case Restore::kShadeModel: qv_glShadeModel(static_cast<GLenum>(ints[0])); break;
    case Restore::kClearStencil: qv_glClearStencil(ints[0]); break;
    case Restore::kStencilMask: qv_glStencilMask(static_cast<GLuint>(ints[0])); break;
    case Restore::kClearIndex: qv_glClearIndex(floats[0]); break;
    case Restore::kLineWidth: qv_glLineWidth(floats[0]); break;
    case Restore::kPointSize: qv_glPointSize(floats[0]); break;
    case Restore::kClearDepth: qv_glClearDepth(double(floats[0])); break;
    case Restore::kDepthMask: qv_glDepthMask(flags[0] ? GL_TRUE : GL_FALSE); break;
    case Restore::kClearAccum: qv_glClearAccum(floats[0], floats[1], floats[2], floats[3]); break;
    case Restore::kClearColor: qv_glClearColor(floats[0], floats[1], floats[2], floats[3]); break;
    case Restore::kColor4f: qv_glColor4f(floats[0], floats[1], floats[2], floats[3]); break;
    case Restore::kNormal3f: qv_glNormal3f(floats[0], floats[1], floats[2]); break;
    case Restore::kColorMask:
        qv_glColorMask(flags[0] ? GL_TRUE : GL_FALSE, flags[1] ? GL_TRUE : GL_FALSE, flags[2] ? GL_TRUE : GL_FALSE,
                       flags[3] ? GL_TRUE : GL_FALSE);
        break;
    case Restore::kScissor: qv_glScissor(ints[0], ints[1], ints[2], ints[3]); break;
    case Restore::kViewport: qv_glViewport(ints[0], ints[1], ints[2], ints[3]); break;
    case Restore::kDepthRange: qv_glDepthRange(double(floats[0]), double(floats[1])); break;
    case Restore::kPolygonMode:
        qv_glPolygonMode(GL_FRONT, static_cast<GLenum>(ints[0]));
        qv_glPolygonMode(GL_BACK, static_cast<GLenum>(ints[1]));
        break;
    case Restore::kRasterPosition: restoreRasterPosition(floats, record); break;
    case Restore::kAlphaFunc: qv_glAlphaFunc(static_cast<GLenum>(record.alphaTestFunc), record.alphaTestRef); break;
    case Restore::kBlendFunc:
        qv_glBlendFunc(static_cast<GLenum>(record.blendSrc), static_cast<GLenum>(record.blendDst));
        break;
    case Restore::kColorMaterial:
        qv_glColorMaterial(static_cast<GLenum>(record.colorMaterialFace), static_cast<GLenum>(record.colorMaterialParameter));
        break;
    case Restore::kLineStipple:
        qv_glLineStipple(record.lineStippleRepeat, static_cast<GLushort>(record.lineStipplePattern & 0xFFFF));
        break;
    case Restore::kPolygonOffset: qv_glPolygonOffset(record.polygonOffsetFactor, record.polygonOffsetUnits); break;
    case Restore::kStencilOp:
        qv_glStencilOp(static_cast<GLenum>(record.stencilFail), static_cast<GLenum>(record.stencilPassDepthFail),
                       static_cast<GLenum>(record.stencilPassDepthPass));
        break;
    case Restore::kStencilFunc:
        qv_glStencilFunc(static_cast<GLenum>(record.stencilFunc), record.stencilRef, static_cast<GLuint>(record.stencilValueMask));
        break;
    case Restore::kPixelZoom: qv_glPixelZoom(record.zoomX, record.zoomY); break;
    case Restore::kModelviewMatrix: StateUtility::loadMatrix(GL_MODELVIEW, floats, record.matrixMode); break;
    case Restore::kProjectionMatrix: StateUtility::loadMatrix(GL_PROJECTION, floats, record.matrixMode); break;
    case Restore::kTextureMatrix: StateUtility::loadMatrix(GL_TEXTURE, floats, record.matrixMode); break;
    case Restore::kBindTexture1D:
        if (unit->texture1D) bindIfStillTexture(GL_TEXTURE_1D, static_cast<GLuint>(ints[0]), record, *unit);
        break;
    case Restore::kBindTexture2D:
        if (unit->texture2D) bindIfStillTexture(GL_TEXTURE_2D, static_cast<GLuint>(ints[0]), record, *unit);
        break;
    case Restore::kUnitBlocks: resetUnits(record); break;
    }
}

void resetUnit(BasicStateStruct& record, TextureUnit& unit) {
    for (const FieldRow& row : kUnitBlockRows) restoreRow(row, record, &unit);
}

void resetUnits(BasicStateStruct& record) { forEachUnitBlock(record, resetUnit); }

}  // namespace

void forEachUnitBlock(BasicStateStruct& record, void (*visit)(BasicStateStruct& record, TextureUnit& unit)) {
    bool multitexture = extensionExists(kMultitexture);
    GLint client = multitexture ? clientActiveUnit() : GL_TEXTURE0;
    forEachRecordedUnit(selectUnit, [&](int n) { visit(record, record.textureUnit[n]); });
    if (multitexture) qv_glClientActiveTexture(static_cast<GLenum>(client));
}

void restoreBasicState(BasicStateStruct& record) {
    for (const FieldRow& row : kBasicRows) {
        if (waitsForLaterRow(row)) continue;
        restoreRow(row, record, nullptr);
        for (const FieldRow* later : kDeferredRows) {
            if (later->restoreAfter == row.state && waitsForLaterRow(*later)) restoreRow(*later, record, nullptr);
        }
    }
}

}  // namespace qvGL::detail
