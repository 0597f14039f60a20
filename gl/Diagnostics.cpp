#include <qvGL/gl/Diagnostics.h>

namespace qvGL {

qvOS::DebugChannel& debugChannel() {
    // A function-local static: made on first use, destroyed at exit.
    static qvOS::DebugChannel channel;
    return channel;
}

}  // namespace qvGL
