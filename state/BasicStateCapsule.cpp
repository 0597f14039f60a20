// SPDX-License-Identifier: MIT
#include <qvGL/state/BasicStateCapsule.h>

#include <cstdio>
#include <cstring>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/BasicStateRestore.h>
#include <qvGL/state/detail/BasicStateTable.h>
#include <qvGL/state/detail/BasicStateValues.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/CapsuleLines.h>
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
using detail::basicFloatAt;
using detail::basicIntAt;
using detail::formatBasicLabel;
using detail::LabelUse;

// `values` is written as the type named by `type`, so it must be aligned for it and have room for
// every value GL returns for the state.
void query(GLenum state, FieldType type, unsigned char* values) {
    switch (type) {
    case FieldType::kBool: StateUtility::getGLBooleanStateVariable(state, values); break;
    case FieldType::kInt: StateUtility::getGLIntStateVariable(state, reinterpret_cast<int*>(values)); break;
    case FieldType::kFloat: StateUtility::getGLFloatStateVariable(state, reinterpret_cast<float*>(values)); break;
    }
}

void readRow(const FieldRow& row, unsigned char* field) {
    // These rows cover consecutive GL enums with one field array: element k is asked for as
    // row.state + k, so k = 2 on the light row asks for GL_LIGHT2 and fills the third element.
    if (row.rule == Rule::kQueryPerElement || row.rule == Rule::kLightEnables) {
        for (int k = 0; k < row.count; ++k) query(row.state + k, row.type, field + k * valueSize(row.type));
    } else if (row.queryCount > row.count) {
        // glGet writes queryCount values; what lies beyond the record's
        // count (the v parts of a two-dimensional grid) is dropped.
        alignas(float) unsigned char scratch[16 * sizeof(float)] = {};
        std::memcpy(scratch, field, row.count * valueSize(row.type));  // a failed query leaves the field
        query(row.state, row.type, scratch);
        // With count 2 and queryCount 4 on a float row, GL writes 16 bytes to scratch and 8 are
        // copied back, so the field after this one is not overwritten.
        std::memcpy(field, scratch, row.count * valueSize(row.type));
    } else {
        query(row.state, row.type, field);
    }
}

// The queries answer for the active texture unit, so the unit has to be selected before this is
// called. The record is not needed here.
void readUnit(BasicStateStruct&, TextureUnit& unit) {
    for (const FieldRow& row : kUnitBlockRows) readRow(row, fieldOf(&unit, row));
}

void readUnits(BasicStateStruct& record) { detail::forEachUnitBlock(record, readUnit); }

void printValue(const FieldRow& row, int unit, int element, const unsigned char* value) {
    char label[64];
    formatBasicLabel(label, sizeof label, row, unit, element, LabelUse::kPrinting);
    bool colon = row.rule != Rule::kPrintedWithoutColon;
    if (row.type == FieldType::kFloat) {
        // %f shows six decimals, so a value such as 0.0000001 prints as 0.000000.
        std::fprintf(stderr, colon ? "%s: %f\n" : "%s %f\n", label, double(basicFloatAt(value)));
    } else {
        std::fprintf(stderr, colon ? "%s: %d\n" : "%s %d\n", label, basicIntAt(value, row.type));
    }
}

// Compares one element and writes a line only on a difference; the label is formatted after the
// test, so equal values cost no formatting.
void compareValue(const FieldRow& row, int unit, int element, const unsigned char* stored,
                  const unsigned char* current) {
    char label[64];
    const char* line = detail::basicDifferenceLine(row);
    if (row.type == FieldType::kFloat) {
        float s = basicFloatAt(stored), c = basicFloatAt(current);
        // 0.0 and -0.0 count as equal here.
        if (s == c) return;
        formatBasicLabel(label, sizeof label, row, unit, element, LabelUse::kComparing);
        detail::writeDifference(line, &s, &c, 1, static_cast<const char*>(label));
    } else {
        // Bool and int fields are both widened to int, so one comparison and one output path serve
        // the two types.
        int s = basicIntAt(stored, row.type), c = basicIntAt(current, row.type);
        if (s == c) return;
        formatBasicLabel(label, sizeof label, row, unit, element, LabelUse::kComparing);
        detail::writeDifference(line, &s, &c, 1, static_cast<const char*>(label));
    }
}

}  // namespace

