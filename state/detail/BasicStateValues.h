// SPDX-License-Identifier: MIT
#pragma once
// The values of a basic state record one by one, as the basic capsule
// prints and compares them: the walk in record order, each value's label
// and the line its difference is written with.

#include <cstddef>
#include <cstring>

#include <qvGL/state/detail/BasicStateTable.h>

namespace qvGL::detail {

// Calls visit(row, unit, element, offset) for every value of a record in
// record order; unit is -1 outside the unit blocks, offset is from the
// start of the record.
template <class Visit>
void forEachBasicValue(Visit&& visit) {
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

// The value's label in a printed line or in a difference line (where it is
// followed by " Enabled" for the light enables).
void formatBasicLabel(char* out, std::size_t size, const FieldRow& row, int unit, int element, LabelUse use);

// The printf line of a difference of the row's values: the label, then the
// stored and the current value.
const char* basicDifferenceLine(const FieldRow& row);

inline int basicIntAt(const unsigned char* value, FieldType type) {
    if (type == FieldType::kBool) return *value;
    int v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

inline float basicFloatAt(const unsigned char* value) {
    float v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

}  // namespace qvGL::detail
