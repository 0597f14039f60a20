// SPDX-License-Identifier: MIT
#pragma once
// The process-wide table of resolved addresses behind the slot entry points.
// Internal: the library and its tests use it; applications never see it.

#include <atomic>
#include <cstdint>

#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/PackedStrings.h>

namespace qvGL::detail {

namespace slot_types {
#include "gl_slot_types.inc"
}

// One typed member per resolution-table name, in table order. Every member
// always holds a callable address: its own fallback when nothing was resolved.
struct SlotTable {
#define QVGL_SLOT(index, type, name, group) slot_types::type name;
#include "gl_slot_list.inc"
#undef QVGL_SLOT
};

constexpr int kSlotCount = 0
#define QVGL_SLOT(index, type, name, group) +1
#include "gl_slot_list.inc"
#undef QVGL_SLOT
    ;
static_assert(kSlotCount == QVGL_SLOT_COUNT, "slot list and header disagree");
static_assert(sizeof(SlotTable) == kSlotCount * sizeof(void (*)()), "slots must be one plain sequence");

// Hidden, so that an entry point reaches its slot with one RIP-relative load.
extern SlotTable slots __attribute__((visibility("hidden")));

// Which lookup filled a slot at the latest initialisation.
enum class LookupSource : std::uint8_t { NotFound, ExportTable, WindowSystem, WindowSystemEXT, WindowSystemARB };

// The names and their GNU symbol hashes (computed by the generator), in table
// order, and an index from a hash to the names that have it: 1 + the name's
// index at platform::hashIndexPosition(hash, kSlotHashIndexBits) or at the
// first free position after it; 0 is free.
extern const char slotNameText[] __attribute__((visibility("hidden")));  // the names end to end
extern const PackedOffsets<kSlotCount> slotNameOffsets __attribute__((visibility("hidden")));
extern const std::uint32_t slotHashes[] __attribute__((visibility("hidden")));
extern const std::uint16_t slotHashIndex[] __attribute__((visibility("hidden")));
extern const unsigned kSlotHashIndexBits __attribute__((visibility("hidden")));

inline const char* slotName(int index) { return slotNameText + slotNameOffsets.at[index]; }
const char* slotGroup(int index);
inline std::uint32_t slotNameHash(int index) { return slotHashes[index]; }  // the GNU symbol hash of slotName(index)
bool slotFilled(int index);             // false while the slot holds its fallback
LookupSource slotSource(int index);
void* slotAddress(int index);           // the stored address, fallback included
void* slotFallback(int index);
// Initialisation stores each slot as a plain address. Reads and writes of a
// slot are relaxed atomics, so threads may initialise and call at once.
void setSlotAddress(int index, void* address);
int slotIndex(const char* name);        // -1 for a name not in the table

// Called by a fallback: reports the empty slot once on standard error.
void reportEmptySlot(int index, bool returnsValue);

// Written by initialisation; relaxed, as each item stands alone.
extern std::atomic<LookupSource> slotSources[] __attribute__((visibility("hidden")));
inline void setSlotSource(int index, LookupSource source) { slotSources[index].store(source, std::memory_order_relaxed); }

}  // namespace qvGL::detail
