// The entry points on a real Mesa context, through EGL and through GLX.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include "GLTest.h"

namespace qvGL::test {
namespace {

class EntryPointsGLTest : public GLTest {
protected:
    bool initializeEntryPoints() const override { return false; }
};

// GL 1.1 goes straight to the driver, so it works before initialisation and
// hands back the driver's own pointers.
TEST_F(EntryPointsGLTest, DirectEntryPointsWorkWithoutInitialisation) {
    const GLubyte* before = qv_glGetString(GL_VERSION);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before, glGetString(GL_VERSION));

    qv_glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    auto pixel = readPixels(3, 5, 1, 1);
    EXPECT_EQ(pixel, (std::vector<unsigned char>{0, 255, 0, 255}));

    qvGL::initializeExtensions();
    EXPECT_EQ(qv_glGetString(GL_VERSION), before);
    EXPECT_EQ(qv_glGetString(GL_VERSION), glGetString(GL_VERSION));
}

TEST_F(EntryPointsGLTest, SlotEntryPointReachesTheDriverAfterInitialisation) {
    qvGL::initializeExtensions();
    EXPECT_TRUE(qvGL::isInitialized());
    qv_glActiveTexture(GL_TEXTURE1);
    GLint unit = 0;
    qv_glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);
    qv_glActiveTexture(GL_TEXTURE0);
}

}  // namespace
}  // namespace qvGL::test
