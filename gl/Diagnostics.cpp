// SPDX-License-Identifier: MIT
#include <qvGL/gl/Diagnostics.h>

#include <qvGL/gl/detail/Immortal.h>

namespace qvGL {

qvOS::DebugChannel& debugChannel() {
    // Function-local static: threads racing on the first call still construct it once.
    static detail::Immortal<qvOS::DebugChannel> channel;
    return channel.get();
}

}  // namespace qvGL
