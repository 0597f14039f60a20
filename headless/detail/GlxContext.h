// SPDX-License-Identifier: MIT
#pragma once
// A desktop GL context on a GLX pbuffer, or an unmapped double-buffered X
// window, of an X display.

#include "Binding.h"

#include <sys/types.h>

namespace qvGL::detail {

class GlxContext final : public HeadlessBinding {
public:
    GlxContext() = default;
    ~GlxContext() override { destroy(); }
    GlxContext(const GlxContext&) = delete;
    GlxContext& operator=(const GlxContext&) = delete;

    bool create(const HeadlessContext::Options& options, std::string& error) override;
    bool makeCurrent(std::string& error) override;
    bool isCurrent() const override;
    void release() override;
    void destroy() override;
    bool made() const override { return context_ != nullptr; }
    void* procAddress(const char* name) const override;

    // Leaves no GLX context current on the calling thread; false when one
    // still is.
    static bool releaseCurrent();
    static bool anyCurrent();
    static CurrentRestorer currentRestorer();
    // Closes the X connections and unloads the X and GLX libraries, if no
    // context is alive.
    static void releaseAtUnload();

private:
    bool inherited() const;

    pid_t owner_ = 0;  // the process that made it
    bool window_ = false;
    void* display_ = nullptr;      // Display*
    void* context_ = nullptr;      // GLXContext
    unsigned long drawable_ = 0;   // GLX pbuffer or GLX window
    unsigned long xWindow_ = 0;    // the X window behind a GLX window
    unsigned long colormap_ = 0;
};

}  // namespace qvGL::detail
