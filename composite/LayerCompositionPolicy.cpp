// SPDX-License-Identifier: MIT
#include <qvGL/composite/LayerCompositionPolicy.h>

namespace qvGL {

LayerCompositionPolicy::LayerCompositionPolicy() = default;

LayerCompositionPolicy::LayerCompositionPolicy(const LayerCompositionPolicy& other) : qv::ReferenceCount(other) {}

LayerCompositionPolicy& LayerCompositionPolicy::operator=(const LayerCompositionPolicy& other) {
    qv::ReferenceCount::operator=(other);
    return *this;
}

// Out of line so the vtable and type information live in the library once.
LayerCompositionPolicy::~LayerCompositionPolicy() = default;

}  // namespace qvGL
