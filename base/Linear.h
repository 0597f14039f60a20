// SPDX-License-Identifier: MIT
#ifndef QVGL_BASE_LINEAR_H
#define QVGL_BASE_LINEAR_H

namespace qvLinear {

/// A point in space.
struct Point {
    /// @name Coordinates
    ///@{

    /// One coordinate.
    double x, y, z;
    ///@}
};

/// A surface normal (not necessarily of unit length).
struct Normal {
    /// @name Components
    ///@{

    /// One component.
    double x, y, z;
    ///@}
};

/// Matrices are column-major, the order GL reads with transpose GL_FALSE:
/// element (row r, column c) of an N by N matrix is m[c * N + r].
struct AffineMatrixFlt {
    float m[9]; ///< 3 by 3 elements, column-major
};

/// A 4 by 4 projection matrix, column-major like AffineMatrixFlt.
struct ProjMatrixFlt {
    float m[16]; ///< 4 by 4 elements, column-major
};

// Their addresses are passed to GL as float arrays, so no padding may creep in.
static_assert(sizeof(AffineMatrixFlt) == 9 * sizeof(float), "3 by 3 floats, unpadded");
static_assert(sizeof(ProjMatrixFlt) == 16 * sizeof(float), "4 by 4 floats, unpadded");

} // namespace qvLinear

#endif
