// SPDX-License-Identifier: MIT
// Capability answers on real Mesa contexts whose strings are shaped with
// MESA_GL_VERSION_OVERRIDE, MESA_EXTENSION_OVERRIDE and force_gl_vendor, and
// on core-profile contexts, which have no GL_EXTENSIONS string.
// The answers are fixed once per process, so each case is its own CTest
// entry (Capabilities.cmake), named by QVGL_CAPS_CASE. Each case first checks
// that Mesa reported the strings the case is about, then the answers.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <qvGL/composite/FBOCompositor.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateCapsule.h>

#include <qvGL/gl/detail/CapabilityCache.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include "GLTest.h"

namespace qvGL::test {
namespace {

using detail::capabilityName;
using detail::kCapabilityCount;

enum class Conduit { Any, Set, Unset };

struct MesaCase {
    const char* name;
    // What the context must report for the case to mean anything.
    const char* versionPrefix;  // null: any
    const char* vendor;         // null: any
    std::vector<const char*> present;
    std::vector<const char*> absent;
    Conduit conduit;
    bool firstCallWithoutContext;
    // What it shows.
    int versionCode;
    std::vector<GLExtension> answerTrue;
    std::vector<GLExtension> answerFalse;
    bool coreProfile = false;
    bool beforeInitialization = false;  // the first question comes before initializeExtensions()
    bool threads = false;  // threads with their own contexts ask their first questions at once
    bool openGLES = false;  // the first questions come from an OpenGL ES 3.2 context
};

std::vector<GLExtension> allMembersBut(std::vector<GLExtension> excluded) {
    std::vector<GLExtension> members;
    for (int index = 0; index < kCapabilityCount; ++index) {
        auto member = static_cast<GLExtension>(index);
        bool skip = false;
        for (GLExtension e : excluded) skip = skip || e == member;
        if (!skip) members.push_back(member);
    }
    return members;
}

const std::vector<MesaCase>& mesaCases() {
    static const std::vector<MesaCase> cases = {
        {"llvmpipe", nullptr, nullptr,
         {"GL_EXT_framebuffer_object", "GL_EXT_framebuffer_blit", "GL_EXT_stencil_two_side", "GL_ARB_texture_rectangle",
          "GL_EXT_blend_color"},
         {"GL_FS_conduit"}, Conduit::Any, false,
         14, allMembersBut({kFSConduit}), {kFSConduit}},
        {"gl30_without_multisample_strings", "3.0", nullptr, {},
         {"ARB_texture_multisample", "EXT_texture_multisample", "ARB_framebuffer_multisample",
          "EXT_framebuffer_multisample"},
         Conduit::Any, false,
         9, {kFramebufferMultisample}, {kTextureMultisample}},
        {"gl13_without_legacy_strings", "1.3", nullptr, {"GL_ARB_framebuffer_object"},
         {"ARB_multitexture", "GL_ARB_texture_cube_map", "GL_EXT_texture_cube_map", "ARB_depth_texture",
          "EXT_framebuffer_object"},
         Conduit::Any, false,
         4, {kMultitexture, kTextureCubeMap}, {kDepthTexture, kFramebufferObject}},
        {"gl20_without_shader_strings", "2.0", nullptr, {},
         {"GL_ARB_shader_objects", "GL_ARB_vertex_shader", "GL_ARB_fragment_shader",
          "GL_ARB_texture_non_power_of_two", "GL_ARB_vertex_program"},
         Conduit::Any, false,
         7, {kShaderObjects, kTextureNonPowerOfTwo, kVertexProgram}, {}},
        {"gl15_two_shader_strings", "1.5", nullptr, {"GL_ARB_shader_objects", "GL_ARB_vertex_shader"},
         {"GL_ARB_fragment_shader"}, Conduit::Any, false,
         6, {kVertexBufferObject}, {kShaderObjects}},
        {"conduit_enabled", nullptr, nullptr, {"GL_FS_conduit"}, {}, Conduit::Set, false,
         14, {kFSConduit}, {}},
        {"conduit_disabled", nullptr, nullptr, {"GL_FS_conduit"}, {}, Conduit::Unset, false,
         14, {}, {kFSConduit}},
        {"vmware_mixed_case", nullptr, "vMwArE", {"GL_EXT_framebuffer_object"}, {}, Conduit::Any, false,
         14, {}, allMembersBut({})},
        {"vmware_trailing_text", nullptr, "VMware, Inc.", {"GL_EXT_framebuffer_object"}, {"GL_FS_conduit"},
         Conduit::Any, false,
         14, allMembersBut({kFSConduit}), {kFSConduit}},
        // Questions with nothing current (also those of classes made then)
        // get the harmless answer and fix nothing: the first question with
        // a context works the answers out.
        {"no_context", nullptr, nullptr,
         {"GL_EXT_framebuffer_object", "GL_EXT_framebuffer_blit", "GL_EXT_stencil_two_side", "GL_ARB_texture_rectangle",
          "GL_EXT_blend_color"},
         {"GL_FS_conduit"}, Conduit::Any, true,
         14, allMembersBut({kFSConduit}), {kFSConduit}},
        // The first questions of four threads at once: one works the answers out.
        {"threads", nullptr, nullptr,
         {"GL_EXT_framebuffer_object", "GL_EXT_framebuffer_blit", "GL_EXT_stencil_two_side", "GL_ARB_texture_rectangle",
          "GL_EXT_blend_color"},
         {"GL_FS_conduit"}, Conduit::Any, false,
         14, allMembersBut({kFSConduit}), {kFSConduit}, false, false, true},
        // Names that only the list gives there: GL_EXTENSIONS would raise GL_INVALID_ENUM.
        {"core_profile", "4.5", nullptr,
         {"GL_EXT_framebuffer_object", "GL_EXT_framebuffer_blit", "GL_ARB_texture_rectangle"},
         {"ARB_imaging", "GL_EXT_blend_color", "GL_EXT_stencil_two_side", "GL_FS_conduit"}, Conduit::Any, false,
         14, allMembersBut({kBlendColor, kStencilTwoSide, kFSConduit}), {kBlendColor, kStencilTwoSide, kFSConduit},
         true},
        // glGetStringi is not resolved yet: the version alone answers.
        {"core_profile_before_initialization", "4.5", nullptr, {}, {}, Conduit::Any, false,
         14, allMembersBut({kFramebufferObject, kFramebufferBlit, kTextureRectangle, kBlendColor, kStencilTwoSide,
                            kFSConduit}),
         {kFramebufferObject, kFramebufferBlit, kTextureRectangle, kBlendColor, kStencilTwoSide, kFSConduit}, true,
         true},
        // Its version string names no desktop GL: nothing is claimed, and no
        // desktop-only query (GL_CONTEXT_PROFILE_MASK) raises an error there.
        {"opengl_es", nullptr, nullptr, {}, {}, Conduit::Any, false,
         0, {}, allMembersBut({}), false, false, false, true},
    };
    return cases;
}

const MesaCase* selectedCase() {
    const char* wanted = std::getenv("QVGL_CAPS_CASE");
    if (!wanted) wanted = "llvmpipe";
    for (const MesaCase& c : mesaCases()) {
        if (std::strcmp(c.name, wanted) == 0) return &c;
    }
    return nullptr;
}

// The names a core context lists one by one, joined; empty before initialisation.
std::string listedExtensions() {
    std::string joined;
    if (!isInitialized()) return joined;
    for (GLint index = 0; index < integer(GL_NUM_EXTENSIONS); ++index)
        joined += std::string(reinterpret_cast<const char*>(qv_glGetStringi(GL_EXTENSIONS, index))) + " ";
    return joined;
}

using Answers = std::vector<bool>;

Answers askAll() {
    Answers answers;
    for (int index = 0; index < kCapabilityCount; ++index) {
        answers.push_back(extensionExists(static_cast<GLExtension>(index)));
    }
    return answers;
}

class CapabilitiesGLTest : public GLTest {
protected:
    HeadlessContext::Options contextOptions() const override {
        HeadlessContext::Options options = GLTest::contextOptions();
        const MesaCase* c = selectedCase();
        options.coreProfile = c && c->coreProfile;
        return options;
    }
    bool initializeEntryPoints() const override {
        const MesaCase* c = selectedCase();
        return !(c && c->beforeInitialization);
    }

    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        case_ = selectedCase();
        ASSERT_NE(case_, nullptr) << "QVGL_CAPS_CASE names no case";
        checkPreconditions();
    }

