// SPDX-License-Identifier: MIT
// The definitions of every qv_glName. A direct entry point is one jump to the
// system GL library's export; a slot entry point one indirect jump through its
// slot, read at each call (a relaxed atomic load, which on x86-64 is folded
// into the jump). Nothing else happens on this path.
//
// On x86-64 and AArch64 the definitions are the generated assembly (one jump each, which
// a compiler cannot promise); this file then only checks the slot layout that
// the assembly's offsets assume. Elsewhere the compiler makes the jumps.

#include <qvGL/gl/entry_points.h>

#include <cstddef>

#include <qvGL/gl/detail/SlotTable.h>

#if defined(QVGL_ASM_ENTRY_POINTS)

// The assembly jumps through slot k at byte k * 8 of the table.
static_assert(sizeof(void*) == 8, "the generated assembly is for 64-bit pointers");
#define QVGL_SLOT(index, type, name, group)                                                   \
    static_assert(offsetof(qvGL::detail::SlotTable, name) == (index) * sizeof(void*), \
                  #name " is not where the generated assembly reads its slot");
#include "gl_slot_list.inc"
#undef QVGL_SLOT

#else

#define QVGL_DIRECT(ret, name, params, args) \
    extern "C" ret APIENTRY qv_##name params { return ::name args; }
#define QVGL_SLOT_ENTRY(ret, name, params, args) \
    extern "C" ret APIENTRY qv_##name params { return __atomic_load_n(&qvGL::detail::slots.name, __ATOMIC_RELAXED) args; }
#include "gl_entry_list.inc"

#endif
