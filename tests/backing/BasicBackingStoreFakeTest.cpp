// SPDX-License-Identifier: MIT
// BasicBackingStore seen from the driver's side: the power-of-two texture it
// allocates, the texture coordinates it draws with, bit for bit, the grabs
// that keep to the store's own size, and the store without a size that makes
// no call at all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qvGL/backing/BasicBackingStore.h>
#include <qvGL/gl/entry_points.h>

#include "BackingStoreFakeTest.h"
#include "BackingStoreProbe.h"

namespace qvGL::test {
namespace {

using fakegl::callNames;
using Names = std::vector<std::string>;
using Store = BasicProbe<BasicBackingStore>;
using BasicBackingStoreFakeTest = BackingStoreFakeTest;

// The arguments of the recorded call of that name (the first one).
std::vector<std::uint64_t> argumentsOf(const std::string& name) {
    std::vector<std::uint64_t> args;
    const int index = firstCall(name);
    // Without such a call the list stays empty, so the caller's comparison fails instead of an
    // index of -1 being used.
    if (index < 0) return args;
    for (const fakegl::Argument& a : fakegl::calls()[static_cast<size_t>(index)].args) args.push_back(a.bits);
    return args;
}

// The four texture coordinates of the quad, in the order drawn.
std::vector<std::vector<std::uint64_t>> texCoords() {
    std::vector<std::vector<std::uint64_t>> coords;
    // Every glTexCoord2f is kept in call order, so a missing, extra or swapped corner fails the
    // comparison.
    for (const fakegl::Call& call : fakegl::calls()) {
        if (call.name != "glTexCoord2f") continue;
        coords.push_back({call.args[0].bits, call.args[1].bits});
    }
    return coords;
}

TEST_F(BasicBackingStoreFakeTest, ATextureOfPowerOfTwoSidesDrawnOnlyInItsCorner) {
    struct Case {
        int width, height;
        int textureWidth, textureHeight;
        float s, t;
    };
    // The coordinates are store side over texture side: 640 / 1024 = 0.625 and 480 / 512 = 0.9375.
    // A side that is already a power of two, such as the height of 1 in the last row, reaches 1.0.
    const Case cases[] = {
        {640, 480, 1024, 512, 0.625f, 0.9375f},
        {256, 128, 256, 128, 1.0f, 1.0f},
        {300, 1, 512, 1, 300.0f / 512.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // argumentsOf reports the first call of a name, so the records are emptied before each
        // stage; otherwise it would find a call from an earlier row.
        fakegl::clearRecords();
        Store store(GL_BACK, c.width, c.height);
        // The final 0 is a null pixel pointer: the texture gets its storage here but no picture
        // yet.
        EXPECT_EQ(argumentsOf("glTexImage2D"),
                  (std::vector<std::uint64_t>{GL_TEXTURE_2D, 0, GL_RGBA, bits(c.textureWidth), bits(c.textureHeight), 0,
                                              GL_RGBA, GL_UNSIGNED_BYTE, 0}));
        EXPECT_EQ(store.texWidth(), c.textureWidth);
        EXPECT_EQ(store.texHeight(), c.textureHeight);

        fakegl::clearRecords();
        store.regrab();
        EXPECT_EQ(argumentsOf("glCopyTexSubImage2D"),
                  (std::vector<std::uint64_t>{GL_TEXTURE_2D, 0, 0, 0, 0, 0, bits(c.width), bits(c.height)}))
            << "the store's size, not the texture's";
        EXPECT_EQ(argumentsOf("glViewport"), (std::vector<std::uint64_t>{0, 0, bits(c.width), bits(c.height)}));

        fakegl::clearRecords();
        store.draw();
        // The corners go round the quad from the origin. The far ones stop at s and t, which keeps
        // the unwritten part of a larger texture out of the drawing.
        EXPECT_EQ(texCoords(), (std::vector<std::vector<std::uint64_t>>{
                                   {bits(0.0f), bits(0.0f)},
                                   {bits(c.s), bits(0.0f)},
                                   {bits(c.s), bits(c.t)},
                                   {bits(0.0f), bits(c.t)},
                               }));
        EXPECT_EQ(fakegl::callCount("glVertex3i"), 4);
    }
}

TEST_F(BasicBackingStoreFakeTest, AStoreWithoutASizeMakesNoGLCall) {
    // SetUp emptied the records before this line, so the empty list checked below covers the
    // constructor too.
    Store store(GL_BACK, 0, 0);
    store.resize(0, 0);
    store.draw();
    store.regrab();
    EXPECT_EQ(callNames(), Names{});
    EXPECT_EQ(store.texWidth(), 0);
    EXPECT_EQ(store.texHeight(), 0);
}

TEST_F(BasicBackingStoreFakeTest, AResizeToTheSameSizeMakesNoGLCall) {
    Store store(GL_BACK, 640, 480);
    store.regrab();
    // Drops the calls of construction and grab, leaving only what the resize itself makes.
    fakegl::clearRecords();
    store.resize(640, 480);
    EXPECT_EQ(callNames(), Names{});
    EXPECT_TRUE(store.isGrabbed());
    EXPECT_EQ(store.texWidth(), 1024);
    EXPECT_EQ(store.texHeight(), 512);

    // A change of one side is enough to lose the grab. The height of 100 rounds up to 128.
    store.resize(640, 100);
    EXPECT_FALSE(store.isGrabbed());
    EXPECT_EQ(store.texHeight(), 128);
}

}  // namespace
}  // namespace qvGL::test
