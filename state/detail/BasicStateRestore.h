// SPDX-License-Identifier: MIT
#pragma once
// Putting a basic state record back into GL: the interpreter of the rows'
// restore kinds, and the walk over the record's texture unit blocks that the
// reading shares.

#include <qvGL/state/BasicStateStruct.h>

namespace qvGL::detail {

// Each settable row of `record` back into GL in record order, a row with
// restoreAfter directly after the row it waits for; see
// BasicStateCapsule::resetBasicState for the calls.
void restoreBasicState(BasicStateStruct& record);

// Units 1 to 3 (those the driver has) first, each selected with its client
// unit, then unit 0, with the multitexture capability; unit 0's block alone,
// as the active unit, without it. The client active unit is put back as it
// was found.
void forEachUnitBlock(BasicStateStruct& record,
                      void (*visit)(BasicStateStruct& record, BasicStateStruct::TextureUnit& unit));

}  // namespace qvGL::detail
