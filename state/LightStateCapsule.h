// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Snapshots of the parameters of each light (glGetLightfv), printed,
/// compared with the live state and put back, for debugging.

#include <qvGL/base/Export.h>
#include <qvGL/state/LightStateMiniStruct.h>

namespace qvGL {

/// Every member operation is gated by TOLVEN_DEBUG, capture included: without
/// the variable it makes no GL call and writes nothing. Output and GL error
/// lines go to standard error. Only lights below the stored record's number
/// of lights (taken as 0 to 8) are read, written or printed.
/// On a core profile, which has no fixed-function state, every operation
/// writes one line naming itself ("...: the current context is a core
/// profile, ...") and makes no GL call beyond asking the profile.
class QVGL_API LightStateCapsule {
public:
    /// Both records read GL_MAX_LIGHTS, so a context should be current; built
    /// without one, the capsule handles no light at all.
    LightStateCapsule();

    /// @name Live state
    ///@{

    /// glGetLightfv / glLightfv(light, pname, values), bracketed. Not gated.
    static void getGLFloatLightState(unsigned int light, unsigned int pname, float* values);
    static void setGLFloatLightState(unsigned int light, unsigned int pname, float* values);
    ///@}

    /// Reads the live lights into `stored`. GL: glFinish, glGetLightfv.
    void captureLightState();
    /// Reads the live lights into `current` and writes one line per parameter
    /// that differs from `stored`, between a Starting and a Finished line.
    /// GL: glPushAttrib(0xFFFFF), glFinish, glGetLightfv, glPopAttrib.
    void compareToLightState();
    /// @name Printing
    ///@{

    /// Print `stored`, or read the live lights into `current` and print them:
    /// ten lines per light.
    void printCapturedLightState();
    void printCurrentLightState();
    ///@}
    /// glLightfv with every stored parameter: GL transforms the positions and
    /// spot directions by the modelview matrix current now.
    void resetLightState();

    LightStateMiniStruct stored;   ///< the snapshot of the last capture
    LightStateMiniStruct current;  ///< scratch for comparing and printing the live state

private:
    friend class StateCapsule;
    void copyLightStateToStruct(LightStateMiniStruct* record);
    void printLightState(LightStateMiniStruct* record);
};

}  // namespace qvGL
