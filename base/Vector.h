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
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    vector() = default;
    vector(std::initializer_list<T> items) : items_(items) { assert(items_.size() <= maxCount()); }

    std::uint32_t count() const { return static_cast<std::uint32_t>(items_.size()); }
    bool empty() const { return items_.empty(); }

    T& operator[](std::uint32_t i)
    {
        assert(i < count());
        return items_[i];
    }
    const T& operator[](std::uint32_t i) const
    {
        assert(i < count());
        return items_[i];
    }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }

    void push_back(const T& item)
    {
        assert(items_.size() < maxCount());
        items_.push_back(item);
    }
    void push_back(T&& item)
    {
        assert(items_.size() < maxCount());
        items_.push_back(std::move(item));
    }
    void append(const T& item) { push_back(item); }
    void clear() { items_.clear(); }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    static constexpr std::size_t maxCount() { return std::numeric_limits<std::uint32_t>::max(); }

    std::vector<T> items_;
};

} // namespace qv

#endif
