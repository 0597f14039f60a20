// SPDX-License-Identifier: MIT
#include "Solids.h"

#include <qvGL/gl/entry_points.h>

#include <cmath>
#include <initializer_list>

namespace demo {

namespace {
// Computes vertices and normals on the fly and sends them straight to GL, so a context must be
// current and the caller's matrix, colour and lighting apply. The cube comes from a table of
// faces, while sphere and torus are built as quad strips from two angles, one strip for each stack
// or ring.
constexpr float kPi = 3.14159265358979f;
}

void drawCube(float half) {
    // Per face: the normal, then the two axes that span it.
    static const float kFaces[6][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
        {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, 0, 1, 0, 1, 0, 0},
    };
    static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    qv_glBegin(GL_QUADS);
    for (const float* f : kFaces) {
        qv_glNormal3f(f[0], f[1], f[2]);
        for (const float* c : kCorners) {
            qv_glVertex3f(half * (f[0] + c[0] * f[3] + c[1] * f[6]), half * (f[1] + c[0] * f[4] + c[1] * f[7]),
                          half * (f[2] + c[0] * f[5] + c[1] * f[8]));
        }
    }
    qv_glEnd();
}

void drawSphere(float radius, int slices, int stacks) {
    for (int i = 0; i < stacks; ++i) {
        const float phi0 = kPi * i / stacks - kPi / 2;
        const float phi1 = kPi * (i + 1) / stacks - kPi / 2;
        qv_glBegin(GL_QUAD_STRIP);
        // Runs to slices inclusive: the last pair repeats the first angle and closes the band.
        for (int j = 0; j <= slices; ++j) {
            const float theta = 2 * kPi * j / slices;
            for (float phi : {phi1, phi0}) {
                const float x = std::cos(phi) * std::cos(theta);
                const float y = std::sin(phi);
                const float z = std::cos(phi) * std::sin(theta);
                qv_glNormal3f(x, y, z);
                qv_glVertex3f(radius * x, radius * y, radius * z);
            }
        }
        qv_glEnd();
    }
}

void drawTorus(float ringRadius, float tubeRadius, int rings, int sides) {
    for (int i = 0; i < rings; ++i) {
        qv_glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= sides; ++j) {
            const float phi = 2 * kPi * j / sides;
            // Pairs the two edges of ring segment i. With radii 0.42 and 0.14, points lie 0.28 to
            // 0.56 from the z axis.
            for (int k : {i + 1, i}) {
                const float theta = 2 * kPi * k / rings;
                const float nx = std::cos(phi) * std::cos(theta);
                const float ny = std::cos(phi) * std::sin(theta);
                const float nz = std::sin(phi);
                qv_glNormal3f(nx, ny, nz);
                qv_glVertex3f((ringRadius + tubeRadius * std::cos(phi)) * std::cos(theta),
                              (ringRadius + tubeRadius * std::cos(phi)) * std::sin(theta), tubeRadius * nz);
            }
        }
        qv_glEnd();
    }
}

}  // namespace demo
