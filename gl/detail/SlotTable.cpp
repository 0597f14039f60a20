#include <qvGL/gl/detail/SlotTable.h>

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

// The slots seen as plain addresses, copied bytewise so that no typed slot is
// read or written through a pointer of another type.
unsigned char* slotBytes(int index) { return reinterpret_cast<unsigned char*>(&slots) + index * sizeof(void*); }

}  // namespace

SlotTable slots = {
#define QVGL_SLOT(index, type, name, group) &EmptySlot<index, slot_types::type>::call,
#include "gl_slot_list.inc"
#undef QVGL_SLOT
};

const char* slotName(int index) { return slotInfo[index].name; }
const char* slotGroup(int index) { return groupLabels[slotInfo[index].group]; }
void* slotAddress(int index) {
    void* address;
    std::memcpy(&address, slotBytes(index), sizeof address);
    return address;
}
void setSlotAddress(int index, void* address) { std::memcpy(slotBytes(index), &address, sizeof address); }
void* slotFallback(int index) { return slotInfo[index].fallback; }
bool slotFilled(int index) { return slotAddress(index) != slotInfo[index].fallback; }
LookupSource slotSource(int index) { return slotFilled(index) ? sources[index] : LookupSource::NotFound; }
void setSlotSource(int index, LookupSource source) { sources[index] = source; }

int slotIndex(const char* name) {
    for (int i = 0; i < kSlotCount; ++i) {
        if (std::strcmp(slotInfo[i].name, name) == 0) return i;
    }
    return -1;
}

void reportEmptySlot(int index, bool returnsValue) {
    if (reported[index]) return;
    reported[index] = true;
    std::fprintf(stderr, "qvGL: %s (%s) called with no driver function behind it: %s; it does nothing%s\n",
                 slotInfo[index].name, groupLabels[slotInfo[index].group],
                 qvGL::isInitialized() ? "the driver current at qvGL::initializeExtensions() does not offer it"
                                       : "qvGL::initializeExtensions() has not run yet",
                 returnsValue ? " and returns 0" : "");
}

}  // namespace qvGL::detail
