#pragma once
// The info log of a shader or program object, read into a fixed buffer.
// Used only inside the library.

namespace qvGL {

class InfoLog {
public:
    // GL cuts a longer log to fit, terminator included.
    static constexpr int kCapacity = 1024;

    InfoLog();

    // qv_glGetInfoLogARB(handle). Returns the length GL reports (0 when it
    // writes none); text() is the empty string until a read writes it.
    int read(unsigned int handle);
    const char* text() const { return buffer_; }

private:
    char buffer_[kCapacity];
};

}  // namespace qvGL
