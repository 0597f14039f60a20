#pragma once
// A Mesa context made current on the calling thread for the life of the object:
// EGL on the surfaceless platform with a pbuffer (desktop OpenGL,
// compatibility profile), or GLX under an X server (Xvfb in the tests).

#include <string>

namespace qvGL::test {

struct ContextOptions {
    int width = 64;
    int height = 64;
    bool depthStencil = false;  // a 24-bit depth and 8-bit stencil buffer
    bool glx = false;           // GLX on $DISPLAY instead of EGL
    bool coreProfile = false;   // an OpenGL 3.2 or later core-profile context (EGL only)
};

class HeadlessContext {
public:
    explicit HeadlessContext(const ContextOptions& options = {});
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    bool valid() const { return valid_; }
    const std::string& error() const { return error_; }  // why it could not be made
    bool makeCurrent();
    static void releaseCurrent();

private:
    bool createEGL(const ContextOptions& options);
    bool createGLX(const ContextOptions& options);
    void destroy();

    bool valid_ = false;
    bool glx_ = false;
    std::string error_;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    void* config_ = nullptr;
    unsigned long glxPbuffer_ = 0;
};

}  // namespace qvGL::test
