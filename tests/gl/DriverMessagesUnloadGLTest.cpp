// SPDX-License-Identifier: MIT
// A plugin that captures driver messages and is unloaded: the driver keeps
// the library's callback, so the library must stay mapped until the capture
// is released, and may go once it is. The program links no libqvGL itself.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdio>
#include <string>

#include <qvGL/headless/HeadlessContext.h>

namespace {

bool libraryLoaded() {
    void* handle = dlopen("libqvGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

struct Plugin {
    void* handle = dlopen(QVGL_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    bool call(const char* name) {
        auto function = reinterpret_cast<bool (*)()>(dlsym(handle, name));
        return function && function();
    }
};

// What the process writes on standard error while `body` runs.
template <class Body>
std::string standardErrorOf(Body body) {
    std::fflush(stderr);
    FILE* file = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(file), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

class DriverMessagesUnloadGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context_.valid()) << context_.error();
        ASSERT_FALSE(libraryLoaded()) << "the program must not link the library";
    }
    qvGL::HeadlessContext context_;
};

TEST_F(DriverMessagesUnloadGLTest, AReleasedCaptureLetsTheLibraryGo) {
    Plugin plugin;
    ASSERT_NE(plugin.handle, nullptr) << dlerror();
    ASSERT_TRUE(plugin.call("pluginCapture"));
    ASSERT_TRUE(plugin.call("pluginRelease"));
    dlclose(plugin.handle);
    EXPECT_FALSE(libraryLoaded()) << "the library stayed after its last capture was released";
}

TEST_F(DriverMessagesUnloadGLTest, AnUnreleasedCaptureKeepsTheLibraryResident) {
    Plugin plugin;
    ASSERT_NE(plugin.handle, nullptr) << dlerror();
    ASSERT_TRUE(plugin.call("pluginCapture"));
    dlclose(plugin.handle);
    EXPECT_TRUE(libraryLoaded());
    // The driver calls the library's callback: it must still be there.
    const std::string text = standardErrorOf([] { glEnable(0x1234); });
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_NE(text.find("GL driver message: source API, type error"), std::string::npos) << text;
}

}  // namespace
