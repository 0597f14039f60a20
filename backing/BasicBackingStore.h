// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The backing store whose texture has power-of-two sides, for GL
/// implementations that take no other textures.

#include <qvGL/backing/DrawBackingStore.h>

namespace qvGL {

/// A DrawBackingStore whose texture is ceilPowerOfTwo(width) x
/// ceilPowerOfTwo(height): the saved width x height rectangle fills its
/// lower-left corner, the only texels any grab writes, and draw() maps just
/// that corner onto the viewport. Grabs, the state bracket and the sharing of
/// the texture between copies are the base class's.
class QVGL_API BasicBackingStore : public DrawBackingStore {
public:
    /// No texture and size 0 x 0, then this class's resize(width, height).
    BasicBackingStore(unsigned int buffer, int width, int height);
    /// As the base class's, the texture size copied too.
    BasicBackingStore(const BasicBackingStore& other);
    /// As the base class's, the texture size copied too.
    BasicBackingStore& operator=(const BasicBackingStore& other);
    ~BasicBackingStore() override;

    /// The smallest power of two not below n, for n from 2 to 2^30; 1 for n
    /// below 2; 2147483647 for every n above 2^30. Uses no field.
    int ceilPowerOfTwo(int n);

    /// The same size: nothing at all. Another size: as the base class's, with a
    /// texture of the power-of-two size (glTexImage2D, no data); refused as the
    /// base class's where that texture's side is beyond GL_MAX_TEXTURE_SIZE.
    void resize(int newWidth, int newHeight) override;
    /// The base class's quad with width / textureWidth and height /
    /// textureHeight at its far corner. No GL call while the store has no
    /// texture (never given a size), where those would be 0 / 0.
    void draw() override;

protected:
    /// The texture's power-of-two width; 0 while the store has no texture.
    int textureWidth = 0;
    /// The texture's power-of-two height; 0 while the store has no texture.
    int textureHeight = 0;
};

}  // namespace qvGL
