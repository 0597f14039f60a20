// SPDX-License-Identifier: MIT
// What a context promises when its version string is one no real driver
// gives: numbers past an int, text, OpenGL ES. Read with checks, such
// strings promise nothing by version and leave no GL error.

#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/ContextPromises.h>
#include <qvGL/gl/detail/SlotTable.h>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::detail::ContextPromises;
using ContextPromisesFakeTest = ResolvedDriverTest;

TEST_F(ContextPromisesFakeTest, VersionStringsAreReadWithChecks) {
    struct Case {
        const char* version;
        int major;
        int minor;
        const char* blendColorPromisedBy;  // "" for none
    };
    const Case cases[] = {
        {"4.5 FakeGL", 4, 5, "OpenGL 1.4"},
        {"214748364.8", 214748364, 8, "OpenGL 1.4"},
        {"2147483647.2147483647", 2147483647, 2147483647, "OpenGL 1.4"},
        {"1.3", 1, 3, "GL_ARB_imaging"},
        // Nothing read: version 0.0 and no extensions, so not even the string's.
        {"99999999999.1", 0, 0, ""},
        {"1.99999999999", 0, 0, ""},
        {"abc", 0, 0, ""},
        {"1.", 0, 0, ""},
        {"", 0, 0, ""},
        {"OpenGL ES 3.2 FakeGL", 0, 0, ""},
    };
    const int blendColor = qvGL::detail::slotIndex("glBlendColor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        setString(GL_VERSION, c.version);
        setString(GL_EXTENSIONS, "GL_ARB_imaging");
        const ContextPromises promises = ContextPromises::ofCurrentContext();
        EXPECT_EQ(promises.majorVersion(), c.major);
        EXPECT_EQ(promises.minorVersion(), c.minor);
        EXPECT_EQ(promises.promisedBy(blendColor), c.blendColorPromisedBy);
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
}  // namespace fakegl
