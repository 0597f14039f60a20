#include <qvGL/state/BasicStateCapsule.h>

#include <cstdio>
#include <cstring>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/BasicStateRestore.h>
#include <qvGL/state/detail/BasicStateTable.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/CapsuleReading.h>

namespace qvGL {
namespace {

using detail::FieldRow;
using detail::FieldType;
using detail::fieldOf;
using detail::kBasicRows;
using detail::kUnitBlockRows;
using detail::Rule;
using detail::valueSize;
using TextureUnit = BasicStateStruct::TextureUnit;

void query(GLenum state, FieldType type, unsigned char* values) {
    switch (type) {
    case FieldType::kBool: StateUtility::getGLBooleanStateVariable(state, values); break;
    case FieldType::kInt: StateUtility::getGLIntStateVariable(state, reinterpret_cast<int*>(values)); break;
    case FieldType::kFloat: StateUtility::getGLFloatStateVariable(state, reinterpret_cast<float*>(values)); break;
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

void readUnit(BasicStateStruct&, TextureUnit& unit) {
    for (const FieldRow& row : kUnitBlockRows) readRow(row, fieldOf(&unit, row));
}

void readUnits(BasicStateStruct& record) { detail::forEachUnitBlock(record, readUnit); }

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

}  // namespace

void detail::readBasicState(BasicStateStruct& record) {
    for (const FieldRow& row : kBasicRows) {
        if (row.rule != Rule::kUnitBlock) {
            readRow(row, fieldOf(&record, row));
        } else if (row.state == GL_TEXTURE0) {
            readUnits(record);  // all four blocks at the place of the first
        }
    }
}

void BasicStateCapsule::copyBasicStateToStruct(BasicStateStruct* record) {
    qv_glFinish();
    detail::readBasicState(*record);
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
    detail::restoreBasicState(stored);
}

}  // namespace qvGL
