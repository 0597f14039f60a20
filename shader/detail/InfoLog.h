#pragma once
// The info log of a shader or program object, read whole. Used only inside
// the library.

#include <vector>

namespace qvGL {

class InfoLog {
public:
    // The buffer is at least this large, so a driver that reports no length
    // still gets the room it had before logs were sized.
    static constexpr int kMinimumCapacity = 1024;

    InfoLog();

    // qv_glGetObjectParameterivARB(handle, GL_OBJECT_INFO_LOG_LENGTH_ARB),
    // then qv_glGetInfoLogARB(handle) into a buffer of that length. Returns
    // the length GL reports (0 when it writes none); text() is the empty
    // string until a read writes it.
    int read(unsigned int handle);
    const char* text() const { return buffer_.data(); }

private:
    std::vector<char> buffer_;
};

}  // namespace qvGL
