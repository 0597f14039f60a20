// SPDX-License-Identifier: MIT
// What a capability or promise question costs once answered, and what the first call
// does on llvmpipe: three string queries, then the rules over its ~7.8 KB
// extension string. (The first call itself runs once per process, so its two
// halves are measured apart, each repeatedly.)

#include <benchmark/benchmark.h>

#include <cstring>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/detail/ContextPromises.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/entry_points.h>

#include <qvGL/headless/HeadlessContext.h>

namespace {

using qvGL::detail::glString;

qvGL::HeadlessContext& context() {
    static auto* made = new qvGL::HeadlessContext();
    return *made;
}

bool ready(benchmark::State& state) {
    if (context().valid() && context().makeCurrent()) return true;
    state.SkipWithError(context().valid() ? "cannot make the context current" : context().error().c_str());
    return false;
}

void BM_ExtensionExists_Answered(benchmark::State& state) {
    if (!ready(state)) return;
    qvGL::extensionExists(qvGL::kMultitexture);  // the first call, outside the timing
    unsigned index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qvGL::extensionExists(static_cast<qvGL::GLExtension>(index++ & 15u)));
    }
}

// The promise question the state capsules ask about glWindowPos, once read.
void BM_SlotPromised_Answered(benchmark::State& state) {
    if (!ready(state)) return;
    const int slot = qvGL::detail::slotIndex("glWindowPos3f");
    qvGL::detail::slotPromised(slot);  // the first call, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(qvGL::detail::slotPromised(slot));
}

void BM_FirstCall_StringQueries(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(glString(GL_EXTENSIONS));
        benchmark::DoNotOptimize(glString(GL_VERSION));
        benchmark::DoNotOptimize(glString(GL_VENDOR));
    }
}

void BM_FirstCall_Rules(benchmark::State& state) {
    if (!ready(state)) return;
    const char* extensions = glString(GL_EXTENSIONS);
    const char* version = glString(GL_VERSION);
    const char* vendor = glString(GL_VENDOR);
    state.counters["extension_bytes"] = static_cast<double>(extensions ? std::strlen(extensions) : 0);
    for (auto _ : state) {
        int code = qvGL::detail::versionCodeOf(version);
        benchmark::DoNotOptimize(qvGL::detail::capabilityFlagsOf(code, extensions, false));
        benchmark::DoNotOptimize(qvGL::detail::isVMwareVendor(vendor));
    }
}

}  // namespace

BENCHMARK(BM_ExtensionExists_Answered);
BENCHMARK(BM_SlotPromised_Answered);
BENCHMARK(BM_FirstCall_StringQueries);
BENCHMARK(BM_FirstCall_Rules);
BENCHMARK_MAIN();
