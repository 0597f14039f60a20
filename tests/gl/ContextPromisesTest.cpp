// SPDX-License-Identifier: MIT
// Which version or extension promises a slot's function, from the registry's
// data, for contexts described by hand.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <qvGL/gl/detail/ContextPromises.h>
#include <qvGL/gl/detail/SlotTable.h>


namespace qvGL::test {
namespace {

using detail::ContextPromises;

// Contexts are described by hand as a version, a profile and an extension list, then asked what
// promises a given slot's function. A sufficient version is named ahead of an extension that would
// also do, and an empty answer means nothing promises the function. No GL context is needed, since
// the answer depends on those values and the registry's data.
TEST(ContextPromisesTest, VersionFirstThenTheRegistrysExtensions) {
    struct Case {
        const char* function;
        int major;
        int minor;
        // True withdraws functions removed from the core profile, and also those an extension
        // offers only in the compatibility profile.
        bool core;
        // Names must match whole: "GL_SGIX_tag" does not stand for "GL_SGIX_tag_sample_buffer".
        std::vector<std::string> extensions;
        const char* promisedBy;  // "" for none
    };
    // The major number decides before the minor one. Against 3.2, the version 2.INT_MAX falls
    // short, 3.INT_MAX passes, and 10.0 passes although its minor number is below 2.
    const Case cases[] = {
        {"glBlendColor", 1, 3, false, {}, ""},
        {"glBlendColor", 1, 3, false, {"GL_ARB_imaging"}, "GL_ARB_imaging"},
        {"glBlendColor", 1, 4, false, {"GL_ARB_imaging"}, "OpenGL 1.4"},
        {"glBlendColor", 4, 5, true, {}, "OpenGL 1.4"},
        // The imaging subset's tables are in no version, and only in the
        // compatibility profile of the extension.
        {"glColorTable", 4, 5, false, {}, ""},
        {"glColorTable", 4, 5, false, {"GL_ARB_imaging"}, "GL_ARB_imaging"},
        {"glColorTable", 4, 5, true, {"GL_ARB_imaging"}, ""},
        // Removed from the core profile at 3.2.
        {"glWindowPos2d", 4, 5, false, {}, "OpenGL 1.4"},
        {"glWindowPos2d", 4, 5, true, {}, ""},
        {"glTexImage2DMultisample", 3, 1, false, {"GL_ARB_texture_multisample"}, "GL_ARB_texture_multisample"},
        {"glTexImage2DMultisample", 3, 2, false, {}, "OpenGL 3.2"},
        {"glTexImage2DMultisample", 10, 0, false, {}, "OpenGL 3.2"},
        {"glGenFramebuffers", 2, 1, false, {"GL_ARB_framebuffer_object"}, "GL_ARB_framebuffer_object"},
        {"glGenFramebuffersEXT", 4, 5, false, {"GL_ARB_framebuffer_object"}, ""},
        {"glGenFramebuffersEXT", 4, 5, false, {"GL_EXT_framebuffer_object"}, "GL_EXT_framebuffer_object"},
        {"glTagSampleBufferSGIX", 4, 5, false, {"GL_SGIX_tag"}, ""},
        {"glTagSampleBufferSGIX", 1, 1, false, {"GL_SGIX_tag_sample_buffer"}, "GL_SGIX_tag_sample_buffer"},
        {"glBlendColor", 0, 0, false, {}, ""},
        // Versions far past any the registry names compare without overflow.
        {"glBlendColor", 214748364, 8, false, {}, "OpenGL 1.4"},
        {"glTexImage2DMultisample", INT_MAX, INT_MAX, false, {}, "OpenGL 3.2"},
        {"glTexImage2DMultisample", 3, INT_MAX, false, {}, "OpenGL 3.2"},
        {"glTexImage2DMultisample", 2, INT_MAX, false, {}, ""},
    };
    for (const Case& c : cases) {
        const int index = detail::slotIndex(c.function);
        // promisedBy answers "" for -1, so without this check a misspelt function name would
        // satisfy the rows that expect no promise.
        ASSERT_GE(index, 0) << c.function;
        const ContextPromises promises(c.major, c.minor, c.core, c.extensions);
        EXPECT_EQ(promises.promisedBy(index), c.promisedBy)
            << c.function << " on " << c.major << "." << c.minor << (c.core ? " core" : " compatibility");
    }
}

// Valid slots run from 0 to kSlotCount - 1, and the values just outside give an empty answer.
TEST(ContextPromisesTest, SlotsOutsideTheTablePromiseNothing) {
    const ContextPromises promises(4, 5, false, {"GL_ARB_imaging"});
    EXPECT_EQ(promises.promisedBy(-1), "");
    EXPECT_EQ(promises.promisedBy(detail::kSlotCount), "");
    // Slot 0 does have a promise in this context, which shows that the empty answers above come
    // from the range and not from the context.
    EXPECT_FALSE(promises.promisedBy(0).empty());
}

}  // namespace
}  // namespace qvGL::test
