#include <qvGL/shader/detail/InfoLog.h>

#include <qvGL/gl/entry_points.h>

namespace qvGL {

InfoLog::InfoLog() : buffer_{} {}

int InfoLog::read(unsigned int handle) {
    buffer_[0] = '\0';
    GLsizei length = 0;
    qv_glGetInfoLogARB(handle, kCapacity, &length, buffer_);
    // Printed with %s, so it must end inside the buffer whatever the driver wrote.
    buffer_[kCapacity - 1] = '\0';
    return length;
}

}  // namespace qvGL
