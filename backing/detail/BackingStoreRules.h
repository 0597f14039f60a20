// SPDX-License-Identifier: MIT
#pragma once
// The arithmetic of the backing stores, kept apart so it can be checked
// without a context. Internal to the library.

namespace qvGL::detail::BackingStoreRules {

// The smallest power of two not below n for n from 2 to 2^30; 1 for any
// n below 2; 2147483647 (not 2^31, which an int cannot hold) for any n
// above 2^30.
int ceilPowerOfTwo(int n);

// Cuts a rectangle to the store's storeWidth x storeHeight at the origin:
// a negative x or y moves to 0 and shortens the side by as much, and a
// side reaching past the store's far edge ends at it. The result may be
// empty (a side of 0 or less) when the rectangle lay wholly outside.
void clampGrabArea(int& x, int& y, int& width, int& height, int storeWidth, int storeHeight);

// True for the colour buffers a window can have, that glDrawBuffer and
// glReadBuffer both take on frame buffer 0: GL_FRONT_LEFT, GL_FRONT_RIGHT,
// GL_BACK_LEFT, GL_BACK_RIGHT, GL_FRONT, GL_BACK, GL_LEFT and GL_RIGHT.
// GL_NONE, GL_FRONT_AND_BACK (no read buffer), attachments of frame buffer
// objects and the auxiliary buffers (no driver of today has them) are not.
bool namesWindowBuffer(unsigned int buffer);

// Why a store cannot have a texture of textureWidth x textureHeight for a
// width x height rectangle, checked in this order.
enum class SizeVerdict {
    kAccepted,
    kNegative,        // a side of the rectangle below 0
    kBeyondMaximum,   // a side of the texture beyond maxTextureSize
    kNotPowerOfTwo,   // a side of the texture is not, where powerOfTwoOnly
};
SizeVerdict judgeSize(int width, int height, int textureWidth, int textureHeight, int maxTextureSize,
                      bool powerOfTwoOnly);

// The texture coordinate of the saved rectangle's far edge: size divided
// by textureSize as single-precision floats.
float texCoordExtent(int size, int textureSize);

}  // namespace qvGL::detail::BackingStoreRules
