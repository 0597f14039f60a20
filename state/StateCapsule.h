// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The complete fixed-function GL state in one object: a snapshot of the
/// basic, light, clip-plane, material and texture state, printed, compared
/// with the live state and put back, for debugging.
///
/// Typical use, with TOLVEN_DEBUG set in the environment:
///
///     qvGL::StateCapsule capsule;   // with the context current
///     capsule.captureState();       // where the rendering is known to be right
///     drawSomething();
///     capsule.compareToState();     // one line on standard error per changed value
///
/// Everything is gated by TOLVEN_DEBUG, read at the start of every operation
/// and again by each member operation it calls: without the variable no
/// operation makes a GL call or writes a line, captureState included; removing
/// it during an operation stops the member operations that follow. Output and
/// GL error lines go to standard error.
/// On a core profile, which has no fixed-function state, every operation
/// writes one line naming itself ("...: the current context is a core
/// profile, ...") and makes no GL call beyond asking the profile.

#include <qvGL/base/Export.h>
#include <qvGL/state/BasicStateCapsule.h>
#include <qvGL/state/ClipPlaneStateCapsule.h>
#include <qvGL/state/LightStateCapsule.h>
#include <qvGL/state/MaterialStateCapsule.h>
#include <qvGL/state/TextureStateCapsule.h>

namespace qvGL {

/// The basic, light, clip-plane, material and texture capsules as one
/// (see the file's description).
class QVGL_API StateCapsule {
public:
    /// Constructs the five members; the light member reads GL_MAX_LIGHTS, so
    /// construct it with the context current.
    StateCapsule();

    /// Reads the live state into the stored record of every member, the basic
    /// state inside glPushAttrib(0xFFFFF) / glPopAttrib. With the multitexture
    /// capability, texture unit 0 is active afterwards.
    void captureState();
    /// Between "Starting Complete GL State Comparison:" and "Finished Complete
    /// GL State Comparison." (and an empty line): the comparisons of the basic,
    /// light, clip-plane, material and texture members, in that order, each in
    /// its own attribute push and with its own lines. Right after captureState
    /// only the members' own Starting and Finished lines stand between them.
    void compareToState();
    /// Prints the stored record of every member, in member order.
    void printCapturedState();
    /// Reads the live state into the current record of every member and prints
    /// it, in member order. With the capability, unit 0 is active afterwards.
    void printCurrentState();
    /// Puts the stored record of every member back into GL, in member order,
    /// without an attribute push: the live state is meant to change.
    void resetState();

    /// @name Members
    ///@{

    /// In the order the operations visit them. Each may also be captured,
    /// compared, printed or reset on its own; the aggregate then works with
    /// whatever each stored record holds.
    BasicStateCapsule basicState;
    LightStateCapsule lightState;
    ClipPlaneStateCapsule clipPlaneState;
    MaterialStateCapsule materialState;
    TextureStateCapsule textureState;
    ///@}
};

}  // namespace qvGL