    // The first call of the process, made as the case wants it.
    const Answers& firstAnswers() {
        static const Answers answers = [this] {
            if (case_->threads) return firstAnswersOfThreads();
            if (case_->openGLES) return firstAnswersOfOpenGLES();
            if (case_->firstCallWithoutContext) askWithoutContext();
            Answers first = askAll();
            EXPECT_TRUE(context().makeCurrent());
            return first;
        }();
        return answers;
    }

    void expectAnswers(const Answers& answers) {
        for (GLExtension member : case_->answerTrue) {
            EXPECT_TRUE(answers[member]) << case_->name << ": " << capabilityName(member);
        }
        for (GLExtension member : case_->answerFalse) {
            EXPECT_FALSE(answers[member]) << case_->name << ": " << capabilityName(member);
        }
    }

    const MesaCase* case_ = nullptr;

private:
    struct NoPolicy : LayerCompositionPolicy {
        int getTextureUnitIndex(int) override { return 0; }
        unsigned int getTextureUnit(int) override { return GL_TEXTURE0; }
        void drawComposite() override {}
    };

    void askWithoutContext() {
        HeadlessContext::releaseCurrent();
        EXPECT_EQ(askAll(), Answers(kCapabilityCount, false));
        EXPECT_EQ(detail::getGLVersionCode(), 0);
        EXPECT_FALSE(detail::isVMwareRenderer());
        EXPECT_FALSE(isFBOSupported());
        {
            FBOCompositor compositor(qv::Reference<LayerCompositionPolicy>(new NoPolicy));
            StateCapsule capsule;
        }
        ASSERT_TRUE(context().makeCurrent());
        EXPECT_TRUE(isFBOSupported()) << "the first question with a context";
    }

