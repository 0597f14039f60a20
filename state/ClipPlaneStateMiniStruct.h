// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One snapshot of the six clip-plane equations, as glGetClipPlane reads them.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Index p is plane GL_CLIP_PLANE0 + p.
struct QVGL_API ClipPlaneStateMiniStruct {
    static constexpr int kPlanes = 6;  ///< GL_MAX_CLIP_PLANES is not consulted

    /// All zero; no GL call.
    ClipPlaneStateMiniStruct();

    double equation[kPlanes][4];  ///< (a, b, c, d) of GL_CLIP_PLANE0 + p
};

}  // namespace qvGL
