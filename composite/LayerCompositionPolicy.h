// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the application decides for an FBOCompositor: which texture unit
/// samples each layer, and the geometry that carries the composite.

#include <qvGL/base/Export.h>
#include <qvGL/base/ReferenceCount.h>

namespace qvGL {

/// Abstract; the application derives one, creates it with new and hands it to
/// compositors through qv::Reference, which destroys it with the last
/// reference. It has no data of its own: construction, copying and assignment
/// are those of qv::ReferenceCount.
class QVGL_API LayerCompositionPolicy : public qv::ReferenceCount {
public:
    LayerCompositionPolicy();
    /// A new policy that nobody references yet (see qv::ReferenceCount).
    LayerCompositionPolicy(const LayerCompositionPolicy& other);
    /// Leaves the reference count alone (see qv::ReferenceCount).
    LayerCompositionPolicy& operator=(const LayerCompositionPolicy& other);

    /// The zero-based number n of the texture unit that samples layer `layer`;
    /// it becomes the value of that layer's sampler uniform.
    virtual int getTextureUnitIndex(int layer) = 0;
    /// The same unit as an enumerant, GL_TEXTURE0 + n, passed to glActiveTexture.
    /// Must agree with getTextureUnitIndex for every layer, or the program
    /// samples the wrong unit.
    virtual unsigned int getTextureUnit(int layer) = 0;
    /// Draws the geometry that covers the part of the destination to composite;
    /// called once per pass with the compositing program (or, in the
    /// fixed-function pass-through, texturing from layer 0's unit) and the
    /// destination already in force. Texture coordinates matter only to the
    /// fixed-function pass, on layer 0's unit.
    virtual void drawComposite() = 0;

protected:
    ~LayerCompositionPolicy() override;
};

}  // namespace qvGL
