#include <qvGL/state/BasicStateCapsule.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/BasicStateTable.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/TextureUnits.h>

namespace qvGL {
namespace {

using detail::FieldRow;
using detail::FieldType;
using detail::kBasicRows;
using detail::kUnitBlockRows;
using detail::Restore;
using detail::Rule;
using TextureUnit = BasicStateStruct::TextureUnit;

std::size_t valueSize(FieldType type) { return type == FieldType::kBool ? 1 : 4; }

unsigned char* fieldOf(void* owner, const FieldRow& row) {
    return static_cast<unsigned char*>(owner) + row.offset;
}

template <class T>
T* as(unsigned char* field) {
    return reinterpret_cast<T*>(field);
}

void query(GLenum state, FieldType type, unsigned char* values) {
    switch (type) {
    case FieldType::kBool: StateUtility::getGLBooleanStateVariable(state, values); break;
    case FieldType::kInt: StateUtility::getGLIntStateVariable(state, as<int>(values)); break;
    case FieldType::kFloat: StateUtility::getGLFloatStateVariable(state, as<float>(values)); break;
    }
}

void readRow(const FieldRow& row, unsigned char* field) {
    if (row.rule == Rule::kQueryPerElement || row.rule == Rule::kLightEnables) {
        for (int k = 0; k < row.count; ++k) query(row.state + k, row.type, field + k * valueSize(row.type));
    } else if (row.queryCount > row.count) {
        // glGet writes queryCount values; what lies beyond the record's
        // count (the v parts of a two-dimensional grid) is dropped.
        alignas(float) unsigned char scratch[16 * sizeof(float)] = {};
        std::memcpy(scratch, field, row.count * valueSize(row.type));  // a failed query leaves the field
        query(row.state, row.type, scratch);
        std::memcpy(field, scratch, row.count * valueSize(row.type));
    } else {
        query(row.state, row.type, field);
    }
}

void readUnit(TextureUnit& unit) {
    for (const FieldRow& row : kUnitBlockRows) readRow(row, fieldOf(&unit, row));
}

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

// Units 1 to 3 first, then unit 0 from the unit active after them; the
// client active unit is put back as it was found.
template <class Visit>
void onEachUnitBlock(BasicStateStruct& record, Visit&& visit) {
    bool multitexture = extensionExists(kMultitexture);
    GLint client = multitexture ? clientActiveUnit() : GL_TEXTURE0;
    detail::forEachRecordedUnit(selectUnit, [&](int n) { visit(record.textureUnit[n]); });
    if (multitexture) qv_glClientActiveTexture(static_cast<GLenum>(client));
}

void readUnits(BasicStateStruct& record) { onEachUnitBlock(record, readUnit); }

// Calls visit(row, unit, element, offset) for every value of a record in
// record order; unit is -1 outside the unit blocks, offset is from the
// start of the record.
template <class Visit>
void forEachValue(Visit&& visit) {
    for (const FieldRow& row : kBasicRows) {
        if (row.rule == Rule::kUnitBlock) {
            int unit = static_cast<int>(row.state - GL_TEXTURE0);
            for (const FieldRow& field : kUnitBlockRows) {
                for (int k = 0; k < field.count; ++k) {
                    visit(field, unit, k, row.offset + field.offset + k * valueSize(field.type));
                }
            }
        } else {
            for (int k = 0; k < row.count; ++k) visit(row, -1, k, row.offset + k * valueSize(row.type));
        }
    }
}

enum class LabelUse { kPrinting, kComparing };

void formatLabel(char* out, std::size_t size, const FieldRow& row, int unit, int element, LabelUse use) {
    char prefix[24] = "";
    if (unit >= 0) std::snprintf(prefix, sizeof prefix, "GL_TEXTURE%d", unit);
    if (row.rule == Rule::kLightEnables) {
        std::snprintf(out, size, "%s%d", row.label, element);
    } else if (row.rule == Rule::kFaceLabels && use == LabelUse::kPrinting) {
        std::snprintf(out, size, "%s: %s", element == 0 ? "GL_FRONT" : "GL_BACK", row.label);
    } else if (row.count > 1) {
        std::snprintf(out, size, "%s%s[%d]", prefix, row.label, element);
    } else {
        std::snprintf(out, size, "%s%s", prefix, row.label);
    }
}

int intAt(const unsigned char* value, FieldType type) {
    if (type == FieldType::kBool) return *value;
    int v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

float floatAt(const unsigned char* value) {
    float v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

void printValue(const FieldRow& row, int unit, int element, const unsigned char* value) {
    char label[64];
    formatLabel(label, sizeof label, row, unit, element, LabelUse::kPrinting);
    bool colon = row.rule != Rule::kPrintedWithoutColon;
    if (row.type == FieldType::kFloat) {
        std::fprintf(stderr, colon ? "%s: %f\n" : "%s %f\n", label, double(floatAt(value)));
    } else {
        std::fprintf(stderr, colon ? "%s: %d\n" : "%s %d\n", label, intAt(value, row.type));
    }
}

void compareValue(const FieldRow& row, int unit, int element, const unsigned char* stored,
                  const unsigned char* current) {
    bool isFloat = row.type == FieldType::kFloat;
    bool differ = isFloat ? floatAt(stored) != floatAt(current) : intAt(stored, row.type) != intAt(current, row.type);
    if (!differ) return;
    char label[64];
    formatLabel(label, sizeof label, row, unit, element, LabelUse::kComparing);
    const char* line;
    if (row.rule == Rule::kLightEnables) {
        line = "%s Enabled Differs: Stored: %d vs Current State %d\n";
    } else if (row.rule == Rule::kColonAfterCurrentState) {
        line = isFloat ? "%s Differs: Stored: %f vs Current State: %f\n"
                       : "%s Differs: Stored: %d vs Current State: %d\n";
    } else {
        line = isFloat ? "%s Differs: Stored: %f vs Current State %f\n"
                       : "%s Differs: Stored: %d vs Current State %d\n";
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (isFloat) {
        std::fprintf(stderr, line, label, double(floatAt(stored)), double(floatAt(current)));
    } else {
        std::fprintf(stderr, line, label, intAt(stored, row.type), intAt(current, row.type));
    }
#pragma GCC diagnostic pop
}

using WindowPos3f = void (*)(GLfloat, GLfloat, GLfloat);

bool extensionNamed(const std::string& names, const char* name) {
    std::size_t length = std::strlen(name);
    for (std::size_t at = names.find(name); at != std::string::npos; at = names.find(name, at + 1)) {
        bool starts = at == 0 || names[at - 1] == ' ';
        bool ends = at + length == names.size() || names[at + length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// glWindowPos sets the raster position in window coordinates, as it was
// read; glRasterPos4f would transform them once more as object coordinates.
// Before OpenGL 1.4 it comes from GL_ARB_window_pos or GL_MESA_window_pos
// where the context has one; null where it has neither.
WindowPos3f windowPos() {
    static const int version14 = detail::versionCodeOf("1.4");
    static const int core = detail::slotIndex("glWindowPos3f");
    static const int arb = detail::slotIndex("glWindowPos3fARB");
    static const int mesa = detail::slotIndex("glWindowPos3fMESA");
    int version = detail::getGLVersionCode();
    if (version >= version14) return core >= 0 && detail::slotFilled(core) ? qv_glWindowPos3f : nullptr;
    const std::string names = detail::contextExtensions(version);
    if (arb >= 0 && detail::slotFilled(arb) && extensionNamed(names, "GL_ARB_window_pos")) return qv_glWindowPos3fARB;
    if (mesa >= 0 && detail::slotFilled(mesa) && extensionNamed(names, "GL_MESA_window_pos")) {
        return qv_glWindowPos3fMESA;
    }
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
    const unsigned char* b = field;
    const int* i = as<int>(field);
    float* f = as<float>(field);
    const BasicStateStruct& s = record;
    switch (row.restore) {
    case Restore::kNotRestored:
    case Restore::kWithFirstField: break;
    case Restore::kEnable:
        for (int k = 0; k < row.count; ++k) StateUtility::stateEnableDisable(row.state + k, b[k]);
        break;
    case Restore::kClientState:
        if (b[0]) {
            qv_glEnableClientState(row.state);
        } else {
            qv_glDisableClientState(row.state);
        }
        break;
    case Restore::kPixelTransferf:
        qv_glPixelTransferf(row.state, row.type == FieldType::kBool ? (b[0] ? 1.0f : 0.0f) : f[0]);
        break;
    case Restore::kPixelTransferi: qv_glPixelTransferi(row.state, i[0]); break;
    case Restore::kPixelStorei:
        qv_glPixelStorei(row.state, row.type == FieldType::kBool ? (b[0] ? 1 : 0) : i[0]);
        break;
    case Restore::kHint: qv_glHint(row.state, static_cast<GLenum>(i[0])); break;
    case Restore::kFogf: qv_glFogf(row.state, f[0]); break;
    case Restore::kFogi: qv_glFogi(row.state, i[0]); break;
    case Restore::kFogfv: qv_glFogfv(row.state, f); break;
    case Restore::kLightModelfv: qv_glLightModelfv(row.state, f); break;
    case Restore::kLightModeli: qv_glLightModeli(row.state, b[0] ? 1 : 0); break;
    case Restore::kCullFace: qv_glCullFace(static_cast<GLenum>(i[0])); break;
    case Restore::kDepthFunc: qv_glDepthFunc(static_cast<GLenum>(i[0])); break;
    case Restore::kDrawBuffer: qv_glDrawBuffer(static_cast<GLenum>(i[0])); break;
    case Restore::kFrontFace: qv_glFrontFace(static_cast<GLenum>(i[0])); break;
    case Restore::kIndexi: qv_glIndexi(i[0]); break;
    case Restore::kIndexMask: qv_glIndexMask(static_cast<GLuint>(i[0])); break;
    case Restore::kListBase: qv_glListBase(static_cast<GLuint>(i[0])); break;
    case Restore::kLogicOp: qv_glLogicOp(static_cast<GLenum>(i[0])); break;
    case Restore::kMatrixMode: qv_glMatrixMode(static_cast<GLenum>(i[0])); break;
    case Restore::kReadBuffer: qv_glReadBuffer(static_cast<GLenum>(i[0])); break;
    case Restore::kRenderMode: qv_glRenderMode(static_cast<GLenum>(i[0])); break;
    case Restore::kShadeModel: qv_glShadeModel(static_cast<GLenum>(i[0])); break;
    case Restore::kClearStencil: qv_glClearStencil(i[0]); break;
    case Restore::kStencilMask: qv_glStencilMask(static_cast<GLuint>(i[0])); break;
    case Restore::kClearIndex: qv_glClearIndex(f[0]); break;
    case Restore::kLineWidth: qv_glLineWidth(f[0]); break;
    case Restore::kPointSize: qv_glPointSize(f[0]); break;
    case Restore::kClearDepth: qv_glClearDepth(double(f[0])); break;
    case Restore::kDepthMask: qv_glDepthMask(b[0] ? GL_TRUE : GL_FALSE); break;
    case Restore::kClearAccum: qv_glClearAccum(f[0], f[1], f[2], f[3]); break;
    case Restore::kClearColor: qv_glClearColor(f[0], f[1], f[2], f[3]); break;
    case Restore::kColor4f: qv_glColor4f(f[0], f[1], f[2], f[3]); break;
    case Restore::kNormal3f: qv_glNormal3f(f[0], f[1], f[2]); break;
    case Restore::kColorMask:
        qv_glColorMask(b[0] ? GL_TRUE : GL_FALSE, b[1] ? GL_TRUE : GL_FALSE, b[2] ? GL_TRUE : GL_FALSE,
                       b[3] ? GL_TRUE : GL_FALSE);
        break;
    case Restore::kScissor: qv_glScissor(i[0], i[1], i[2], i[3]); break;
    case Restore::kViewport: qv_glViewport(i[0], i[1], i[2], i[3]); break;
    case Restore::kDepthRange: qv_glDepthRange(double(f[0]), double(f[1])); break;
    case Restore::kPolygonMode:
        qv_glPolygonMode(GL_FRONT, static_cast<GLenum>(i[0]));
        qv_glPolygonMode(GL_BACK, static_cast<GLenum>(i[1]));
        break;
    case Restore::kRasterPosition: restoreRasterPosition(f, s); break;
    case Restore::kAlphaFunc: qv_glAlphaFunc(static_cast<GLenum>(s.alphaTestFunc), s.alphaTestRef); break;
    case Restore::kBlendFunc:
        qv_glBlendFunc(static_cast<GLenum>(s.blendSrc), static_cast<GLenum>(s.blendDst));
        break;
    case Restore::kColorMaterial:
        qv_glColorMaterial(static_cast<GLenum>(s.colorMaterialFace), static_cast<GLenum>(s.colorMaterialParameter));
        break;
    case Restore::kLineStipple:
        qv_glLineStipple(s.lineStippleRepeat, static_cast<GLushort>(s.lineStipplePattern & 0xFFFF));
        break;
    case Restore::kPolygonOffset: qv_glPolygonOffset(s.polygonOffsetFactor, s.polygonOffsetUnits); break;
    case Restore::kStencilOp:
        qv_glStencilOp(static_cast<GLenum>(s.stencilFail), static_cast<GLenum>(s.stencilPassDepthFail),
                       static_cast<GLenum>(s.stencilPassDepthPass));
        break;
    case Restore::kStencilFunc:
        qv_glStencilFunc(static_cast<GLenum>(s.stencilFunc), s.stencilRef, static_cast<GLuint>(s.stencilValueMask));
        break;
    case Restore::kPixelZoom: qv_glPixelZoom(s.zoomX, s.zoomY); break;
    case Restore::kModelviewMatrix: StateUtility::loadMatrix(GL_MODELVIEW, f, s.matrixMode); break;
    case Restore::kProjectionMatrix: StateUtility::loadMatrix(GL_PROJECTION, f, s.matrixMode); break;
    case Restore::kTextureMatrix: StateUtility::loadMatrix(GL_TEXTURE, f, s.matrixMode); break;
    case Restore::kBindTexture1D:
        if (unit->texture1D) bindIfStillTexture(GL_TEXTURE_1D, static_cast<GLuint>(i[0]), s, *unit);
        break;
    case Restore::kBindTexture2D:
        if (unit->texture2D) bindIfStillTexture(GL_TEXTURE_2D, static_cast<GLuint>(i[0]), s, *unit);
        break;
    case Restore::kUnitBlocks: resetUnits(record); break;
    }
}

void resetUnit(BasicStateStruct& record, TextureUnit& unit) {
    for (const FieldRow& row : kUnitBlockRows) restoreRow(row, record, &unit);
}

void resetUnits(BasicStateStruct& record) {
    onEachUnitBlock(record, [&](TextureUnit& unit) { resetUnit(record, unit); });
}

}  // namespace

void BasicStateCapsule::copyBasicStateToStruct(BasicStateStruct* record) {
    qv_glFinish();
    for (const FieldRow& row : kBasicRows) {
        if (row.rule != Rule::kUnitBlock) {
            readRow(row, fieldOf(record, row));
        } else if (row.state == GL_TEXTURE0) {
            readUnits(*record);  // all four blocks at the place of the first
        }
    }
    qv_glFlush();
    qv_glFinish();
}

void BasicStateCapsule::printBasicState(BasicStateStruct* record) {
    if (!detail::gateOpen("qvGL::BasicStateCapsule::printBasicState()")) return;
    const auto* base = reinterpret_cast<const unsigned char*>(record);
    forEachValue([&](const FieldRow& row, int unit, int element, std::size_t offset) {
        printValue(row, unit, element, base + offset);
    });
}

void BasicStateCapsule::captureBasicState() {
    if (!detail::fixedFunctionContext("qvGL::BasicStateCapsule::captureBasicState()")) return;
    qv_glPushAttrib(detail::kAllAttribBits);
    copyBasicStateToStruct(&stored);
    qv_glPopAttrib();
}

void BasicStateCapsule::compareToBasicState() {
    if (!detail::gateOpen("qvGL::BasicStateCapsule::compareToBasicState()")) return;
    qv_glPushAttrib(detail::kAllAttribBits);
    copyBasicStateToStruct(&current);
    std::fprintf(stderr, "Starting Standard OpenGL1.1 glGet() Comparisons:\n");
    const auto* s = reinterpret_cast<const unsigned char*>(&stored);
    const auto* c = reinterpret_cast<const unsigned char*>(&current);
    forEachValue([&](const FieldRow& row, int unit, int element, std::size_t offset) {
        compareValue(row, unit, element, s + offset, c + offset);
    });
    qv_glFinish();
    qv_glPopAttrib();
    std::fprintf(stderr, "Finished Standard OpenGL1.1 glGet() Comparisons.\n");
}

void BasicStateCapsule::printCapturedBasicState() {
    if (!detail::gateOpen("qvGL::BasicStateCapsule::printCapturedBasicState()")) return;
    printBasicState(&stored);
}

void BasicStateCapsule::printCurrentBasicState() {
    if (!detail::fixedFunctionContext("qvGL::BasicStateCapsule::printCurrentBasicState()")) return;
    copyBasicStateToStruct(&current);
    printBasicState(&current);
}

void BasicStateCapsule::resetBasicState() {
    if (!detail::gateOpen("qvGL::BasicStateCapsule::resetBasicState()")) return;
    for (const FieldRow& row : kBasicRows) {
        if (waitsForLaterRow(row)) continue;
        restoreRow(row, stored, nullptr);
        for (const FieldRow* later : detail::kDeferredRows) {
            if (later->restoreAfter == row.state && waitsForLaterRow(*later)) restoreRow(*later, stored, nullptr);
        }
    }
}

}  // namespace qvGL
