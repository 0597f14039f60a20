// SPDX-License-Identifier: MIT
#include <qvGL/state/ClipPlaneStateMiniStruct.h>

namespace qvGL {

ClipPlaneStateMiniStruct::ClipPlaneStateMiniStruct() : equation{} {}

}  // namespace qvGL
