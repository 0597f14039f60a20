// SPDX-License-Identifier: MIT
// Run with a preloaded library (QVGL_INTERPOSER names which): a tracer that
// defines glClear, glActiveTexture and glBlendColor sees every call made
// through the entry points, as it sees the program's direct calls; a
// replaced dlsym is asked for the names initialisation resolves.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/detail/SlotTable.h>
#include "GLTest.h"

namespace qvGL::test {
namespace {

using CountFn = int (*)(const char*);

std::string interposer() {
    const char* value = std::getenv("QVGL_INTERPOSER");
    return value ? value : "";
}

CountFn preloaded(const char* name) { return reinterpret_cast<CountFn>(dlsym(RTLD_DEFAULT, name)); }

void* slotOf(const char* name) { return detail::slotAddress(detail::slotIndex(name)); }

// The program preloads QVGL_PRELOAD into itself (running itself again), so
// that an X server started for it does not get the interposer too.
[[maybe_unused]] const bool preloadedItself = [] {
    const char* wanted = std::getenv("QVGL_PRELOAD");
    if (!wanted || !*wanted || std::getenv("QVGL_PRELOADED")) return false;
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size(); at = line.find('\0', at) + 1) words.emplace_back(line.c_str() + at);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    setenv("LD_PRELOAD", wanted, 1);
    setenv("QVGL_PRELOADED", "1", 1);
    // By its own name, not /proc/self/exe, so that a valgrind run follows it.
    execv(argv[0], argv.data());
    return false;  // exec failed: the tests say the interposer is missing
}();

class PlatformInterposeGLTest : public GLTest {};

TEST_F(PlatformInterposeGLTest, APreloadedTracerSeesEveryCallThroughTheEntryPoints) {
    if (interposer() != "tracer") GTEST_SKIP() << "runs with the tracer preloaded (QVGL_INTERPOSER=tracer)";
    const CountFn calls = preloaded("qvTracerCalls");
    ASSERT_NE(calls, nullptr) << "the tracer is not preloaded";
    EXPECT_EQ(slotOf("glActiveTexture"), dlsym(RTLD_DEFAULT, "glActiveTexture")) << "the tracer's own";
    EXPECT_EQ(slotOf("glBlendColor"), dlsym(RTLD_DEFAULT, "glBlendColor"));

    struct Counted {
        const char* name;
        int before;
    } counted[] = {{"glClear", calls("glClear")},
                   {"glActiveTexture", calls("glActiveTexture")},
                   {"glBlendColor", calls("glBlendColor")}};
    qv_glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 2; ++i) {
        qv_glClear(GL_COLOR_BUFFER_BIT);
        qv_glActiveTexture(GL_TEXTURE1 + i);
        qv_glBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
    }
    for (const Counted& c : counted) EXPECT_EQ(calls(c.name) - c.before, 2) << c.name;

    // The calls went on to the driver.
    EXPECT_EQ(readPixels(0, 0, 1, 1), (std::vector<unsigned char>{0, 255, 0, 255}));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    GLfloat blend[4] = {};
    qv_glGetFloatv(GL_BLEND_COLOR, blend);
    EXPECT_EQ(blend[2], 0.75f);
    qv_glActiveTexture(GL_TEXTURE0);
}

TEST_F(PlatformInterposeGLTest, AReplacedDlsymIsAskedForTheNames) {
    if (interposer() != "dlsym") GTEST_SKIP() << "runs with the dlsym wrapper preloaded (QVGL_INTERPOSER=dlsym)";
    const CountFn asked = preloaded("qvDlsymAsked");
    ASSERT_NE(asked, nullptr) << "the dlsym wrapper is not preloaded";
    const char* const names[] = {"glActiveTexture", "glBlendColor", "glTexImage3D", "glBindFramebufferEXT"};
    int before[4];
    for (int i = 0; i < 4; ++i) before[i] = asked(names[i]);
    initializeExtensions();
    for (int i = 0; i < 4; ++i) EXPECT_GT(asked(names[i]), before[i]) << names[i];

    qv_glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    qv_glActiveTexture(GL_TEXTURE0);
}

}  // namespace
}  // namespace qvGL::test
