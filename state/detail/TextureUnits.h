// SPDX-License-Identifier: MIT
#pragma once
// The one walk over the texture units the capsules record: units 1 to 3, each
// selected, and then unit 0 selected, when the multitexture capability is
// present; unit 0 alone, as whichever unit is active, without it.

#include <GL/gl.h>

#include <qvGL/gl/Capabilities.h>

namespace qvGL::detail {

// Units a record holds: 0 to 3.
inline constexpr int kRecordedUnitCount = 4;

// The units of the records the driver has, 1 to 4: GL_MAX_TEXTURE_UNITS
// (asked at every call, unbracketed), bounded by the record; a driver that
// writes nothing counts as having every recorded unit, one that reports less
// than 1 as having unit 0. Only with the multitexture capability.
int recordedUnitsOfDriver();

// `select(GL_TEXTURE0 + n)` before `visit(n)` for n = 1 to 3, then
// `select(GL_TEXTURE0)`, with the capability; `visit(0)` in every case.
// Units the driver does not have are skipped: a driver with one unit gives
// `visit(0)` alone, after `select(GL_TEXTURE0)`.
template <class Select, class Visit>
void forEachRecordedUnit(Select&& select, Visit&& visit) {
    if (extensionExists(kMultitexture)) {
        int units = recordedUnitsOfDriver();
        for (int n = 1; n < units; ++n) {
            select(GL_TEXTURE0 + n);
            visit(n);
        }
        select(GL_TEXTURE0);
    }
    visit(0);
}

// The unit glActiveTexture selects for unit number `unit`: units 1 to 3 that
// the driver has as themselves, every other number as unit 0.
GLenum recordedUnitEnum(int unit);

}  // namespace qvGL::detail
