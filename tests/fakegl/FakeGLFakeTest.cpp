// SPDX-License-Identifier: MIT
// The fake driver itself, called directly: what it exports, how its
// get-proc-address and contexts answer, and the GL state it tracks. The
// library's fake-driver tests stand on these rules.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>  // before GL/gl.h, which wants its APIENTRY
#else
#include <dlfcn.h>

// The Xlib headers define None, which would clash with Binding::None.
#define EGL_NO_X11
#include <EGL/egl.h>
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <qvGL/gl/detail/SlotTable.h>

#include "FakeDriverTest.h"

#if !defined(_WIN32)
// As GL/glx.h declares them, without the Xlib headers it pulls in.
extern "C" {
typedef struct __GLXcontextRec* GLXContext;
GLXContext glXGetCurrentContext(void);
void (*glXGetProcAddressARB(const GLubyte* procName))(void);
void (*glXGetProcAddress(const GLubyte* procName))(void);
}
#endif

namespace fakegl {
namespace {

using FakeGLFakeTest = FakeDriverTest;

// Each query as "function name", for example "eglGetProcAddress glBlendColor", in the order asked,
// so that one comparison checks both parts and the sequence.
std::vector<std::string> lookupFunctions() {
    std::vector<std::string> functions;
    for (const Lookup& lookup : lookups()) functions.push_back(lookup.function + " " + lookup.name);
    return functions;
}

// The GL library the process loaded, and what it exports by name.
class LoadedLibrary {
public:
#if defined(_WIN32)
    // GetModuleHandleA takes no reference, so this variant needs no destructor.
    LoadedLibrary() : handle_(GetModuleHandleA("opengl32.dll")) {}
    void* find(const char* name) const { return reinterpret_cast<void*>(GetProcAddress(handle_, name)); }
#else
    // Null when no such library is loaded. Check loaded() before find(), since glibc takes a null
    // handle in dlsym as RTLD_DEFAULT and would search the whole process.
    LoadedLibrary() : handle_(dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD)) {}
    ~LoadedLibrary() {
        if (handle_) dlclose(handle_);
    }
    void* find(const char* name) const { return dlsym(handle_, name); }
#endif
    // A copy would close the same handle a second time.
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    bool loaded() const { return handle_ != nullptr; }

private:
#if defined(_WIN32)
    HMODULE handle_;
#else
    void* handle_;
#endif
};

TEST_F(FakeGLFakeTest, ExportsOpenGL11AndTheWindowSystemFunctionsButNoTableName) {
    const LoadedLibrary libGL;
    ASSERT_TRUE(libGL.loaded());
#if defined(_WIN32)
    const char* const kWindowSystem[] = {"wglGetCurrentContext", "wglGetProcAddress"};
#else
    const char* const kWindowSystem[] = {"glXGetCurrentContext", "glXGetProcAddressARB", "glXGetProcAddress",
                                         "eglGetCurrentContext", "eglGetProcAddress"};
#endif
    for (const char* name : {"glAccum", "glBitmap", "glViewport", "glGetString"}) {
        EXPECT_NE(libGL.find(name), nullptr) << name;
    }
    for (const char* name : kWindowSystem) EXPECT_NE(libGL.find(name), nullptr) << name;
    int exported = 0;
    // The table's names must be reachable through get-proc-address alone. The loop carries on
    // after a hit, so a failing run lists each exported name and not just the first.
    for (int i = 0; i < qvGL::detail::kSlotCount; ++i) {
        if (libGL.find(qvGL::detail::slotName(i))) {
            ++exported;
            ADD_FAILURE() << qvGL::detail::slotName(i) << " is exported";
        }
    }
    EXPECT_EQ(exported, 0);
    EXPECT_EQ(libGL.find("glFSInfo"), nullptr);
    // No system driver reports this renderer, nor records the call.
    setString(GL_RENDERER, "recording fake");
    // Called by its linked name, not through a looked-up pointer, which shows that the test
    // program itself is bound to the fake.
    EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "recording fake");
    EXPECT_EQ(callCount("glGetString"), 1);
}

#if defined(_WIN32)

