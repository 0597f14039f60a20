// SPDX-License-Identifier: MIT
// BasicBackingStore on real Mesa: a power-of-two texture larger than the
// saved rectangle, of which only the lower-left corner is written and drawn,
// still gives the picture back pixel for pixel.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <qvGL/backing/BasicBackingStore.h>
#include <qvGL/gl/entry_points.h>

#include "BackingStoreGLTest.h"
#include "BackingStoreProbe.h"

namespace qvGL::test {
namespace {

using Store = BasicProbe<BasicBackingStore>;

class BasicBackingStoreGLTest : public BackingStoreGLTest {
protected:
    // No store in these tests is larger than this window, so each saved rectangle can be checked
    // in full.
    BasicBackingStoreGLTest() : BackingStoreGLTest(640, 480) {}
};

GLint boundTextureWidth() {
    // No texture has a width of -1, so a query that writes nothing fails the comparison. The query
    // reads level 0 of the texture bound on the active unit, so it relies on the store having left
    // its own bound.
    GLint value = -1;
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
    return value;
}

GLint boundTextureHeight() {
    GLint value = -1;
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
    return value;
}

TEST_F(BasicBackingStoreGLTest, EachSizeGetsAPowerOfTwoTextureAndComesBackPixelForPixel) {
    struct Case {
        int width, height;
        int textureWidth, textureHeight;
    };
    const Case cases[] = {
        {640, 480, 1024, 512},
        {256, 128, 256, 128},  // already powers of two: the whole texture
        {300, 1, 512, 1},
        {1, 257, 1, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Store saved(buffer(), c.width, c.height);
        EXPECT_EQ(saved.texWidth(), c.textureWidth);
        EXPECT_EQ(saved.texHeight(), c.textureHeight);
        // The store's operations leave its texture bound on the first unit.
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(saved.textureName()));
        EXPECT_EQ(boundTextureWidth(), c.textureWidth);
        EXPECT_EQ(boundTextureHeight(), c.textureHeight);

        paint(pattern);
        saved.regrab();
        // Clearing between grab and draw means the picture can only come back from the texture.
        // Pixels outside the store must keep the clear colour, so a draw that spills past its
        // rectangle fails too.
        clearTo(kClear);
        saved.draw();
        EXPECT_TRUE(windowIs(store(c.width, c.height, pattern, solid(kClear))));
    }
}

TEST_F(BasicBackingStoreGLTest, PartialGrabsLandAtTheSamePlaceInTheLargerTexture) {
    Store saved(buffer(), 640, 480);
    paint(pattern);
    saved.regrab();
    // The second picture covers the whole window, but only the two partial grabs may pick it up;
    // everywhere else the texture must still hold the first.
    paint(otherPattern);
    // The far edges cut the size: 640 - 600 leaves 40 and 480 - 450 leaves 30.
    saved.subAreaRegrab(600, 450, 100, 100);  // clamped to (600, 450, 40, 30)
    qv_glEnable(GL_SCISSOR_TEST);
    qv_glScissor(10, 300, 70, 20);
    saved.scissorRegrab();
    // The scissor test has to be off before the clear and the draw, or both would reach only the
    // 70 x 20 box.
    qv_glDisable(GL_SCISSOR_TEST);
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(inside(600, 450, 40, 30, otherPattern, inside(10, 300, 70, 20, otherPattern, pattern))));
}

TEST_F(BasicBackingStoreGLTest, AResizeToTheSameSizeKeepsTextureSizeAndGrab) {
    Store saved(buffer(), 640, 480);
    paint(pattern);
    saved.regrab();
    const GLuint texture = saved.textureName();
    saved.resize(640, 480);
    EXPECT_EQ(saved.textureName(), texture);
    EXPECT_EQ(saved.texWidth(), 1024);
    EXPECT_TRUE(saved.isGrabbed());

    // 200 rounds up to 256 and 100 to 128. The checks on the bound texture show that GL's storage
    // changed along with the store's fields.
    saved.resize(200, 100);
    EXPECT_FALSE(saved.isGrabbed());
    EXPECT_EQ(saved.texWidth(), 256);
    EXPECT_EQ(saved.texHeight(), 128);
    EXPECT_EQ(boundTextureWidth(), 256);
    EXPECT_EQ(boundTextureHeight(), 128);
}

TEST_F(BasicBackingStoreGLTest, AStoreWithoutASizeDrawsNothing) {
    Store empty(buffer(), 0, 0);
    EXPECT_EQ(empty.textureName(), 0u);
    EXPECT_EQ(empty.texWidth(), 0);
    // The window is painted first, so a stray draw by the empty store would show as changed
    // pixels.
    paint(pattern);
    empty.regrab();
    empty.draw();
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(windowIs(pattern));
}

TEST_F(BasicBackingStoreGLTest, CopiesShareTheTextureAndItsSize) {
    auto original = std::make_unique<Store>(buffer(), 640, 480);
    paint(pattern);
    original->regrab();
    const GLuint texture = original->textureName();
    Store assigned(buffer(), 16, 16);
    // The name is noted now because the assignment replaces it. Nothing else holds this 16 x 16
    // texture, so the assignment must also delete it.
    const GLuint assignedTexture = assigned.textureName();
    assigned = *original;
    EXPECT_FALSE(qv_glIsTexture(assignedTexture));
    EXPECT_EQ(assigned.texWidth(), 1024);
    EXPECT_EQ(assigned.texHeight(), 512);
    // The first owner goes away before the draw. The texture has to outlive it, contents included,
    // because the assigned store still uses it.
    original.reset();
    EXPECT_TRUE(qv_glIsTexture(texture));
    clearTo(kClear);
    assigned.draw();
    EXPECT_TRUE(windowIs(pattern));
}

}  // namespace
}  // namespace qvGL::test
