// SPDX-License-Identifier: MIT
// A plugin that uses the headless library: unload_probe loads and unloads it.

#include <qvGL/headless/HeadlessContext.h>

#include "ClearAndRead.h"

#include <cstdio>

// 1 when a context was made and cleared to red; 0 with the reason in `error`.
extern "C" __attribute__((visibility("default"))) int drawOnce(char* error, int size) {
    qvGL::HeadlessContext context;
    if (!context.valid()) {
        std::snprintf(error, static_cast<size_t>(size), "%s", context.error().c_str());
        return 0;
    }
    if (!qvGL::test::clearsTo(&eglGetProcAddress, 1, 0, 0)) {
        std::snprintf(error, static_cast<size_t>(size), "the plugin's context did not draw red");
        return 0;
    }
    return 1;
}
