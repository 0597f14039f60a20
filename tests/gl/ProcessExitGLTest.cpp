// SPDX-License-Identifier: MIT
// Code that still uses the library while the process exits: each case is a
// process of its own (ProcessExitGLTest.<case>) that must end with status 0,
// clean under the sanitizers, after writing its last line. The library's
// process-wide objects (the debug channel and its sink, the deep stack) must
// outlive every such use.
//
//   render_targets_at_exit  a thread makes render targets while main returns
//   deep_push_at_exit       a thread pushes past the driver's depth while main returns
//   global_shader_program   a global Reference<ShaderProgram> released at exit
//   atexit_before_first_use an atexit handler, registered before the library's
//                           first use, prints and pushes at exit

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <qvGL/base/Reference.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/headless/HeadlessContext.h>
#include <qvGL/shader/ShaderProgram.h>

namespace {

std::atomic<long> printed{0};
std::atomic<long> rounds{0};

// glvnd's libEGL and libGLX free their dispatch tables in their ELF
// destructors, even those another thread is drawing through; that is theirs,
// not the library's. So the threads draw through every exit handler and
// static destructor, and leave GL alone only once the loader starts on the
// libraries' destructors: this program's own runs first there.
std::atomic<bool> stopDrawing{false};
std::atomic<qvGL::HeadlessContext*> threadContext{nullptr};  // kept reachable for the leak checker
std::atomic<bool> stoppedDrawing{false};

__attribute__((destructor)) void stopTheDrawingThread() {
    if (rounds.load() == 0) return;
    stopDrawing.store(true);
    // A thread that never gets out of its round has failed (a hang or a crash report in progress).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!stoppedDrawing.load()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the drawing thread did not finish its round\n");
            std::_Exit(3);
        }
        std::this_thread::yield();
    }
}

// A sink that needs nothing destroyed at exit.
void enableChannel() {
    qvGL::debugChannel().setSink([](const char*) { printed.fetch_add(1, std::memory_order_relaxed); });
    qvGL::debugChannel().enable();
}

// Starts `body` on a thread that runs until the process is gone (drawing
// until the libraries' destructors), and returns once it has done a few
// rounds, so that main returns while it works.
template <class Body>
void runPastExit(Body body) {
    std::thread([body] {
        // The thread's context is never destroyed: the process ends under it.
        auto* context = new qvGL::HeadlessContext();
        threadContext.store(context);
        if (!context->valid()) {
            std::fprintf(stderr, "no context: %s\n", context->error().c_str());
            std::_Exit(2);
        }
        qvGL::initializeExtensions();
        while (!stopDrawing.load()) {
            body();
            rounds.fetch_add(1, std::memory_order_release);
        }
        stoppedDrawing.store(true);
        // Still printing on the channel until the process is gone.
        for (;;) {
            qvGL::debugChannel().print("qvGL test: after drawing\n");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }).detach();
    while (rounds.load(std::memory_order_acquire) < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void renderTargets() {
    qvGL::FrameBufferObject target(qvGL::FrameBufferObject::COLOR_TEXTURE, 17, 9, false, false);
    target.init();
    qvGL::debugChannel().print("qvGL test: round %ld\n", rounds.load(std::memory_order_relaxed));
}

void deepPushes() {
    qv_glMatrixMode(GL_MODELVIEW);
    for (int level = 0; level < 40; ++level) qvGLPushMatrix();
    for (int level = 0; level < 40; ++level) qvGLPopMatrix();
}

qv::Reference<qvGL::ShaderProgram> globalProgram;

void atExit() {
    qvGL::debugChannel().print("qvGL test: at exit\n");
    qvGLPushMatrix();
    qvGLPopMatrix();
    std::printf("the atexit handler returned\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const char* name = argc > 1 ? argv[1] : "";
    if (std::strcmp(name, "render_targets_at_exit") == 0) {
        enableChannel();
        runPastExit(renderTargets);
    } else if (std::strcmp(name, "deep_push_at_exit") == 0) {
        runPastExit(deepPushes);
    } else if (std::strcmp(name, "global_shader_program") == 0) {
        qvGL::HeadlessContext context;
        if (!context.valid()) return 2;
        qvGL::initializeExtensions();
        enableChannel();  // the channel is made after the global: its destructor ran first
        globalProgram = new qvGL::ShaderProgram();
        // Released at exit with no context current: the release reports on the channel.
    } else if (std::strcmp(name, "atexit_before_first_use") == 0) {
        std::atexit(&atExit);
        qvGL::HeadlessContext context;
        if (!context.valid()) return 2;
        qvGL::initializeExtensions();
        qvGL::debugChannel().enable();
        qvGLPushMatrix();  // the deep stack's first use
        qvGLPopMatrix();
    } else {
        std::fprintf(stderr, "unknown case '%s'\n", name);
        return 2;
    }
    std::printf("main returned\n");
    std::fflush(stdout);
    return 0;
}
