// The definitions of every qv_glName. A direct entry point is one jump to the
// system GL library's export; a slot entry point one indirect jump through its
// slot, read at each call. Nothing else happens on this path.

#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/SlotTable.h>

#define QVGL_DIRECT(ret, name, params, args) \
    extern "C" ret APIENTRY qv_##name params { return ::name args; }
#define QVGL_SLOT_ENTRY(ret, name, params, args) \
    extern "C" ret APIENTRY qv_##name params { return qvGL::detail::slots.name args; }
#include "gl_entry_list.inc"
