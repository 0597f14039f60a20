// SPDX-License-Identifier: MIT
#include <qvGL/state/LightStateCapsule.h>

#include <algorithm>
#include <cstdio>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/CapsuleReading.h>
#include <qvGL/state/detail/ErrorBracket.h>
#include <qvGL/state/detail/LightStateTable.h>

namespace qvGL {

using detail::kLightNames;
using detail::kLightParameters;
using detail::parameterEntry;

namespace {

// The lights a record holds, also when an application wrote its count.
int lightsOf(const LightStateMiniStruct& record) {
    // The parameter arrays have eight rows, so a count of 12 is taken as 8 and a count of -1 as 0.
    // Loops bounded by this result therefore stay inside the arrays.
    return std::clamp(record.numberOfLights, 0, LightStateMiniStruct::kMaxLights);
}

}  // namespace

LightStateCapsule::LightStateCapsule() = default;

// `values` needs room for as many floats as `pname` returns: four for GL_POSITION, three for
// GL_SPOT_DIRECTION, one for GL_SPOT_CUTOFF.
void LightStateCapsule::getGLFloatLightState(unsigned int light, unsigned int pname, float* values) {
    detail::bracketed(detail::kGetLightLines, [&] { qv_glGetLightfv(light, pname, values); });
}

void LightStateCapsule::setGLFloatLightState(unsigned int light, unsigned int pname, float* values) {
    detail::bracketed(detail::kLightLines, [&] { qv_glLightfv(light, pname, values); });
}

void LightStateCapsule::copyLightStateToStruct(LightStateMiniStruct* record) {
    if (!detail::gateOpen("qvGL::LightStateCapsule::copyLightStateToStruct()")) return;
    qv_glFinish();
    detail::readLightState(*record);
}

// Walks the parameter table for each light and lets GL write straight into the entry that
// parameterEntry selects, so a table row's pname and its array must match in size. The bound is
// the record's own count, which the reading leaves unchanged; a count of 0 means no query at all.
void detail::readLightState(LightStateMiniStruct& record) {
    for (int i = 0; i < lightsOf(record); ++i) {
        for (const auto& parameter : kLightParameters) {
            LightStateCapsule::getGLFloatLightState(kLightNames[i].value, parameter.pname,
                                                    parameterEntry(record, parameter, i));
        }
    }
}

void LightStateCapsule::printLightState(LightStateMiniStruct* record) {
    if (!detail::gateOpen("qvGL::LightStateCapsule::printLightState()")) return;
    // The bound comes from `stored` even when `record` is `current`. Both records have eight rows,
    // so the clamped index fits either one.
    for (int i = 0; i < lightsOf(stored); ++i) {
        for (const auto& parameter : kLightParameters) {
            detail::writeValues(parameter.printLine, parameterEntry(*record, parameter, i), parameter.count,
                                kLightNames[i].name);
        }
    }
}

void LightStateCapsule::captureLightState() {
    if (!detail::gateOpen("qvGL::LightStateCapsule::captureLightState()")) return;
    copyLightStateToStruct(&stored);
}

void LightStateCapsule::compareToLightState() {
    if (!detail::gateOpen("qvGL::LightStateCapsule::compareToLightState()")) return;
    qv_glPushAttrib(detail::kAllAttribBits);
    std::fprintf(stderr, "Starting Standard OpenGL1.1 glGetLight() Comparisons:\n");
    // Replaces whatever an earlier comparison or print left in `current`; `stored` stays untouched
    // as the reference, so one capture can serve several comparisons.
    copyLightStateToStruct(&current);
    // When `stored` holds no lights the loop is skipped, and only the Starting and Finished lines
    // are written.
    for (int i = 0; i < lightsOf(stored); ++i) {
        for (const auto& parameter : kLightParameters) {
            detail::compareValues(parameter.differenceLine, parameterEntry(stored, parameter, i),
                                  parameterEntry(current, parameter, i), parameter.count, kLightNames[i].name);
        }
    }
    qv_glPopAttrib();
    std::fprintf(stderr, "Finished Standard OpenGL1.1 glGetLight() Comparisons.\n");
}

void LightStateCapsule::printCapturedLightState() {
    if (!detail::gateOpen("qvGL::LightStateCapsule::printCapturedLightState()")) return;
    printLightState(&stored);
}

void LightStateCapsule::printCurrentLightState() {
    if (!detail::gateOpen("qvGL::LightStateCapsule::printCurrentLightState()")) return;
    copyLightStateToStruct(&current);
    printLightState(&current);
}

void LightStateCapsule::resetLightState() {
    if (!detail::gateOpen("qvGL::LightStateCapsule::resetLightState()")) return;
    for (int i = 0; i < lightsOf(stored); ++i) {
        for (const auto& parameter : kLightParameters) {
            // GL transforms positions and spot directions as they are set, while the stored values
            // are already in eye coordinates. With a translation by (0, 0, -5) current, a stored
            // position (1, 2, 3, 1) becomes (1, 2, -2, 1), but a directional (0, 0, 1, 0) stays
            // the same because its w is 0. An identity modelview matrix brings all of them back
            // unchanged.
            setGLFloatLightState(kLightNames[i].value, parameter.pname, parameterEntry(stored, parameter, i));
        }
    }
}

}  // namespace qvGL
