// SPDX-License-Identifier: MIT
#pragma once
// A desktop GL context on a pbuffer of Mesa's surfaceless EGL platform.

#include "Binding.h"

#include <EGL/egl.h>
#include <sys/types.h>

namespace qvGL::detail {

class EglContext final : public HeadlessBinding {
public:
    EglContext() = default;
    ~EglContext() override { destroy(); }
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool create(const HeadlessContext::Options& options, std::string& error) override;
    bool makeCurrent(std::string& error) override;
    bool isCurrent() const override;
    void release() override;
    void destroy() override;
    bool made() const override { return context_ != EGL_NO_CONTEXT; }
    void* procAddress(const char* name) const override;

    // Leaves no EGL context current on the calling thread; false when one
    // still is.
    static bool releaseCurrent();
    static bool anyCurrent();
    static CurrentRestorer currentRestorer();
    // Terminates the displays this library initialised, if no context is alive.
    static void releaseAtUnload();

private:
    bool inherited() const;

    pid_t owner_ = 0;  // the process that made it
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace qvGL::detail
