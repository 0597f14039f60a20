/*
 * Keeps the table of GL entry points that calls go through, with a typed fallback for every slot
 * so that an unresolved call prints a message instead of jumping through null. One slot list is
 * expanded twice, into the names, groups and fallbacks and into the initial table, so an index
 * means the same slot in both. Initialisation stores an address and a source per index; a slot
 * counts as filled once its address differs from its own fallback.
 */
#include "SlotTable.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include <qvGL/gl/Extensions.h>

namespace qvGL::detail {
namespace {

// The per-slot fallback: a function of the slot's own prototype, so an entry
// point needs no test and an unresolved call reports instead of crashing.
template <int Index, class Fn>
struct EmptySlot;

template <int Index, class R, class... Args>
struct EmptySlot<Index, R (*)(Args...)> {
    static R APIENTRY call(Args...) {
        reportEmptySlot(Index);
        // A void function has no value to return; for the others R() is zero, or null for a
        // pointer type.
        if constexpr (!std::is_void_v<R>) return R();
    }
};

const char* const groupLabels[] = {
#define QVGL_GROUP(label) label,
#include "gl_group_list.inc"
#undef QVGL_GROUP
};

struct SlotInfo {
    const char* name;
    int group;
    void* fallback;
};

const SlotInfo slotInfo[kSlotCount] = {
#define QVGL_SLOT(index, type, name, group) \
    {#name, group, reinterpret_cast<void*>(&EmptySlot<index, slot_types::type>::call)},
#include "gl_slot_list.inc"
#undef QVGL_SLOT
};

LookupSource sources[kSlotCount] = {};
bool reported[kSlotCount] = {};

// Views the table as an array of void*, so the entries must stay plain function pointers in
// slot-list order.
void** slotArray() { return reinterpret_cast<void**>(&slots); }

}  // namespace

SlotTable slots = {
#define QVGL_SLOT(index, type, name, group) &EmptySlot<index, slot_types::type>::call,
#include "gl_slot_list.inc"
#undef QVGL_SLOT
};

const char* slotName(int index) { return slotInfo[index].name; }
const char* slotGroup(int index) { return groupLabels[slotInfo[index].group]; }
void* slotAddress(int index) { return slotArray()[index]; }
void*& slotStorage(int index) { return slotArray()[index]; }
void* slotFallback(int index) { return slotInfo[index].fallback; }
bool slotFilled(int index) { return slotAddress(index) != slotInfo[index].fallback; }
// The address decides first: a slot that holds its fallback reads NotFound whatever source was
// stored.
LookupSource slotSource(int index) { return slotFilled(index) ? sources[index] : LookupSource::NotFound; }
void setSlotSource(int index, LookupSource source) { sources[index] = source; }

int slotIndex(const char* name) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (std::strcmp(slotInfo[i].name, name) == 0) return i;
    }
    return -1;
}

void reportEmptySlot(int index) {
    if (reported[index]) return;
    reported[index] = true;
    std::fprintf(stderr, "qvGL: %s (%s) called with no driver function behind it: %s; it does nothing and returns 0\n",
                 slotInfo[index].name, groupLabels[slotInfo[index].group],
                 qvGL::isInitialized() ? "the driver current at qvGL::initializeExtensions() does not offer it"
                                       : "qvGL::initializeExtensions() has not run yet");
}

}  // namespace qvGL::detail
