// SPDX-License-Identifier: MIT
#pragma once
// A few solids drawn with immediate-mode calls through the qv_gl entry
// points, with unit normals for lighting, centred at the origin.

namespace demo {

void drawCube(float half);
void drawSphere(float radius, int slices, int stacks);
void drawTorus(float ringRadius, float tubeRadius, int rings, int sides);

}  // namespace demo
