// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A snapshot of about two hundred pieces of OpenGL 1.1 state that glGet
/// reads (enables, hints, modes, clear values, pixel transfer and storage,
/// current values, limits, matrices, and the texture state of units 0 to 3),
/// printed, compared with the live state and put back, for debugging.

#include <qvGL/base/Export.h>
#include <qvGL/state/BasicStateStruct.h>

namespace qvGL {

/// Output and GL error lines go to standard error. Printing, comparing and
/// resetting are gated by TOLVEN_DEBUG (without it they make no GL call and
/// write nothing); capturing is not, and neither is the reading that
/// printCurrentBasicState does before it prints. On a core profile, which has
/// no fixed-function state, every operation writes one line naming itself
/// and makes no GL call beyond asking the profile.
///
/// Reading the live state makes one bracketed query per field (one per
/// element for the clip-plane and light enables) between two glFinish calls.
/// With the multitexture capability it reads units 1 to 3 (those the driver
/// has, by GL_MAX_TEXTURE_UNITS) by selecting each
/// (glActiveTexture and glClientActiveTexture), then unit 0, and leaves
/// texture unit 0 active and the client active unit as it found it; without
/// the capability only unit 0's block is read, from the active unit.
class QVGL_API BasicStateCapsule {
public:
    /// Both records zero; no GL call, so no context is needed.
    BasicStateCapsule() = default;
    /// Copies both records; no GL call.
    BasicStateCapsule& operator=(const BasicStateCapsule&) = default;

    /// Reads the live state into `stored` inside glPushAttrib(0xFFFFF) and
    /// glPopAttrib, so the active texture unit is kept.
    void captureBasicState();
    /// Reads the live state into `current` inside glPushAttrib(0xFFFFF) and
    /// glPopAttrib and writes one line per value that differs from `stored`
    /// (stored first), between "Starting Standard OpenGL1.1 glGet()
    /// Comparisons:" and "Finished Standard OpenGL1.1 glGet() Comparisons.".
    /// Floats differ by plain inequality, so a NaN always differs.
    void compareToBasicState();
    /// Writes every value of `stored`, one labelled line each.
    void printCapturedBasicState();
    /// Reads the live state into `current` (also without the switch), then
    /// writes it as printCapturedBasicState does. Leaves texture unit 0 active
    /// when the multitexture capability is present.
    void printCurrentBasicState();
    /// Puts the settable part of `stored` back into GL, in record order, with
    /// enables through StateUtility::stateEnableDisable and matrices through
    /// StateUtility::loadMatrix (bracketed); the other calls are unbracketed,
    /// so GL keeps their errors for the next probe. Limits, bit depths, stack
    /// depths, read-only modes, array sizes, strides and types, evaluator
    /// state, the raster colour, index, distance, validity and texture
    /// coordinates, GL_AUTO_NORMAL, GL_EDGE_FLAG and the smooth enables of
    /// lines, points and polygons are left alone. The raster position is set
    /// with glWindowPos3f (its w becomes 1), before OpenGL 1.4 with the
    /// GL_ARB_window_pos or GL_MESA_window_pos form, and without either with
    /// glRasterPos4f under identity matrices over the stored viewport and
    /// depth range (the matrices and the matrix mode put back). Texture
    /// bindings are restored only under their target's stored enable, and
    /// only while the name is still a texture (glIsTexture; one line names a
    /// deleted one, which stays unbound). Pushes no attributes; afterwards the
    /// stored matrix mode is current, texture unit 0 active (with the
    /// multitexture capability) and the client active unit as found.
    void resetBasicState();

    BasicStateStruct stored;   ///< the snapshot of the last capture
    BasicStateStruct current;  ///< scratch for comparing and printing the live state

private:
    friend class StateCapsule;
    /// Fills record from the live state. Not gated; pushes no attributes.
    void copyBasicStateToStruct(BasicStateStruct* record);
    /// Gated: writes record, one line per value.
    void printBasicState(BasicStateStruct* record);
};

}  // namespace qvGL
