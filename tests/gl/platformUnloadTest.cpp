// SPDX-License-Identifier: MIT
// A plugin's life: libqvGL loaded privately, initialised (which finds the
// GL library and the EGL the program loaded), then unloaded. It must give
// back everything it held, so that nothing stays pinned from one load to
// the next. The program links no GL library itself.

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

bool loaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(PlatformUnloadTest, UnloadingTheLibraryReleasesWhatItHeld) {
    ASSERT_FALSE(loaded("libOpenGL.so.0")) << "the program must not link a GL library";
    ASSERT_FALSE(loaded("libEGL.so.1"));
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(egl, nullptr) << dlerror();
        void* library = dlopen(QVGL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // qvGL::initializeExtensions(), by its mangled name: no context is current.
        auto initialize = reinterpret_cast<void (*)()>(dlsym(library, "_ZN4qvGL20initializeExtensionsEv"));
        ASSERT_NE(initialize, nullptr);
        initialize();
        EXPECT_TRUE(loaded("libOpenGL.so.0"));
        dlclose(library);
        EXPECT_FALSE(loaded(QVGL_LIBRARY));
        EXPECT_FALSE(loaded("libOpenGL.so.0")) << "the GL library stays pinned";
        dlclose(egl);
        EXPECT_FALSE(loaded("libEGL.so.1")) << "libEGL stays pinned";
    }
}

}  // namespace
