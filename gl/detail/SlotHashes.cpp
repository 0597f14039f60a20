// The GNU symbol hashes of the table's names, computed by the generator, so
// that initialisation searches the export table without hashing 1491 names.

#include <qvGL/gl/detail/SlotTable.h>

namespace qvGL::detail {
namespace {

const std::uint32_t hashes[] = {
#include "gl_slot_hashes.inc"
};
static_assert(sizeof hashes / sizeof hashes[0] == kSlotCount, "one hash per slot");

}  // namespace

std::uint32_t slotNameHash(int index) { return hashes[index]; }

}  // namespace qvGL::detail
