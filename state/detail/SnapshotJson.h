// SPDX-License-Identifier: MIT
#pragma once
// A state snapshot as a JSON object written into a document being built, so
// that a tool can place it inside its own report.

#include <qvGL/base/detail/JsonWriter.h>
#include <qvGL/state/StateSnapshot.h>

namespace qvGL::detail {

// {"captured": ..., "values": [...]}, as StateSnapshot::toJson writes it.
void writeSnapshotJson(JsonWriter& json, const StateSnapshot& snapshot);

}  // namespace qvGL::detail
