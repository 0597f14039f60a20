#pragma once
// The switch of the state-inspection operations: TOLVEN_DEBUG present in the
// environment, with any value or none. Read at every call and never cached,
// so that setting or removing it while the program runs counts at once.

#include <cstdlib>

namespace qvGL::detail {

inline bool debugSwitchSet() { return std::getenv("TOLVEN_DEBUG") != nullptr; }

}  // namespace qvGL::detail