TEST_F(FakeGLFakeTest, WglAnswersOfferedNamesAndAContextForAnyBindingSet) {
    ASSERT_TRUE(offer("glBlendColor", "glBlendColorEXT"));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(driverProcAddress("glBlendColor"), nullptr) << "no context current";
    setCurrent(Binding::WGL);
    const void* wgl1 = wglGetCurrentContext();
    auto blend = reinterpret_cast<PFNGLBLENDCOLORPROC>(driverProcAddress("glBlendColor"));
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(driverProcAddress("glBindFramebuffer"), nullptr) << "not offered";
    setCurrent(Binding::EGL, 2);
    const void* egl2 = wglGetCurrentContext();
    // The address depends on the offer and not on the context, so the pointer taken under WGL
    // comes back under EGL.
    EXPECT_EQ(reinterpret_cast<PFNGLBLENDCOLORPROC>(driverProcAddress("glBlendColor")), blend);
    ASSERT_NE(wgl1, nullptr);
    ASSERT_NE(egl2, nullptr);
    EXPECT_NE(wgl1, egl2) << "another binding's context is another WGL context";
    EXPECT_EQ(currentContext(), egl2);

    // Three direct queries: with no context, with WGL and with EGL. The currentContext() call
    // above is absent because it does not count as a query.
    EXPECT_EQ(contextQueries(), (std::vector<std::string>{"wglGetCurrentContext", "wglGetCurrentContext",
                                                          "wglGetCurrentContext"}));
    // All four lookups are listed, including the two that returned null.
    EXPECT_EQ(lookupFunctions(), (std::vector<std::string>{
                                     "wglGetProcAddress glBlendColor", "wglGetProcAddress glBlendColor",
                                     "wglGetProcAddress glBindFramebuffer", "wglGetProcAddress glBlendColor"}));
    blend(0.5f, 0.25f, 0.0f, 1.0f);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].name, "glBlendColorEXT");
    // Compares raw bits and sizes, so each float must arrive as 4 bytes with exactly the pattern
    // passed.
    EXPECT_EQ(calls()[0].args, (std::vector<Argument>{float32(0.5f), float32(0.25f), float32(0.0f), float32(1.0f)}));
}

#else

TEST_F(FakeGLFakeTest, GetProcAddressAnswersOfferedNamesThroughTheCurrentBindingOnly) {
    // An alias, so that the record made at the end can show which of the two names ran.
    ASSERT_TRUE(offer("glBlendColor", "glBlendColorEXT"));
    ASSERT_TRUE(offer("glBindFramebufferEXT"));
    // A refused offer must leave the earlier one in force; the record of glBlendColorEXT further
    // down depends on that.
    EXPECT_FALSE(offer("glBlendColor", "glBindFramebufferEXT")) << "another prototype";
    EXPECT_FALSE(offer("glNoSuchFunction"));
    const auto* blendColor = reinterpret_cast<const GLubyte*>("glBlendColor");

    EXPECT_EQ(glXGetProcAddressARB(blendColor), nullptr) << "no context current";
    setCurrent(Binding::EGL);
    EXPECT_EQ(glXGetProcAddressARB(blendColor), nullptr) << "GLX is not the current binding";
    // Only the EXT name was offered, and offering it does not bring in the name without the
    // suffix.
    EXPECT_EQ(eglGetProcAddress("glBindFramebuffer"), nullptr) << "not offered";
    auto blend = reinterpret_cast<PFNGLBLENDCOLORPROC>(eglGetProcAddress("glBlendColor"));
    ASSERT_NE(blend, nullptr);
    setCurrent(Binding::GLX);
    EXPECT_EQ(reinterpret_cast<PFNGLBLENDCOLORPROC>(glXGetProcAddress(blendColor)), blend);
    EXPECT_EQ(eglGetProcAddress("glBlendColor"), nullptr);

    // Six queries, of which four returned null: lookups are logged before the driver decides
    // whether to answer. The calls to offer() do not appear.
    EXPECT_EQ(lookupFunctions(), (std::vector<std::string>{
                                     "glXGetProcAddressARB glBlendColor", "glXGetProcAddressARB glBlendColor",
                                     "eglGetProcAddress glBindFramebuffer", "eglGetProcAddress glBlendColor",
                                     "glXGetProcAddress glBlendColor", "eglGetProcAddress glBlendColor"}));

    blend(0.5f, 0.25f, 0.0f, 1.0f);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].name, "glBlendColorEXT") << "the record names the implementation that ran";

    withdraw("glBlendColor");
    // GLX is still current here, so the null can only come from the withdrawal.
    EXPECT_EQ(glXGetProcAddressARB(blendColor), nullptr);
}

TEST_F(FakeGLFakeTest, EachBindingAndContextIdIsItsOwnStableContext) {
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(eglGetCurrentContext(), nullptr);
    // The id is 1 for both GLX and EGL, so glx1 and egl1 can differ only by binding, while egl1
    // and egl2 differ only by id.
    setCurrent(Binding::GLX, 1);
    const void* glx1 = glXGetCurrentContext();
    EXPECT_EQ(eglGetCurrentContext(), nullptr);
    setCurrent(Binding::EGL, 1);
    const void* egl1 = eglGetCurrentContext();
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    setCurrent(Binding::EGL, 2);
    const void* egl2 = eglGetCurrentContext();
    // Null would also count as different below, so the first two pointers are checked before they
    // are compared.
    ASSERT_NE(glx1, nullptr);
    ASSERT_NE(egl1, nullptr);
    EXPECT_NE(glx1, egl1);
    EXPECT_NE(egl1, egl2);
    // This also leaves no context current, hence the new setCurrent before the pointer is asked
    // for again.
    reset();
    setCurrent(Binding::EGL, 1);
    EXPECT_EQ(eglGetCurrentContext(), egl1) << "a context keeps its identity across reset()";
    EXPECT_EQ(currentContext(), egl1);
}

#endif

