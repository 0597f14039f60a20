// SPDX-License-Identifier: MIT
#include "StepTimer.h"

#include <qvGL/gl/entry_points.h>

#include <chrono>
#include <cstdio>

namespace demo {

// Measures a step together with the GL work it queued, so glFinish has to precede the second clock
// reading; the time is printed, returned and added to the total.
double StepTimer::run(const char* name, const Step& step) {
    const auto start = std::chrono::steady_clock::now();
    const std::string account = step();
    qv_glFinish();  // llvmpipe renders on its own threads
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("  %-11s %-58s %8.1f ms\n", name, account.c_str(), took.count());
    total_ += took.count();
    return took.count();
}

}  // namespace demo
