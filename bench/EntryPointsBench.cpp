// SPDX-License-Identifier: MIT
// What an entry point costs over calling the driver, and what one
// initialisation costs on llvmpipe.
//
// The call benchmarks run with no context current, so every target is the GL
// library's no-op dispatch and only the call overhead is measured. Each call
// goes the way an application's would: through this program's PLT into
// libqvGL.so.1, then our one jump.

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include <qvGL/headless/HeadlessContext.h>

namespace {

template <class Fn>
Fn systemFunction(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

// GLEW and glad call through a pointer variable like this one.
PFNGLBLENDCOLORPROC volatile blendColorPointer = nullptr;
void (*volatile clearPointer)(GLbitfield) = nullptr;

void BM_DriverDirect_glClear(benchmark::State& state) {
    for (auto _ : state) glClear(GL_COLOR_BUFFER_BIT);
}
void BM_DriverPointer_glClear(benchmark::State& state) {
    clearPointer = systemFunction<void (*)(GLbitfield)>("glClear");
    for (auto _ : state) clearPointer(GL_COLOR_BUFFER_BIT);
}
void BM_DirectEntry_qv_glClear(benchmark::State& state) {
    for (auto _ : state) qv_glClear(GL_COLOR_BUFFER_BIT);
}

void BM_DriverDirect_glBlendColor(benchmark::State& state) {
    auto blendColor = systemFunction<PFNGLBLENDCOLORPROC>("glBlendColor");
    for (auto _ : state) blendColor(0.1f, 0.2f, 0.3f, 0.4f);
}
void BM_DriverPointer_glBlendColor(benchmark::State& state) {
    blendColorPointer = systemFunction<PFNGLBLENDCOLORPROC>("glBlendColor");
    for (auto _ : state) blendColorPointer(0.1f, 0.2f, 0.3f, 0.4f);
}
void BM_SlotEntry_qv_glBlendColor(benchmark::State& state) {
    qvGL::initializeExtensions();  // no context: the slot takes the export
    for (auto _ : state) qv_glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
}

void BM_InitializeExtensions_llvmpipe(benchmark::State& state) {
    qvGL::HeadlessContext context;
    if (!context.valid()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    for (auto _ : state) qvGL::initializeExtensions();
    qvGL::HeadlessContext::releaseCurrent();
}

BENCHMARK(BM_DriverDirect_glClear);
BENCHMARK(BM_DriverPointer_glClear);
BENCHMARK(BM_DirectEntry_qv_glClear);
BENCHMARK(BM_DriverDirect_glBlendColor);
BENCHMARK(BM_DriverPointer_glBlendColor);
BENCHMARK(BM_SlotEntry_qv_glBlendColor);
BENCHMARK(BM_InitializeExtensions_llvmpipe)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
