// SPDX-License-Identifier: MIT
#ifndef QVGL_BASE_VECTOR_H
#define QVGL_BASE_VECTOR_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace qv {

/// Contiguous elements counted with 32 bits, the width GL counts take.
template <class T>
class vector {
public:
    /// The element type.
    using value_type = T;
    /// Iterates over the elements in order.
    using iterator = typename std::vector<T>::iterator;
    /// Iterates over the elements in order, read-only.
    using const_iterator = typename std::vector<T>::const_iterator;

    vector() = default;
    /// Holds copies of the given items, in order.
    vector(std::initializer_list<T> items) : items_(items) { assert(items_.size() <= maxCount()); }

    /// The number of elements.
    std::uint32_t count() const { return static_cast<std::uint32_t>(items_.size()); }
    /// True when there is no element.
    bool empty() const { return items_.empty(); }

    /// Element `i`; `i` must be below count().
    T& operator[](std::uint32_t i)
    {
        assert(i < count());
        return items_[i];
    }
    /// Element `i`; `i` must be below count().
    const T& operator[](std::uint32_t i) const
    {
        assert(i < count());
        return items_[i];
    }
    /// The first element, the rest following contiguously.
    T* data() { return items_.data(); }
    /// The first element, the rest following contiguously.
    const T* data() const { return items_.data(); }

    /// Appends a copy of `item`.
    void push_back(const T& item)
    {
        assert(items_.size() < maxCount());
        items_.push_back(item);
    }
    /// Appends `item`, moved.
    void push_back(T&& item)
    {
        assert(items_.size() < maxCount());
        items_.push_back(std::move(item));
    }
    /// Appends a copy of `item`, as push_back() does.
    void append(const T& item) { push_back(item); }
    /// Removes every element.
    void clear() { items_.clear(); }

    /// The first element.
    iterator begin() { return items_.begin(); }
    /// Past the last element.
    iterator end() { return items_.end(); }
    /// The first element.
    const_iterator begin() const { return items_.begin(); }
    /// Past the last element.
    const_iterator end() const { return items_.end(); }

private:
    static constexpr std::size_t maxCount() { return std::numeric_limits<std::uint32_t>::max(); }

    std::vector<T> items_;
};

} // namespace qv

#endif
