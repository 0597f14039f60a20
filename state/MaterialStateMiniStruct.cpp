// SPDX-License-Identifier: MIT
#include <qvGL/state/MaterialStateMiniStruct.h>

namespace qvGL {

// GL's initial material, for both faces.
MaterialStateMiniStruct::MaterialStateMiniStruct()
    : ambient{{0.2f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}},
      diffuse{{0.8f, 0.8f, 0.8f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}},
      specular{{0, 0, 0, 1}, {0, 0, 0, 1}},
      emission{{0, 0, 0, 1}, {0, 0, 0, 1}},
      shininess{0, 0},
      colorIndexes{{0, 0, 0}, {0, 0, 0}} {}

}  // namespace qvGL
