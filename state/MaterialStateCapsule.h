// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Snapshots of the front and back material (glGetMaterialfv), printed,
/// compared with the live state and put back, for debugging.

#include <qvGL/base/Export.h>
#include <qvGL/state/MaterialStateMiniStruct.h>

namespace qvGL {

/// Every member operation is gated by TOLVEN_DEBUG, capture included: without
/// the variable it makes no GL call and writes nothing. Output and GL error
/// lines go to standard error.
/// On a core profile, which has no fixed-function state, every operation
/// writes one line naming itself ("...: the current context is a core
/// profile, ...") and makes no GL call beyond asking the profile.
class QVGL_API MaterialStateCapsule {
public:
    /// Both records hold GL's default material; no GL call.
    MaterialStateCapsule();

    /// @name Live state
    ///@{

    /// glGetMaterialfv / glMaterialfv(face, pname, values), bracketed. Not gated.
    static void getGLFloatMaterialState(unsigned int face, unsigned int pname, float* values);
    static void setGLFloatMaterialState(unsigned int face, unsigned int pname, float* values);
    ///@}

    /// Reads both live faces into `stored`. GL: glFinish, glGetMaterialfv.
    void captureMaterialState();
    /// Reads them into `current` and writes one line per parameter that
    /// differs from `stored`; no Starting or Finished line.
    /// GL: glPushAttrib(0xFFFFF), glFinish, glGetMaterialfv, glPopAttrib.
    void compareToMaterialState();
    /// @name Printing
    ///@{

    /// Print `stored`, or read the live material into `current` and print it:
    /// six lines per face.
    void printCapturedMaterialState();
    void printCurrentMaterialState();
    ///@}
    /// glMaterialfv with every stored parameter of both faces.
    void resetMaterialState();

    MaterialStateMiniStruct stored;   ///< the snapshot of the last capture
    MaterialStateMiniStruct current;  ///< scratch for comparing and printing the live state

private:
    friend class StateCapsule;
    void copyMaterialStateToStruct(MaterialStateMiniStruct* record);
    void printMaterialState(MaterialStateMiniStruct* record);
};

}  // namespace qvGL
