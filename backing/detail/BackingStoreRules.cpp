// SPDX-License-Identifier: MIT
#include <qvGL/backing/detail/BackingStoreRules.h>

#include <climits>

namespace qvGL::detail::BackingStoreRules {

namespace {

// The clamp's sums in a wider type, so extreme rectangles cannot overflow.
int saturate(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

int ceilPowerOfTwo(int n) {
    if (n < 2) return 1;
    int m = n - 1;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    // All 31 value bits set: the next power of two does not fit.
    return m == INT_MAX ? m : m + 1;
}

void clampGrabArea(int& x, int& y, int& width, int& height, int storeWidth, int storeHeight) {
    if (x < 0) {
        width = saturate(static_cast<long long>(width) + x);
        x = 0;
    }
    if (y < 0) {
        height = saturate(static_cast<long long>(height) + y);
        y = 0;
    }
    if (static_cast<long long>(x) + width > storeWidth) width = saturate(static_cast<long long>(storeWidth) - x);
    if (static_cast<long long>(y) + height > storeHeight) height = saturate(static_cast<long long>(storeHeight) - y);
}

bool namesWindowBuffer(unsigned int buffer) {
    switch (buffer) {
    case 0x0400:  // GL_FRONT_LEFT
    case 0x0401:  // GL_FRONT_RIGHT
    case 0x0402:  // GL_BACK_LEFT
    case 0x0403:  // GL_BACK_RIGHT
    case 0x0404:  // GL_FRONT
    case 0x0405:  // GL_BACK
    case 0x0406:  // GL_LEFT
    case 0x0407:  // GL_RIGHT
        return true;
    default:
        return false;
    }
}

SizeVerdict judgeSize(int width, int height, int textureWidth, int textureHeight, int maxTextureSize,
                      bool powerOfTwoOnly) {
    if (width < 0 || height < 0) return SizeVerdict::kNegative;
    if (textureWidth > maxTextureSize || textureHeight > maxTextureSize) return SizeVerdict::kBeyondMaximum;
    // A side of 0 allocates nothing, whatever the context takes.
    const auto powerOfTwo = [](int n) { return n == 0 || (n & (n - 1)) == 0; };
    if (powerOfTwoOnly && !(powerOfTwo(textureWidth) && powerOfTwo(textureHeight))) return SizeVerdict::kNotPowerOfTwo;
    return SizeVerdict::kAccepted;
}

float texCoordExtent(int size, int textureSize) {
    return static_cast<float>(size) / static_cast<float>(textureSize);
}

}  // namespace qvGL::detail::BackingStoreRules
