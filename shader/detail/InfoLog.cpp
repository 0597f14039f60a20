// SPDX-License-Identifier: MIT
#include <qvGL/shader/detail/InfoLog.h>

#include <qvGL/gl/entry_points.h>

#include <algorithm>
#include <new>

namespace qvGL::detail {

InfoLog::InfoLog() : buffer_(1, '\0') {}

int InfoLog::read(unsigned int handle) {
    GLint reported = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB, &reported);
    GLint capacity = std::clamp<GLint>(reported, kMinimumCapacity, kFirstReadCapacity);
    GLsizei length = 0;
    for (;;) {
        try {
            buffer_.assign(static_cast<size_t>(capacity), '\0');
        } catch (const std::bad_alloc&) {
            // Nothing may throw out of the library: a log too large to hold is cut.
            buffer_.assign(kMinimumCapacity, '\0');
            capacity = kMinimumCapacity;
            reported = 0;
        }
        length = 0;
        qv_glGetInfoLogARB(handle, capacity, &length, buffer_.data());
        // Printed with %s, so it must end inside the buffer whatever the driver wrote.
        buffer_.back() = '\0';
        const bool filled = length >= capacity - 1;
        if (!filled || reported <= capacity || capacity >= kMaximumCapacity) break;
        capacity = std::min(capacity, kMaximumCapacity / 2) * 2;
    }
    return std::clamp<GLsizei>(length, 0, capacity - 1);
}

}  // namespace qvGL::detail
