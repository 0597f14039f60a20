// SPDX-License-Identifier: MIT
#pragma once
// Reads a store's protected fields, for the backing-store tests only.

namespace qvGL::test {

template <class Store>
class Probe : public Store {
public:
    using Store::Store;
    unsigned int textureName() const { return this->texture; }
    bool isGrabbed() const { return this->grabbed; }
    int storeWidth() const { return this->width; }
    int storeHeight() const { return this->height; }
};

// The texture size of a BasicBackingStore.
template <class Store>
class BasicProbe : public Probe<Store> {
public:
    using Probe<Store>::Probe;
    int texWidth() const { return this->textureWidth; }
    int texHeight() const { return this->textureHeight; }
};

}  // namespace qvGL::test