// Fills the record row by row from the table. It neither checks the context nor pushes attributes;
// that is left to the callers.
void detail::readBasicState(BasicStateStruct& record) {
    for (const FieldRow& row : kBasicRows) {
        // Unit block rows with a state other than GL_TEXTURE0 match neither branch, so the units
        // are walked once and not once per block.
        if (row.rule != Rule::kUnitBlock) {
            readRow(row, fieldOf(&record, row));
        } else if (row.state == GL_TEXTURE0) {
            readUnits(record);  // all four blocks at the place of the first
        }
    }
}

void BasicStateCapsule::copyBasicStateToStruct(BasicStateStruct* record) {
    // Waits for the commands issued earlier to complete before the first query.
    qv_glFinish();
    detail::readBasicState(*record);
    qv_glFlush();
    qv_glFinish();
}

void BasicStateCapsule::printBasicState(BasicStateStruct* record) {
    if (!detail::gateOpen("qvGL::BasicStateCapsule::printBasicState()")) return;
    // The record is addressed as bytes because each row supplies an offset and a type; printing
    // makes no state query of its own.
    const auto* base = reinterpret_cast<const unsigned char*>(record);
    detail::forEachBasicValue([&](const FieldRow& row, int unit, int element, std::size_t offset) {
        printValue(row, unit, element, base + offset);
    });
}

void BasicStateCapsule::captureBasicState() {
    if (!detail::fixedFunctionContext("qvGL::BasicStateCapsule::captureBasicState()")) return;
    // The push comes before the reading, so attribStackDepth is recorded one deeper than the
    // caller's: 1 when the caller's stack was empty.
    qv_glPushAttrib(detail::kAllAttribBits);
    copyBasicStateToStruct(&stored);
    qv_glPopAttrib();
}

void BasicStateCapsule::compareToBasicState() {
    if (!detail::gateOpen("qvGL::BasicStateCapsule::compareToBasicState()")) return;
    // Pushing here as captureBasicState does keeps attribStackDepth comparable: both records count
    // the extra level. Without it an unchanged state would show a difference.
    qv_glPushAttrib(detail::kAllAttribBits);
    copyBasicStateToStruct(&current);
    std::fprintf(stderr, "Starting Standard OpenGL1.1 glGet() Comparisons:\n");
    const auto* s = reinterpret_cast<const unsigned char*>(&stored);
    const auto* c = reinterpret_cast<const unsigned char*>(&current);
    // One walk serves both records, since an offset means the same field in each; lines come out
    // in the order printBasicState uses.
    detail::forEachBasicValue([&](const FieldRow& row, int unit, int element, std::size_t offset) {
        compareValue(row, unit, element, s + offset, c + offset);
    });
    qv_glFinish();
    qv_glPopAttrib();
    std::fprintf(stderr, "Finished Standard OpenGL1.1 glGet() Comparisons.\n");
}

void BasicStateCapsule::printCapturedBasicState() {
    // Asked here as well as in printBasicState, so that on a core profile the one line written
    // names this method and the inner gate is not reached.
    if (!detail::gateOpen("qvGL::BasicStateCapsule::printCapturedBasicState()")) return;
    printBasicState(&stored);
}

void BasicStateCapsule::printCurrentBasicState() {
    if (!detail::fixedFunctionContext("qvGL::BasicStateCapsule::printCurrentBasicState()")) return;
    // Replaces what the last comparison left in `current`. No attributes are pushed, so
    // attribStackDepth is the caller's own depth, one less than a capture at the same point
    // records.
    copyBasicStateToStruct(&current);
    // The TOLVEN_DEBUG gate is applied inside this call, after the reading is done.
    printBasicState(&current);
}

// Call captureBasicState first: in a new capsule `stored` is all zeros, and those zeros would be
// put into GL like captured values. `stored` is kept, so one capture can serve several resets.
void BasicStateCapsule::resetBasicState() {
    if (!detail::gateOpen("qvGL::BasicStateCapsule::resetBasicState()")) return;
    detail::restoreBasicState(stored);
}

}  // namespace qvGL
