// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/BasicStateValues.h>

#include <cstdio>

namespace qvGL::detail {

// Builds the text for one value: formatBasicLabel writes its name, cut to fit size, and
// basicDifferenceLine returns the printf format whose %s takes that name.
void formatBasicLabel(char* out, std::size_t size, const FieldRow& row, int unit, int element, LabelUse use) {
    char prefix[24] = "";
    if (unit >= 0) std::snprintf(prefix, sizeof prefix, "GL_TEXTURE%d", unit);
    if (row.rule == Rule::kLightEnables) {
        std::snprintf(out, size, "%s%d", row.label, element);
    } else if (row.rule == Rule::kFaceLabels && use == LabelUse::kPrinting) {
        std::snprintf(out, size, "%s: %s", element == 0 ? "GL_FRONT" : "GL_BACK", row.label);
    } else if (row.count > 1) {
        // Element 2 of the clear color becomes "GL_COLOR_CLEAR_VALUE[2]", and matrix element 5 of
        // unit 1 "GL_TEXTURE1_MATRIX[5]".
        std::snprintf(out, size, "%s%s[%d]", prefix, row.label, element);
    } else {
        std::snprintf(out, size, "%s%s", prefix, row.label);
    }
}

const char* basicDifferenceLine(const FieldRow& row) {
    // Flags share %d with ints because basicIntAt returns both as int; a float passed to %d would
    // be undefined behavior.
    bool isFloat = row.type == FieldType::kFloat;
    if (row.rule == Rule::kLightEnables) return "%s Enabled Differs: Stored: %d vs Current State %d\n";
    if (row.rule == Rule::kColonAfterCurrentState) {
        return isFloat ? "%s Differs: Stored: %f vs Current State: %f\n" : "%s Differs: Stored: %d vs Current State: %d\n";
    }
    return isFloat ? "%s Differs: Stored: %f vs Current State %f\n" : "%s Differs: Stored: %d vs Current State %d\n";
}

}  // namespace qvGL::detail
