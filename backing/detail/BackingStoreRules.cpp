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

float texCoordExtent(int size, int textureSize) {
    return static_cast<float>(size) / static_cast<float>(textureSize);
}

}  // namespace qvGL::detail::BackingStoreRules
