// SPDX-License-Identifier: MIT
// The library's own error texts against GLU's gluErrorString, code by code
// over every value glGetError could return (GL's enumerants are 16 bits):
// the same text where GLU has one, none where it has none. GLU is linked
// into this test only.

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <qvGL/state/detail/GLErrorTexts.h>

#include <string>

namespace {

TEST(GLErrorTextsTest, EveryCodeHasGLUsText) {
    int texts = 0;
    for (unsigned int code = 0; code <= 0xFFFF; ++code) {
        const char* glu = reinterpret_cast<const char*>(gluErrorString(code));
        const char* own = qvGL::detail::glErrorText(code);
        SCOPED_TRACE(code);
        if (!glu) {
            EXPECT_EQ(own, nullptr);
            continue;
        }
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(std::string(own), std::string(glu));
        ++texts;
    }
    EXPECT_GE(texts, 8) << "GLU knows GL_NO_ERROR to GL_TABLE_TOO_LARGE at least";
}

}  // namespace
