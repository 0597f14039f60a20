// SPDX-License-Identifier: MIT
#include <qvGL/backing/BasicBackingStore.h>

#include <qvGL/backing/detail/BackingStoreRules.h>

namespace qvGL {

// The base gets only the buffer, so it allocates nothing. Its three-argument constructor would run
// the base resize() first and ask for a texture with unrounded sides.
BasicBackingStore::BasicBackingStore(unsigned int buffer, int width, int height) : DrawBackingStore(buffer) {
    BasicBackingStore::resize(width, height);
}

BasicBackingStore::BasicBackingStore(const BasicBackingStore& other) = default;
BasicBackingStore& BasicBackingStore::operator=(const BasicBackingStore& other) = default;
BasicBackingStore::~BasicBackingStore() = default;

int BasicBackingStore::ceilPowerOfTwo(int n) { return detail::BackingStoreRules::ceilPowerOfTwo(n); }

void BasicBackingStore::resize(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height) return;
    // 640 x 480 gives a 1024 x 512 texture. A negative side rounds to 1 but is still refused,
    // because acceptSize() also gets the unrounded size.
    const int newTextureWidth = ceilPowerOfTwo(newWidth);
    const int newTextureHeight = ceilPowerOfTwo(newHeight);
    if (!acceptSize("qvGL::BasicBackingStore::resize()", newWidth, newHeight, newTextureWidth, newTextureHeight)) return;
    grabbed = false;
    width = newWidth;
    height = newHeight;
    textureWidth = newTextureWidth;
    textureHeight = newTextureHeight;
    // Comes after the fields are set, since the state bracket inside reads width and height for
    // the viewport.
    createTexture(textureWidth, textureHeight);
}

void BasicBackingStore::draw() {
    // The texture size is set with the texture, and is never 0 once set.
    if (textureWidth == 0 || textureHeight == 0) return;
    // For 640 x 480 in 1024 x 512 the far corner is (0.625, 0.9375), which leaves out the texels
    // no grab writes.
    drawQuad(detail::BackingStoreRules::texCoordExtent(width, textureWidth),
             detail::BackingStoreRules::texCoordExtent(height, textureHeight));
}

}  // namespace qvGL
