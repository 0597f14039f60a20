// SPDX-License-Identifier: MIT
#include <qvGL/state/TextureStateMiniStruct.h>

namespace qvGL {

// Zeroes a new record, so entries of units that no reading visits have a defined value.
TextureStateMiniStruct::TextureStateMiniStruct()
    : envMode(0), envColor{}, genMode{}, eyePlane{}, objectPlane{}, magFilter{}, minFilter{}, wrapS{}, wrapT{},
      borderColor{}, priority{}, resident{} {}

}  // namespace qvGL
