// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/TextureUnits.h>

#include <algorithm>

#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

// Bounds the driver's unit count to what a record holds, and turns unit numbers into texture enums
// that stay within that bound.
int recordedUnitsOfDriver() {
    GLint units = kRecordedUnitCount;
    qv_glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    return std::clamp(static_cast<int>(units), 1, kRecordedUnitCount);
}

GLenum recordedUnitEnum(int unit) {
    // The range tests come first, so unit 0 and numbers outside the record are settled without a
    // driver query.
    bool own = unit >= 1 && unit < kRecordedUnitCount && unit < recordedUnitsOfDriver();
    return GL_TEXTURE0 + static_cast<GLenum>(own ? unit : 0);
}

}  // namespace qvGL::detail
