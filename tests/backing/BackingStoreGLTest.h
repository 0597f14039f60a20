// SPDX-License-Identifier: MIT
#pragma once
// What the backing-store tests on real Mesa share: the colour buffer under
// test, pictures painted into it and checked pixel by pixel.
//
// QVGL_TEST_BUFFER=front tests GL_FRONT, anything else GL_BACK; a GLX
// window context (QVGL_TEST_CONTEXT=glxwindow) has both, an EGL pbuffer is
// tested with GL_BACK.

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <qvGL/gl/entry_points.h>

#include "GLTest.h"

namespace qvGL::test {

struct Rgba {
    unsigned char r, g, b, a;
    bool operator==(const Rgba& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

// Different in every pixel of a window up to 256 x 256, and from its
// neighbours in every channel beyond, so a shifted, flipped, stretched or
// filtered copy shows.
inline Rgba pattern(int x, int y) {
    return {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
            static_cast<unsigned char>((x * 7 + y * 13 + (x >> 8) * 101 + (y >> 8) * 53) ^ 0x5A), 255};
}

// A second picture, as different from the first in every pixel.
inline Rgba otherPattern(int x, int y) {
    const Rgba p = pattern(x, y);
    return {static_cast<unsigned char>(255 - p.r), static_cast<unsigned char>(p.g ^ 0x81),
            static_cast<unsigned char>(p.b + 97), 255};
}

constexpr Rgba kClear{10, 200, 30, 255};
constexpr Rgba kChanged{250, 40, 120, 255};

using Picture = std::function<Rgba(int x, int y)>;

inline Picture solid(Rgba colour) {
    return [colour](int, int) { return colour; };
}

// The first picture inside the rectangle, the second outside it.
inline Picture inside(int x, int y, int width, int height, Picture in, Picture out) {
    return [=](int px, int py) {
        return px >= x && px < x + width && py >= y && py < y + height ? in(px, py) : out(px, py);
    };
}

// The store's rectangle at the origin shows the first picture, the rest of the window the second.
inline Picture store(int width, int height, Picture in, Picture out) {
    return inside(0, 0, width, height, std::move(in), std::move(out));
}

class BackingStoreGLTest : public GLTest {
protected:
    BackingStoreGLTest(int windowWidth, int windowHeight) : windowWidth_(windowWidth), windowHeight_(windowHeight) {}

    HeadlessContext::Options contextOptions() const override {
        HeadlessContext::Options options = defaultContextOptions();
        options.width = windowWidth_;
        options.height = windowHeight_;
        return options;
    }

    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (contextOptions().window) {
            GLboolean doubleBuffered = GL_FALSE;
            qv_glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
            ASSERT_TRUE(doubleBuffered) << "the window should have a front and a back buffer";
        }
        qv_glDrawBuffer(buffer());
        qv_glReadBuffer(buffer());
    }

    static GLenum buffer() {
        const char* name = std::getenv("QVGL_TEST_BUFFER");
        return name && std::strcmp(name, "front") == 0 ? GL_FRONT : GL_BACK;
    }

    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    // The whole window, through glDrawPixels, with the state the stores leave
    // (texturing on GL_TEXTURE0, a store's viewport) out of the way.
    void paint(const Picture& picture) {
        std::vector<Rgba> pixels(static_cast<size_t>(windowWidth_) * windowHeight_);
        for (int y = 0; y < windowHeight_; ++y)
            for (int x = 0; x < windowWidth_; ++x) pixels[static_cast<size_t>(y) * windowWidth_ + x] = picture(x, y);
        GLint unit = GL_TEXTURE0;
        qv_glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        qv_glActiveTexture(GL_TEXTURE0);
        qv_glDisable(GL_TEXTURE_2D);
        qv_glActiveTexture(static_cast<GLenum>(unit));
        qv_glDrawBuffer(buffer());
        qv_glWindowPos2i(0, 0);
        qv_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        qv_glDrawPixels(windowWidth_, windowHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // A rectangle of one colour, through a scissored clear; the scissor test ends off.
    void fill(int x, int y, int width, int height, Rgba colour) {
        qv_glDrawBuffer(buffer());
        qv_glEnable(GL_SCISSOR_TEST);
        qv_glScissor(x, y, width, height);
        clearTo(colour);
        qv_glDisable(GL_SCISSOR_TEST);
    }

    void clearTo(Rgba colour) {
        qv_glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
        qv_glClear(GL_COLOR_BUFFER_BIT);
    }

    // Every pixel of the window against the picture; reports the count of
    // wrong pixels and the first few.
    ::testing::AssertionResult windowIs(const Picture& expected) {
        qv_glReadBuffer(buffer());
        const std::vector<unsigned char> pixels = readPixels(0, 0, windowWidth_, windowHeight_);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < windowHeight_; ++y) {
            for (int x = 0; x < windowWidth_; ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * windowWidth_ + x) * 4];
                const Rgba got{p[0], p[1], p[2], p[3]};
                const Rgba want = expected(x, y);
                if (got == want) continue;
                if (++wrong <= 3) {
                    first += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + str(got) + " not " +
                             str(want) + ";";
                }
            }
        }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels wrong:" << first;
    }

private:
    static std::string str(Rgba c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
               std::to_string(c.a);
    }

    int windowWidth_;
    int windowHeight_;
};

}  // namespace qvGL::test
