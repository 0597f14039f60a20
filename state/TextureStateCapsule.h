// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Snapshots of the texture state glGet does not reach (environment,
/// coordinate generation on units 0 to 3, parameters of the texture each unit
/// samples), printed, compared with the live state and put back, for debugging.

#include <qvGL/base/Export.h>
#include <qvGL/state/TextureStateMiniStruct.h>

namespace qvGL {

/// Every member operation is gated by TOLVEN_DEBUG, capture included: without
/// the variable it makes no GL call and writes nothing. Output and GL error
/// lines go to standard error.
///
/// Units 1 to 3 are read, compared and put back only with the multitexture
/// capability (qvGL::extensionExists(kMultitexture)), and only those the
/// driver has (GL_MAX_TEXTURE_UNITS, asked at each walk); the entries of the
/// others are left as they are. The environment is that of the active unit. A unit's
/// parameters are those of its GL_TEXTURE_1D target while that unit has
/// GL_TEXTURE_1D enabled, else of its GL_TEXTURE_2D target, decided from the
/// live enable at each reading and each reset.
/// On a core profile, which has no fixed-function state, every operation
/// writes one line naming itself ("...: the current context is a core
/// profile, ...") and makes no GL call beyond asking the profile.
class QVGL_API TextureStateCapsule {
public:
    /// Both records all zero; no GL call.
    TextureStateCapsule();

    /// @name Live state
    ///@{

    /// Bracketed glGetTexEnv*, glTexEnv* (target GL_TEXTURE_ENV), glGetTexGen*,
    /// glTexGen*, glGetTexParameter* and glTexParameter*. Not gated.
    static void getGLFloatTexEnvState(unsigned int pname, float* values);
    static void setGLFloatTexEnvState(unsigned int pname, float* values);
    static void getGLIntTexEnvState(unsigned int pname, int* values);
    static void setGLIntTexEnvState(unsigned int pname, int* values);
    static void getGLFloatTexGenState(unsigned int coord, unsigned int pname, float* values);
    static void setGLFloatTexGenState(unsigned int coord, unsigned int pname, float* values);
    static void getGLIntTexGenState(unsigned int coord, unsigned int pname, int* values);
    static void setGLIntTexGenState(unsigned int coord, unsigned int pname, int* values);
    static void getGLFloatTexParameterState(unsigned int target, unsigned int pname, float* values);
    static void setGLFloatTexParameterState(unsigned int target, unsigned int pname, float* values);
    static void getGLIntTexParameterState(unsigned int target, unsigned int pname, int* values);
    static void setGLIntTexParameterState(unsigned int target, unsigned int pname, int* values);
    ///@}

    /// Reads the live state into `stored`. GL: glGetTexEnv*, glActiveTexture,
    /// glGetTexGen*, glGetBooleanv(GL_TEXTURE_1D), glGetTexParameter*; with the
    /// capability, texture unit 0 is active afterwards.
    void captureTextureState();
    /// Reads the live state into `current` and writes one line per value that
    /// differs from `stored`, between a Starting and a Finished line. Inside
    /// glPushAttrib(0xFFFFF) / glPopAttrib, so the active unit is kept.
    void compareToTextureState();
    /// @name Printing
    ///@{

    /// Print `stored`, or read the live state into `current` (leaving unit 0
    /// active with the capability) and print it: 78 lines, all four units.
    void printCapturedTextureState();
    void printCurrentTextureState();
    ///@}
    /// Puts `stored` back: the environment of the active unit, generation and
    /// parameters (residency excepted) of each unit. With the capability,
    /// texture unit 0 is active afterwards.
    void resetTextureState();

    TextureStateMiniStruct stored;   ///< the snapshot of the last capture
    TextureStateMiniStruct current;  ///< scratch for comparing and printing the live state

private:
    friend class StateCapsule;
    void copyTextureStateToStruct(TextureStateMiniStruct* record);
    void printTextureState(TextureStateMiniStruct* record);
};

}  // namespace qvGL