    // Made with EGL directly: the headless context is desktop GL only.
    Answers firstAnswersOfOpenGLES() {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            ADD_FAILURE() << "EGL lacks eglGetPlatformDisplayEXT";
            return {};
        }
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        EXPECT_TRUE(eglInitialize(display, &major, &minor));
        EXPECT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
        // No surface is drawn, so no config is needed (and the surfaceless
        // platform has none for OpenGL ES 3).
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2, EGL_NONE};
        EGLContext es = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
        EXPECT_NE(es, EGL_NO_CONTEXT);
        EXPECT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, es));

        const char* version = detail::glString(GL_VERSION);
        EXPECT_TRUE(version && std::strncmp(version, "OpenGL ES 3.2", 13) == 0)
            << "GL_VERSION \"" << (version ? version : "(null)") << '"';
        Answers answers = askAll();
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the first question left an error";

        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, es);
        eglBindAPI(EGL_OPENGL_API);
        EXPECT_TRUE(context().makeCurrent());
        return answers;
    }

    Answers firstAnswersOfThreads() {
        constexpr int kThreads = 4;
        std::vector<Answers> answers(kThreads);
        onThreadsWithOwnContexts(kThreads, contextOptions(), [&](int index) {
            answers[index] = askAll();
            if (qv_glGetError() != GL_NO_ERROR) ADD_FAILURE() << "thread " << index << " was left a GL error";
        });
        for (int index = 1; index < kThreads; ++index) EXPECT_EQ(answers[index], answers[0]) << "thread " << index;
        return answers[0];
    }

    void checkPreconditions() {
        const char* version = detail::glString(GL_VERSION);
        const char* vendor = detail::glString(GL_VENDOR);
        const char* extensionString = case_->coreProfile ? "" : detail::glString(GL_EXTENSIONS);
        ASSERT_TRUE(version && vendor && extensionString) << "the context answers no strings";
        const std::string extensions = case_->coreProfile ? listedExtensions() : extensionString;
        if (case_->coreProfile) {
            ASSERT_EQ(integer(GL_CONTEXT_PROFILE_MASK), GL_CONTEXT_CORE_PROFILE_BIT) << "not a core context";
        }
        if (case_->versionPrefix) {
            ASSERT_EQ(std::strncmp(version, case_->versionPrefix, std::strlen(case_->versionPrefix)), 0)
                << "Mesa reports GL_VERSION \"" << version << "\"; check the case's environment";
        }
        if (case_->vendor) {
            ASSERT_STREQ(vendor, case_->vendor) << "check the case's force_gl_vendor";
        }
        for (const char* name : case_->present) {
            ASSERT_NE(extensions.find(name), std::string::npos) << "Mesa no longer reports " << name;
        }
        for (const char* name : case_->absent) {
            ASSERT_EQ(extensions.find(name), std::string::npos) << "Mesa still reports " << name;
        }
        bool conduit = std::getenv("TOLVEN_ENABLE_CONDUIT") != nullptr;
        if (case_->conduit == Conduit::Set) {
            ASSERT_TRUE(conduit) << "TOLVEN_ENABLE_CONDUIT must be set";
        } else if (case_->conduit == Conduit::Unset) {
            ASSERT_FALSE(conduit) << "TOLVEN_ENABLE_CONDUIT must be unset";
        }
    }
};

TEST_F(CapabilitiesGLTest, AnswersFollowTheContextsStrings) {
    expectAnswers(firstAnswers());
    EXPECT_EQ(detail::getGLVersionCode(), case_->versionCode);
}

// What is provable in one process: after the first call, neither another
// context nor no context at all changes an answer. With nothing current a
// fresh query would get no strings and answer all false, so unchanged
// answers there show that the strings are not asked again; in the no-context
// case the first answers stay false although the context now current offers
// the features.
TEST_F(CapabilitiesGLTest, AnswersStayFixedAfterTheFirstCall) {
    const Answers first = firstAnswers();
    const bool vmware = detail::isVMwareRenderer();

    HeadlessContext other(contextOptions());
    ASSERT_TRUE(other.valid()) << other.error();
    EXPECT_EQ(askAll(), first) << "with a second context current";

    HeadlessContext::releaseCurrent();
    EXPECT_EQ(askAll(), first) << "with no context current";
    EXPECT_EQ(detail::getGLVersionCode(), case_->versionCode);
    EXPECT_EQ(detail::isVMwareRenderer(), vmware);

    ASSERT_TRUE(context().makeCurrent());
    EXPECT_EQ(askAll(), first) << "with the first context current again";
}

TEST_F(CapabilitiesGLTest, ValueOutsideTheMembersAnswersFalse) {
    firstAnswers();
    EXPECT_FALSE(extensionExists(static_cast<GLExtension>(kCapabilityCount)));
    EXPECT_FALSE(extensionExists(static_cast<GLExtension>(-1)));
    EXPECT_FALSE(extensionExists(static_cast<GLExtension>(1000)));
}

}  // namespace
}  // namespace qvGL::test
