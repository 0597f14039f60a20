// SPDX-License-Identifier: MIT
#include <qvGL/state/ClipPlaneStateCapsule.h>

#include <cstdio>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/ClipPlaneStateTable.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/CapsuleReading.h>
#include <qvGL/state/detail/ErrorBracket.h>

namespace qvGL {

using detail::kClipPlaneNames;

namespace {
// Snapshots the six clip-plane equations into one of two records, then prints, compares or
// restores them. Live readings go through copyClipPlaneStateToStruct, which waits for GL and fills
// either `stored` or `current`; printing and comparing then work on the records. `stored` starts
// as zeros, so a capture has to come before a comparison, a print of the snapshot or a reset that
// is to mean anything. The name table and the records share the index p.
constexpr int kPlanes = ClipPlaneStateMiniStruct::kPlanes;
}  // namespace

ClipPlaneStateCapsule::ClipPlaneStateCapsule() = default;

void ClipPlaneStateCapsule::getGLDoubleClipPlaneState(unsigned int plane, double* equation) {
    detail::bracketed(detail::kGetClipPlaneLines, [&] { qv_glGetClipPlane(plane, equation); });
}

void ClipPlaneStateCapsule::setGLDoubleClipPlaneState(unsigned int plane, double* equation) {
    detail::bracketed(detail::kClipPlaneLines, [&] { qv_glClipPlane(plane, equation); });
}

void ClipPlaneStateCapsule::copyClipPlaneStateToStruct(ClipPlaneStateMiniStruct* record) {
    if (!detail::gateOpen("qvGL::ClipPlaneStateCapsule::copyClipPlaneStateToStruct()")) return;
    qv_glFinish();
    detail::readClipPlaneState(*record);
}

// Has no gate and no glFinish of its own; copyClipPlaneStateToStruct does both before calling it.
// Each row equation[p] has room for the four doubles that glGetClipPlane writes.
void detail::readClipPlaneState(ClipPlaneStateMiniStruct& record) {
    for (int p = 0; p < kPlanes; ++p) {
        ClipPlaneStateCapsule::getGLDoubleClipPlaneState(kClipPlaneNames[p].value, record.equation[p]);
    }
}

void ClipPlaneStateCapsule::printClipPlaneState(ClipPlaneStateMiniStruct* record) {
    if (!detail::gateOpen("qvGL::ClipPlaneStateCapsule::printClipPlaneState()")) return;
    for (int p = 0; p < kPlanes; ++p) {
        detail::writeValues(detail::kClipPlanePrintLine, record->equation[p], 4, kClipPlaneNames[p].name);
    }
}

void ClipPlaneStateCapsule::captureClipPlaneState() {
    if (!detail::gateOpen("qvGL::ClipPlaneStateCapsule::captureClipPlaneState()")) return;
    copyClipPlaneStateToStruct(&stored);
}

void ClipPlaneStateCapsule::compareToClipPlaneState() {
    if (!detail::gateOpen("qvGL::ClipPlaneStateCapsule::compareToClipPlaneState()")) return;
    // The push follows the gate because a core profile has no attribute stack. A return added
    // between here and glPopAttrib would leave the stack one level deeper.
    qv_glPushAttrib(detail::kAllAttribBits);
    std::fprintf(stderr, "Starting Standard OpenGL1.1 glGetClipPlane() Comparisons:\n");
    copyClipPlaneStateToStruct(&current);
    for (int p = 0; p < kPlanes; ++p) {
        detail::compareValues(detail::kClipPlaneDifferenceLine, stored.equation[p], current.equation[p], 4,
                              kClipPlaneNames[p].name);
    }
    qv_glPopAttrib();
    std::fprintf(stderr, "Finished Standard OpenGL1.1 glGetClipPlane() Comparisons.\n");
}

void ClipPlaneStateCapsule::printCapturedClipPlaneState() {
    if (!detail::gateOpen("qvGL::ClipPlaneStateCapsule::printCapturedClipPlaneState()")) return;
    printClipPlaneState(&stored);
}

void ClipPlaneStateCapsule::printCurrentClipPlaneState() {
    if (!detail::gateOpen("qvGL::ClipPlaneStateCapsule::printCurrentClipPlaneState()")) return;
    copyClipPlaneStateToStruct(&current);
    printClipPlaneState(&current);
}

void ClipPlaneStateCapsule::resetClipPlaneState() {
    if (!detail::gateOpen("qvGL::ClipPlaneStateCapsule::resetClipPlaneState()")) return;
    // The equations return unchanged only under an identity modelview matrix. With a translation
    // by (0, 0, -5) current, a stored (0, 0, 1, 0) becomes (0, 0, 1, 5) in eye coordinates. Only
    // equations are set; which planes are enabled stays as it is.
    for (int p = 0; p < kPlanes; ++p) setGLDoubleClipPlaneState(kClipPlaneNames[p].value, stored.equation[p]);
}

}  // namespace qvGL
