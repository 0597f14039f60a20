// SPDX-License-Identifier: MIT
#pragma once
// The info log of a shader or program object, read whole. Used only inside
// the library.

#include <vector>

namespace qvGL::detail {

class InfoLog {
public:
    // The buffer is at least this large, so a driver that reports no length
    // still gets the room it had before logs were sized.
    static constexpr int kMinimumCapacity = 1024;
    // Room taken at once for the length the driver reports; a longer log is
    // read again in a buffer twice as large, up to kMaximumCapacity, so a
    // driver that reports INT_MAX for a short log costs no 2 GB buffer.
    static constexpr int kFirstReadCapacity = 64 * 1024;
    static constexpr int kMaximumCapacity = 16 * 1024 * 1024;

    InfoLog();

    // qv_glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB),
    // then qv_glGetInfoLogARB(handle) into a buffer of that length (within
    // the capacities above), again into a larger one while the log fills the
    // buffer and the reported length says there is more. Returns the length
    // GL wrote (0 when it writes none); text() is the empty string until a
    // read writes it. A log beyond kMaximumCapacity is cut.
    int read(unsigned int handle);
    const char* text() const { return buffer_.data(); }

private:
    std::vector<char> buffer_;
};

}  // namespace qvGL::detail
