// SPDX-License-Identifier: MIT
#pragma once
// The capsules' readings of the live state into their records, as each
// capsule makes them (one bracketed query per value, in its order), without
// its gate, its glFinish or an attribute push: the capsules add those, and
// a state snapshot reads through the same functions.

#include <qvGL/state/BasicStateStruct.h>
#include <qvGL/state/ClipPlaneStateMiniStruct.h>
#include <qvGL/state/LightStateMiniStruct.h>
#include <qvGL/state/MaterialStateMiniStruct.h>
#include <qvGL/state/TextureStateMiniStruct.h>

namespace qvGL::detail {

// With the multitexture capability the basic and texture readings select
// units 1 to 3 and then unit 0, leaving unit 0 active; the basic reading
// puts the client active unit back.
void readBasicState(BasicStateStruct& record);
// The lights below the record's number of lights.
void readLightState(LightStateMiniStruct& record);
void readClipPlaneState(ClipPlaneStateMiniStruct& record);
void readMaterialState(MaterialStateMiniStruct& record);
void readTextureState(TextureStateMiniStruct& record);

}  // namespace qvGL::detail
