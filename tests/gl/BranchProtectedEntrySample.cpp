// SPDX-License-Identifier: MIT
// The slot table alone, for a library of nothing but the generated AArch64
// entry points built with branch protection: the entry-jump check then sees
// every entry point behind its bti c landing pad.
#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {
__attribute__((visibility("hidden"))) void (*slots[QVGL_SLOT_COUNT])() = {};
}
