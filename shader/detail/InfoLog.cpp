#include <qvGL/shader/detail/InfoLog.h>

#include <qvGL/gl/entry_points.h>

#include <algorithm>
#include <new>

namespace qvGL {

InfoLog::InfoLog() : buffer_(1, '\0') {}

int InfoLog::read(unsigned int handle) {
    GLint reported = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB, &reported);
    const GLint capacity = std::max<GLint>(reported, kMinimumCapacity);
    try {
        buffer_.assign(static_cast<size_t>(capacity), '\0');
    } catch (const std::bad_alloc&) {
        // Nothing may throw out of the library: a log too large to hold is cut.
        buffer_.assign(kMinimumCapacity, '\0');
    }
    GLsizei length = 0;
    qv_glGetInfoLogARB(handle, static_cast<GLsizei>(buffer_.size()), &length, buffer_.data());
    // Printed with %s, so it must end inside the buffer whatever the driver wrote.
    buffer_.back() = '\0';
    return length;
}

}  // namespace qvGL
