// SPDX-License-Identifier: MIT
// What setUniform's fresh location lookup costs on llvmpipe, against the same
// uniform set through a location the caller looked up once. Tells an
// application whether per-frame uniforms are worth caching locations for.

#include <benchmark/benchmark.h>

#include <qvGL/base/Linear.h>
#include <qvGL/base/Reference.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/shader/ShaderObject.h>
#include <qvGL/shader/ShaderProgram.h>

#include <qvGL/headless/HeadlessContext.h>

namespace {

// Enough uniforms that the lookup has a table to search, as real programs do.
constexpr const char* kFragmentSource =
    "uniform vec4 tint; uniform vec4 a0; uniform vec4 a1; uniform vec4 a2; uniform vec4 a3;\n"
    "uniform vec4 a4; uniform vec4 a5; uniform vec4 a6; uniform vec4 a7; uniform mat4 placement;\n"
    "void main() { gl_FragColor = placement * (tint + a0 + a1 + a2 + a3 + a4 + a5 + a6 + a7); }\n";

// Everything a benchmark needs before its timed loop. Google Benchmark may call a benchmark
// function several times while it settles on an iteration count, and each call builds and drops a
// context and program of its own, outside the timing.
struct Setup {
    qvGL::HeadlessContext context;
    qv::Reference<qvGL::ShaderProgram> program;

    // Without a valid context it returns early and program stays null, which is what the
    // benchmarks test before they touch GL.
    Setup() {
        if (!context.valid()) return;
        qvGL::initializeExtensions();
        program = new qvGL::ShaderProgram;
        qv::Reference<qvGL::ShaderObject> fragment = new qvGL::ShaderObject(qvGL::ShaderObject::FRAGMENT_SHADER);
        fragment->compile(kFragmentSource, "bench");
        program->attach(*fragment);
        program->link("bench");
        // Comes after link, since a program must be linked before it can be used, and stays in
        // force through the loop because the glUniform calls write to the program in use.
        program->enable();
    }
    // Takes the program out of use and lets go of it while the context member still exists.
    ~Setup() {
        if (program) program->disable();
        program = nullptr;
    }
};

void BM_SetUniform_vec4_ByName(benchmark::State& state) {
    Setup setup;
    if (!setup.program) return state.SkipWithError(setup.context.error().c_str());
    for (auto _ : state) setup.program->setUniform("tint", 0.1f, 0.2f, 0.3f, 0.4f);
}

void BM_Uniform4fARB_CachedLocation(benchmark::State& state) {
    Setup setup;
    if (!setup.program) return state.SkipWithError(setup.context.error().c_str());
    // Looked up after linking, which assigns the locations, and before the loop, so the timing
    // holds the uniform call alone.
    const GLint location = qv_glGetUniformLocationARB(setup.program->handle, "tint");
    for (auto _ : state) qv_glUniform4fARB(location, 0.1f, 0.2f, 0.3f, 0.4f);
}

void BM_SetUniform_mat4_ByName(benchmark::State& state) {
    Setup setup;
    if (!setup.program) return state.SkipWithError(setup.context.error().c_str());
    // The identity reads the same by rows or by columns, so the storage order does not matter
    // here.
    const qvLinear::ProjMatrixFlt matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    for (auto _ : state) setup.program->setUniform("placement", matrix);
}

void BM_UniformMatrix4fvARB_CachedLocation(benchmark::State& state) {
    Setup setup;
    if (!setup.program) return state.SkipWithError(setup.context.error().c_str());
    const qvLinear::ProjMatrixFlt matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const GLint location = qv_glGetUniformLocationARB(setup.program->handle, "placement");
    // One matrix, not transposed, passed as its stored floats.
    for (auto _ : state) qv_glUniformMatrix4fvARB(location, 1, GL_FALSE, matrix.m);
}

}  // namespace

// Registered in pairs, by name and then by cached location, so the figures to compare print next
// to each other.
BENCHMARK(BM_SetUniform_vec4_ByName);
BENCHMARK(BM_Uniform4fARB_CachedLocation);
BENCHMARK(BM_SetUniform_mat4_ByName);
BENCHMARK(BM_UniformMatrix4fvARB_CachedLocation);
BENCHMARK_MAIN();
