// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Snapshots of the six clip-plane equations (glGetClipPlane), printed,
/// compared with the live state and put back, for debugging.

#include <qvGL/base/Export.h>
#include <qvGL/state/ClipPlaneStateMiniStruct.h>

namespace qvGL {

/// Every member operation is gated by TOLVEN_DEBUG, capture included: without
/// the variable it makes no GL call and writes nothing. Output and GL error
/// lines go to standard error. Equations are read and written in eye
/// coordinates, as GL keeps them.
/// On a core profile, which has no fixed-function state, every operation
/// writes one line naming itself ("...: the current context is a core
/// profile, ...") and makes no GL call beyond asking the profile.
class QVGL_API ClipPlaneStateCapsule {
public:
    /// Both records all zero; no GL call.
    ClipPlaneStateCapsule();

    /// @name Live state
    ///@{

    /// glGetClipPlane / glClipPlane(plane, equation), bracketed. Not gated.
    static void getGLDoubleClipPlaneState(unsigned int plane, double* equation);
    static void setGLDoubleClipPlaneState(unsigned int plane, double* equation);
    ///@}

    /// Reads the six live equations into `stored`. GL: glFinish, glGetClipPlane.
    void captureClipPlaneState();
    /// Reads them into `current` and writes one line per plane that differs
    /// from `stored`, between a Starting and a Finished line.
    /// GL: glPushAttrib(0xFFFFF), glFinish, glGetClipPlane, glPopAttrib.
    void compareToClipPlaneState();
    /// @name Printing
    ///@{

    /// Print `stored`, or read the live equations into `current` and print
    /// them: one line per plane.
    void printCapturedClipPlaneState();
    void printCurrentClipPlaneState();
    ///@}
    /// glClipPlane with every stored equation: GL transforms them by the
    /// inverse of the modelview matrix current now.
    void resetClipPlaneState();

    ClipPlaneStateMiniStruct stored;   ///< the snapshot of the last capture
    ClipPlaneStateMiniStruct current;  ///< scratch for comparing and printing the live state

private:
    friend class StateCapsule;
    void copyClipPlaneStateToStruct(ClipPlaneStateMiniStruct* record);
    void printClipPlaneState(ClipPlaneStateMiniStruct* record);
};

}  // namespace qvGL
