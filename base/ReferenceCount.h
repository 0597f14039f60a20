// SPDX-License-Identifier: MIT
#ifndef QVGL_BASE_REFERENCECOUNT_H
#define QVGL_BASE_REFERENCECOUNT_H

#include <qvGL/base/Export.h>

#include <cstdint>

namespace qv {

/// Intrusive count for heap objects shared through qv::Reference. The count is
/// a plain integer: counted objects stay on the thread that owns the GL context.
class QVGL_API ReferenceCount {
public:
    ReferenceCount();
    /// The count belongs to the object, not its value: a copy is a new object
    /// that nobody references yet, and assignment leaves the count alone.
    ReferenceCount(const ReferenceCount& other);
    /// Leaves both counts as they are.
    ReferenceCount& operator=(const ReferenceCount& other);
    virtual ~ReferenceCount();

    /// Takes one more reference.
    void ref() const;
    /// Destroys the object through its virtual destructor when the count reaches 0.
    void unref() const;
    /// The number of references held now.
    std::int32_t refCount() const;

private:
    mutable std::int32_t count_;
};

} // namespace qv

#endif
