#pragma once
// The gate in front of every switched operation of the state capsules and of
// the matrix printers: TOLVEN_DEBUG present in the environment, with any
// value or none. Read at every call and never cached, so that setting or
// removing it while the program runs counts at once.

#include <cstdlib>

namespace qvGL::detail {

// True when a gated operation may go on. False makes no GL call.
inline bool gateOpen() { return std::getenv("TOLVEN_DEBUG") != nullptr; }

}  // namespace qvGL::detail
