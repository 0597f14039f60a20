// SPDX-License-Identifier: MIT
#include <qvGL/state/StateCapsule.h>

#include <cstdio>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/detail/AllAttribBits.h>
#include <qvGL/state/detail/ClipPlaneStateTable.h>
#include <qvGL/state/detail/CapsuleGate.h>

namespace qvGL {


// Runs the basic, light, clip-plane, material and texture capsules as one snapshot, in that order
// for every operation. Each part keeps its own `stored` and `current` records; this class adds the
// sequence and an outer gate. A closed outer gate returns before any part is reached, so a core
// profile gets one line naming the whole operation instead of one from each part. Capture fills
// the `stored` records that comparing, printing the snapshot and resetting use later.
StateCapsule::StateCapsule() = default;

void StateCapsule::captureState() {
    if (!detail::gateOpen("qvGL::StateCapsule::captureState()")) return;
    // The basic reading switches texture units; the push keeps the active one.
    qv_glPushAttrib(detail::kAllAttribBits);
    // Calls the part's copy step directly with `stored` as the target. The pop follows at once, so
    // the later parts read with the caller's texture unit active again.
    basicState.copyBasicStateToStruct(&basicState.stored);
    qv_glPopAttrib();
    lightState.copyLightStateToStruct(&lightState.stored);
    clipPlaneState.captureClipPlaneState();
    materialState.copyMaterialStateToStruct(&materialState.stored);
    textureState.copyTextureStateToStruct(&textureState.stored);
}

void StateCapsule::compareToState() {
    if (!detail::gateOpen("qvGL::StateCapsule::compareToState()")) return;
    std::fprintf(stderr, "Starting Complete GL State Comparison:\n");
    // No push surrounds these calls; the light, clip-plane and material comparisons each push and
    // pop the attributes themselves.
    basicState.compareToBasicState();
    lightState.compareToLightState();
    clipPlaneState.compareToClipPlaneState();
    materialState.compareToMaterialState();
    textureState.compareToTextureState();
    std::fprintf(stderr, "Finished Complete GL State Comparison.\n\n");
}

void StateCapsule::printCapturedState() {
    if (!detail::gateOpen("qvGL::StateCapsule::printCapturedState()")) return;
    basicState.printBasicState(&basicState.stored);
    lightState.printLightState(&lightState.stored);
    clipPlaneState.printClipPlaneState(&clipPlaneState.stored);
    materialState.printMaterialState(&materialState.stored);
    textureState.printTextureState(&textureState.stored);
}

void StateCapsule::printCurrentState() {
    if (!detail::gateOpen("qvGL::StateCapsule::printCurrentState()")) return;
    basicState.copyBasicStateToStruct(&basicState.current);
    basicState.printBasicState(&basicState.current);
    lightState.copyLightStateToStruct(&lightState.current);
    lightState.printLightState(&lightState.current);
    // Does both steps, the copy into `current` and the print, that the other parts spell out here
    // as two calls.
    clipPlaneState.printCurrentClipPlaneState();
    materialState.copyMaterialStateToStruct(&materialState.current);
    materialState.printMaterialState(&materialState.current);
    textureState.copyTextureStateToStruct(&textureState.current);
    textureState.printTextureState(&textureState.current);
}

void StateCapsule::resetState() {
    if (!detail::gateOpen("qvGL::StateCapsule::resetState()")) return;
    basicState.resetBasicState();
    lightState.resetLightState();
    // The clip planes are put back here directly, not through their gated reset.
    for (int p = 0; p < ClipPlaneStateMiniStruct::kPlanes; ++p) {
        // The static setter has no gate, so the check at the top of this method covers the planes.
        // GL applies the inverse of the modelview matrix in place after the two resets above:
        // under a uniform scale by 2, a stored (0, 0, 1, 4) becomes (0, 0, 0.5, 4).
        ClipPlaneStateCapsule::setGLDoubleClipPlaneState(detail::kClipPlaneNames[p].value,
                                                         clipPlaneState.stored.equation[p]);
    }
    materialState.resetMaterialState();
    textureState.resetTextureState();
}

}  // namespace qvGL
