// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/SlotTable.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include <qvGL/gl/InitializeExtensions.h>

namespace qvGL::detail {
namespace {

// The per-slot fallback: a function of the slot's own prototype, so an entry
// point needs no test and an unresolved call reports instead of crashing.
template <int Index, class Fn>
struct EmptySlot;

template <int Index, class R, class... Args>
struct EmptySlot<Index, R (*)(Args...)> {
    static R APIENTRY call(Args...) {
        reportEmptySlot(Index, !std::is_void_v<R>);
        if constexpr (!std::is_void_v<R>) return R();
    }
};

const char* const groupLabels[] = {
#define QVGL_GROUP(label) label,
#include "gl_group_list.inc"
#undef QVGL_GROUP
};

static_assert(sizeof groupLabels / sizeof groupLabels[0] <= 256, "a group's index fits in a byte");
const std::uint8_t slotGroups[kSlotCount] = {
#define QVGL_SLOT(index, type, name, group) group,
#include "gl_slot_list.inc"
#undef QVGL_SLOT
};

constexpr std::uint32_t kSlotNameSizes[] = {
#define QVGL_SLOT(index, type, name, group) sizeof(#name),
#include "gl_slot_list.inc"
#undef QVGL_SLOT
};

// Threads that start together may initialise, report and ask at once; each
// item stands alone, so relaxed order suffices.
std::atomic<bool> reported[kSlotCount] = {};

}  // namespace

const char slotNameText[] =
#define QVGL_SLOT(index, type, name, group) #name "\0"
#include "gl_slot_list.inc"
#undef QVGL_SLOT
    ;
const PackedOffsets<kSlotCount> slotNameOffsets = packedOffsets(kSlotNameSizes);

// Computed by the generator, so that initialisation searches the export
// tables without hashing 1491 names or indexing them.
const std::uint32_t slotHashes[] = {
#include "gl_slot_hashes.inc"
};
static_assert(sizeof slotHashes / sizeof slotHashes[0] == kSlotCount, "one hash per slot");

const std::uint16_t slotHashIndex[] = {
#include "gl_slot_hash_index.inc"
};
const unsigned kSlotHashIndexBits = QVGL_SLOT_HASH_INDEX_BITS;
static_assert(sizeof slotHashIndex / sizeof slotHashIndex[0] == 1u << QVGL_SLOT_HASH_INDEX_BITS, "one whole index");

std::atomic<LookupSource> slotSources[kSlotCount] = {};

SlotTable slots = {
#define QVGL_SLOT(index, type, name, group) &EmptySlot<index, slot_types::type>::call,
#include "gl_slot_list.inc"
#undef QVGL_SLOT
};

const char* slotGroup(int index) { return groupLabels[slotGroups[index]]; }
// Each slot is read and written as itself, atomically: the entry points read
// them while another thread may be initialising (on x86-64 and AArch64 a
// relaxed load or store of an aligned pointer is the plain instruction, so an
// entry point stays one jump).
void* slotAddress(int index) {
    switch (index) {
#define QVGL_SLOT(index, type, name, group) \
    case index: return reinterpret_cast<void*>(__atomic_load_n(&slots.name, __ATOMIC_RELAXED));
#include "gl_slot_list.inc"
#undef QVGL_SLOT
    }
    return nullptr;
}
void setSlotAddress(int index, void* address) {
    switch (index) {
#define QVGL_SLOT(index, type, name, group) \
    case index: __atomic_store_n(&slots.name, reinterpret_cast<slot_types::type>(address), __ATOMIC_RELAXED); break;
#include "gl_slot_list.inc"
#undef QVGL_SLOT
    }
}
// A switch rather than a table of addresses, which the loader would relocate
// in every process.
void* slotFallback(int index) {
    switch (index) {
#define QVGL_SLOT(index, type, name, group) \
    case index: return reinterpret_cast<void*>(&EmptySlot<index, slot_types::type>::call);
#include "gl_slot_list.inc"
#undef QVGL_SLOT
    }
    return nullptr;
}
bool slotFilled(int index) { return slotAddress(index) != slotFallback(index); }
LookupSource slotSource(int index) {
    return slotFilled(index) ? slotSources[index].load(std::memory_order_relaxed) : LookupSource::NotFound;
}

int slotIndex(const char* name) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (std::strcmp(slotName(i), name) == 0) return i;
    }
    return -1;
}

void reportEmptySlot(int index, bool returnsValue) {
    if (reported[index].exchange(true, std::memory_order_relaxed)) return;
    std::fprintf(stderr, "qvGL: %s (%s) called with no driver function behind it: %s; it does nothing%s\n",
                 slotName(index), slotGroup(index),
                 qvGL::isInitialized() ? "the driver current at qvGL::initializeExtensions() does not offer it"
                                       : "qvGL::initializeExtensions() has not run yet",
                 returnsValue ? " and returns 0" : "");
}

}  // namespace qvGL::detail
