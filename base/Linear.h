#ifndef QVGL_BASE_LINEAR_H
#define QVGL_BASE_LINEAR_H

namespace qvLinear {

struct Point {
    double x, y, z;
};

struct Normal {
    double x, y, z;
};

/// Matrices are column-major, the order GL reads with transpose GL_FALSE:
/// element (row r, column c) of an N by N matrix is m[c * N + r].
struct AffineMatrixFlt {
    float m[9];
};

struct ProjMatrixFlt {
    float m[16];
};

/// Their addresses are passed to GL as float arrays, so no padding may creep in.
static_assert(sizeof(AffineMatrixFlt) == 9 * sizeof(float), "3 by 3 floats, unpadded");
static_assert(sizeof(ProjMatrixFlt) == 16 * sizeof(float), "4 by 4 floats, unpadded");

} // namespace qvLinear

#endif
