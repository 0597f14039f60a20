// SPDX-License-Identifier: MIT
#include "Unload.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstring>

namespace qvGL::detail {
namespace {

__attribute__((destructor)) void releaseAtUnload() {
    if (processExiting()) return;
    releaseGlxAtUnload();
    releaseEglAtUnload();
}

}  // namespace

// The library's finalisers run from dlclose when it is unloaded and from the
// loader's exit processing when the process ends; the C library records no
// such state, so the caller's frames say which.
bool processExiting() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    for (int i = 0; i < count; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_sname && std::strcmp(info.dli_sname, "dlclose") == 0) return false;
    }
    return true;
}

}  // namespace qvGL::detail
