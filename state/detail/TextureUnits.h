#pragma once
// The one walk over the texture units the capsules record: units 1 to 3, each
// selected, and then unit 0 selected, when the multitexture capability is
// present; unit 0 alone, as whichever unit is active, without it.

#include <GL/gl.h>

#include <qvGL/gl/Capabilities.h>

namespace qvGL::detail {

// Units a record holds: 0 to 3.
inline constexpr int kRecordedUnitCount = 4;

// `select(GL_TEXTURE0 + n)` before `visit(n)` for n = 1 to 3, then
// `select(GL_TEXTURE0)`, with the capability; `visit(0)` in every case.
template <class Select, class Visit>
void forEachRecordedUnit(Select&& select, Visit&& visit) {
    if (extensionExists(kMultitexture)) {
        for (int n = 1; n < kRecordedUnitCount; ++n) {
            select(GL_TEXTURE0 + n);
            visit(n);
        }
        select(GL_TEXTURE0);
    }
    visit(0);
}

// The unit glActiveTexture selects for unit number `unit`: units 1 to 3 as
// themselves, every other number as unit 0.
inline GLenum recordedUnitEnum(int unit) {
    return GL_TEXTURE0 + static_cast<GLenum>(unit >= 1 && unit < kRecordedUnitCount ? unit : 0);
}

}  // namespace qvGL::detail
