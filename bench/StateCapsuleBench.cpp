// SPDX-License-Identifier: MIT
// What a full state snapshot and comparison cost on llvmpipe, and how many GL
// calls each makes: StateCapsule::captureState and compareToState with
// TOLVEN_DEBUG set and nothing changed between them (the comparison writes
// only its frame lines, sent to /dev/null here). Tells an application what
// bracketing a piece of drawing with the capsule adds to a debugging frame.
// Beside them the same question as data: StateSnapshot::capture and
// differences (no glFinish, no output), alone and together, with nothing
// changed and with one value changed, and a whole StateLeakCheck.
//
// The GL calls are counted on the way to the driver: the program defines
// the OpenGL 1.1 functions the readings and comparisons call, counts each
// call and forwards it to libGL, and puts counting wrappers into the slots
// of the two unit-selection functions.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/state/StateCapsule.h>
#include <qvGL/state/StateLeakCheck.h>
#include <qvGL/state/StateSnapshot.h>

#include <qvGL/headless/HeadlessContext.h>

#include "../tools/StandardError.h"

namespace {
long gCalls = 0;
}  // namespace

// The program's own definitions take the library's references to these names.
#define QVGL_COUNTED(ret, name, params, args)                                                   \
    extern "C" ret name params {                                                              \
        static auto real = reinterpret_cast<ret(*) params>(dlsym(RTLD_NEXT, #name));         \
        ++gCalls;                                                                             \
        return real args;                                                                     \
    }

QVGL_COUNTED(GLenum, glGetError, (void), ())
QVGL_COUNTED(void, glGetIntegerv, (GLenum p, GLint* v), (p, v))
QVGL_COUNTED(void, glGetFloatv, (GLenum p, GLfloat* v), (p, v))
QVGL_COUNTED(void, glGetBooleanv, (GLenum p, GLboolean* v), (p, v))
QVGL_COUNTED(void, glGetDoublev, (GLenum p, GLdouble* v), (p, v))
QVGL_COUNTED(void, glPushAttrib, (GLbitfield m), (m))
QVGL_COUNTED(void, glPopAttrib, (void), ())
QVGL_COUNTED(void, glFinish, (void), ())
QVGL_COUNTED(void, glFlush, (void), ())
QVGL_COUNTED(void, glGetLightfv, (GLenum l, GLenum p, GLfloat* v), (l, p, v))
QVGL_COUNTED(void, glGetClipPlane, (GLenum p, GLdouble* e), (p, e))
QVGL_COUNTED(void, glGetMaterialfv, (GLenum f, GLenum p, GLfloat* v), (f, p, v))
QVGL_COUNTED(void, glGetTexEnviv, (GLenum t, GLenum p, GLint* v), (t, p, v))
QVGL_COUNTED(void, glGetTexEnvfv, (GLenum t, GLenum p, GLfloat* v), (t, p, v))
QVGL_COUNTED(void, glGetTexGeniv, (GLenum c, GLenum p, GLint* v), (c, p, v))
QVGL_COUNTED(void, glGetTexGenfv, (GLenum c, GLenum p, GLfloat* v), (c, p, v))
QVGL_COUNTED(void, glGetTexParameteriv, (GLenum t, GLenum p, GLint* v), (t, p, v))
QVGL_COUNTED(void, glGetTexParameterfv, (GLenum t, GLenum p, GLfloat* v), (t, p, v))
QVGL_COUNTED(GLboolean, glIsEnabled, (GLenum c), (c))

#undef QVGL_COUNTED

namespace {

using Select = void (*)(GLenum);
Select gActiveTexture = nullptr;
Select gClientActiveTexture = nullptr;
void countedActiveTexture(GLenum unit) {
    ++gCalls;
    gActiveTexture(unit);
}
void countedClientActiveTexture(GLenum unit) {
    ++gCalls;
    gClientActiveTexture(unit);
}

Select wrapSlot(const char* name, void (*wrapper)(GLenum)) {
    int index = qvGL::detail::slotIndex(name);
    auto real = reinterpret_cast<Select>(qvGL::detail::slotAddress(index));
    qvGL::detail::setSlotAddress(index, reinterpret_cast<void*>(wrapper));
    return real;
}

bool haveContext() {
    static qvGL::HeadlessContext context;
    static const bool ready = [] {
        if (!context.valid()) return false;
        qvGL::initializeExtensions();
        gActiveTexture = wrapSlot("glActiveTexture", countedActiveTexture);
        gClientActiveTexture = wrapSlot("glClientActiveTexture", countedClientActiveTexture);
        qvGL::extensionExists(qvGL::kMultitexture);  // fixes the answers before anything is counted
        static qvGL::tools::ScopedEnvironment debug("TOLVEN_DEBUG", "");
        return true;
    }();
    return ready;
}

// Standard error goes to /dev/null for the life of the object.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }

private:
    int saved_;
};

// Runs body() in the loop with standard error quiet, counting GL calls.
template <class Body>
void run(benchmark::State& state, Body body) {
    QuietStderr quiet;
    gCalls = 0;
    for (auto _ : state) body();
    state.counters["GLCalls"] = benchmark::Counter(double(gCalls), benchmark::Counter::kAvgIterations);
    state.SetLabel(qvGL::extensionExists(qvGL::kMultitexture) ? "multitexture" : "one unit");
}

template <class Operation>
void measure(benchmark::State& state, Operation operation) {
    if (!haveContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    qvGL::StateCapsule capsule;
    capsule.captureState();
    run(state, [&] { operation(capsule); });
}

// `before` taken outside the loop; with `changed`, the line width differs
// from it during the loop (one difference to write).
template <class Operation>
void measureSnapshot(benchmark::State& state, bool changed, Operation operation) {
    if (!haveContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const qvGL::StateSnapshot before = qvGL::StateSnapshot::capture();
    if (changed) qv_glLineWidth(2);
    const qvGL::StateSnapshot after = qvGL::StateSnapshot::capture();
    run(state, [&] { operation(before, after); });
    if (changed) qv_glLineWidth(1);
}

void BM_CaptureState(benchmark::State& state) {
    measure(state, [](qvGL::StateCapsule& capsule) { capsule.captureState(); });
}

void BM_CompareToState(benchmark::State& state) {
    measure(state, [](qvGL::StateCapsule& capsule) { capsule.compareToState(); });
}

void BM_CaptureAndCompare(benchmark::State& state) {
    measure(state, [](qvGL::StateCapsule& capsule) {
        capsule.captureState();
        capsule.compareToState();
    });
}

void BM_SnapshotCapture(benchmark::State& state) {
    measureSnapshot(state, false, [](const qvGL::StateSnapshot&, const qvGL::StateSnapshot&) {
        benchmark::DoNotOptimize(qvGL::StateSnapshot::capture());
    });
}

void BM_SnapshotDifferences(benchmark::State& state) {
    measureSnapshot(state, state.range(0) != 0, [](const qvGL::StateSnapshot& before, const qvGL::StateSnapshot& after) {
        benchmark::DoNotOptimize(qvGL::differences(before, after));
    });
}

void BM_SnapshotCaptureAndDifferences(benchmark::State& state) {
    measureSnapshot(state, state.range(0) != 0, [](const qvGL::StateSnapshot& before, const qvGL::StateSnapshot&) {
        benchmark::DoNotOptimize(qvGL::differences(before, qvGL::StateSnapshot::capture()));
    });
}

// Made, and asked once, per iteration: two captures and one comparison.
void BM_StateLeakCheck(benchmark::State& state) {
    measureSnapshot(state, false, [](const qvGL::StateSnapshot&, const qvGL::StateSnapshot&) {
        qvGL::StateLeakCheck check;
        benchmark::DoNotOptimize(check.differences());
    });
}

}  // namespace

BENCHMARK(BM_CaptureState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareToState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaptureAndCompare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotDifferences)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotCaptureAndDifferences)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateLeakCheck)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