TEST_F(FakeGLFakeTest, TracksTheMatrixStackOfEachMode) {
    // Starts at a value that is no matrix mode, so a call that wrote nothing would be noticed.
    GLint mode = -1;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glMatrixMode(GL_PROJECTION);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);

    GLint untouched = 0x0501;
    glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &untouched);
    EXPECT_EQ(untouched, 0x0501) << "a pname nobody set is not written";
    // Counts levels, the first one included, so it leaves room for two pushes.
    setInteger(GL_MAX_PROJECTION_STACK_DEPTH, 3);
    glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &untouched);
    EXPECT_EQ(untouched, 3);

    // Not symmetric: 5, 6 and 7 sit in elements 12 to 14 only, so a transposed copy would not
    // compare equal.
    const Matrix saved = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    // The projection stack goes from [saved] to [saved, saved] with the first push, to [saved,
    // identity] with the load, and to [saved, identity, identity] with the second push, which
    // reaches the limit of 3 without an error.
    glLoadMatrixd(saved.data());
    glPushMatrix();
    glLoadIdentity();
    glPushMatrix();
    EXPECT_EQ(stackDepth(GL_PROJECTION), 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glPushMatrix();
    EXPECT_EQ(stackDepth(GL_PROJECTION), 3) << "past the maximum nothing is pushed";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_OVERFLOW));
    // Reading the overflow cleared it, so the second read finds nothing pending.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Two pops take the depth from 3 to 1 and uncover saved. Had the refused push gone through,
    // identity would be on top here.
    glPopMatrix();
    glPopMatrix();
    Matrix read{};
    glGetDoublev(GL_PROJECTION_MATRIX, read.data());
    EXPECT_EQ(read, saved);
    EXPECT_EQ(stackDepth(GL_MODELVIEW), 1) << "modes keep separate stacks";
    // Only one level is left, so this pop is refused and the depth stays 1.
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
    EXPECT_EQ(stackDepth(GL_PROJECTION), 1);

    // Refused calls are recorded as well: three pushes although only two took effect, and likewise
    // three pops.
    EXPECT_EQ(callCount("glPushMatrix"), 3);
    EXPECT_EQ(callCount("glPopMatrix"), 3);
    EXPECT_EQ(callCount("glGetDoublev"), 1);
}

TEST_F(FakeGLFakeTest, StringsKeepTheirPointersAndMayBeNull) {
    setString(GL_VERSION, "2.1 fake");
    const GLubyte* version = glGetString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(version), "2.1 fake");
    // Asking again without a new setString gives the very same pointer, not just an equal text.
    EXPECT_EQ(glGetString(GL_VERSION), version);
    setString(GL_VERSION, nullptr);
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(glGetString(GL_VENDOR), nullptr) << "unset";
    reset();
    // Reads through the old pointer after its string was replaced by null and the driver was
    // reset; the text lives in a pool that neither of them empties.
    EXPECT_STREQ(reinterpret_cast<const char*>(version), "2.1 fake") << "still valid after reset()";
}

TEST_F(FakeGLFakeTest, ObjectParametersAndTheInfoLogAreWrittenOnlyOnceSet) {
    // The two ARB functions are not exported by name, so the test needs a current binding to look
    // them up. On Windows, WGL answers for EGL too.
    setCurrent(Binding::EGL);
    ASSERT_TRUE(offer("glGetObjectParameterivARB"));
    ASSERT_TRUE(offer("glGetInfoLogARB"));
    auto getParameter = reinterpret_cast<PFNGLGETOBJECTPARAMETERIVARBPROC>(driverProcAddress("glGetObjectParameterivARB"));
    auto getLog = reinterpret_cast<PFNGLGETINFOLOGARBPROC>(driverProcAddress("glGetInfoLogARB"));
    ASSERT_NE(getParameter, nullptr);
    ASSERT_NE(getLog, nullptr);

    // Neither 7 here nor "old" and -1 below is something the driver would write by itself, so an
    // unchanged value proves that nothing was written.
    GLint status = 7;
    getParameter(5, GL_OBJECT_LINK_STATUS_ARB, &status);
    EXPECT_EQ(status, 7) << "a pname nobody set is not written";
    char text[8] = "old";
    GLsizei length = -1;
    getLog(5, sizeof text, &length, text);
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(length, -1);

    // Zero is a scripted value like any other: it must be written, not taken for unset.
    setObjectParameter(GL_OBJECT_LINK_STATUS_ARB, 0);
    setInfoLog("a log too long");
    // Object 6 instead of 5, because the scripted value goes by pname alone.
    getParameter(6, GL_OBJECT_LINK_STATUS_ARB, &status);
    EXPECT_EQ(status, 0) << "for any object";
    getLog(6, sizeof text, &length, text);
    EXPECT_STREQ(text, "a log t") << "cut to the buffer, terminated";
    // The buffer holds 8 bytes, so 7 of the 14 characters fit before the terminator, which the
    // length does not count.
    EXPECT_EQ(length, 7);
    reset();
    // Set back to 7 because the earlier call left 0; otherwise a driver that still wrote the old 0
    // could not be told from one that wrote nothing.
    status = 7;
    getParameter(6, GL_OBJECT_LINK_STATUS_ARB, &status);
    EXPECT_EQ(status, 7) << "forgotten by reset()";
}

}  // namespace
}  // namespace fakegl
