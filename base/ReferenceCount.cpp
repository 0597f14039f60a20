// SPDX-License-Identifier: MIT
#include <qvGL/base/ReferenceCount.h>

#include <cassert>

namespace qv {

ReferenceCount::ReferenceCount() : count_(0) {}

ReferenceCount::ReferenceCount(const ReferenceCount&) : count_(0) {}

ReferenceCount& ReferenceCount::operator=(const ReferenceCount&)
{
    return *this;
}

// Out of line so the vtable and type information live in the library once.
ReferenceCount::~ReferenceCount() = default;

void ReferenceCount::ref() const
{
    ++count_;
}

void ReferenceCount::unref() const
{
    assert(count_ > 0 && "unref without a matching ref");
    if (--count_ == 0)
        delete this;
}

std::int32_t ReferenceCount::refCount() const
{
    return count_;
}

} // namespace qv
