/*
 * Hands out mutable references to two unsynchronised globals, so what one caller writes, the next
 * reads.
 */
#include <qvGL/backing/detail/SavedBackingState.h>

namespace qvGL::detail {

namespace {
SavedBackingState saved;
ScissorBox scissorBox;
}  // namespace

SavedBackingState& savedBackingState() { return saved; }
ScissorBox& backingScissorBox() { return scissorBox; }

}  // namespace qvGL::detail
