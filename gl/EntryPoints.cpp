// The definitions of every qv_glName. A direct entry point is one jump to the
// system GL library's export; a slot entry point one indirect jump through its
// slot, read at each call (a relaxed atomic load, which on x86-64 is folded
// into the jump). Nothing else happens on this path.

#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/SlotTable.h>

#define QVGL_DIRECT(ret, name, params, args) \
    extern "C" ret APIENTRY qv_##name params { return ::name args; }
#define QVGL_SLOT_ENTRY(ret, name, params, args) \
    extern "C" ret APIENTRY qv_##name params { return __atomic_load_n(&qvGL::detail::slots.name, __ATOMIC_RELAXED) args; }
#include "gl_entry_list.inc"
