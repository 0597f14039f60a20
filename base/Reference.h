// SPDX-License-Identifier: MIT
#ifndef QVGL_BASE_REFERENCE_H
#define QVGL_BASE_REFERENCE_H

#include <cstddef>
#include <type_traits>

namespace qv {

/// Counted pointer to a T derived from qv::ReferenceCount (anything with
/// ref() const and unref() const). Holds exactly one pointer.
template <class T>
class Reference {
public:
    Reference() noexcept : object_(nullptr) {}
    /// Holds nothing.
    Reference(std::nullptr_t) noexcept : object_(nullptr) {}
    /// Implicit, so `Reference<T> r = new T;` reads naturally.
    Reference(T* object) : object_(object)
    {
        if (object_)
            object_->ref();
    }
    /// Shares the other's object, taking a reference on it.
    Reference(const Reference& other) : Reference(other.object_) {}
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    /// Shares an object of a derived class, taking a reference on it.
    Reference(const Reference<U>& other) : Reference(other.get())
    {
    }
    /// Takes over the other's reference; the other holds nothing after.
    Reference(Reference&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~Reference()
    {
        if (object_)
            object_->unref();
    }

    /// Shares the other's object, releasing the one held before.
    Reference& operator=(const Reference& other)
    {
        reset(other.object_);
        return *this;
    }
    /// Takes over the other's reference, releasing the one held before.
    Reference& operator=(Reference&& other) noexcept
    {
        if (this != &other) {
            T* old = object_;
            object_ = other.object_;
            other.object_ = nullptr;
            if (old)
                old->unref();
        }
        return *this;
    }

    /// Takes the reference on the new object before releasing the old one:
    /// releasing first could destroy the new object when the old one held it.
    void reset(T* object = nullptr)
    {
        if (object)
            object->ref();
        T* old = object_;
        object_ = object;
        if (old)
            old->unref();
    }

    /// The object, or null.
    T* get() const noexcept { return object_; }
    /// The object; must not be null.
    T* operator->() const noexcept { return object_; }
    /// The object; must not be null.
    T& operator*() const noexcept { return *object_; }
    /// True while an object is held.
    explicit operator bool() const noexcept { return object_ != nullptr; }

    /// @name Comparison
    ///@{

    /// Two references, or a reference and a pointer, are equal when they hold
    /// the same object.
    friend bool operator==(const Reference& a, const Reference& b) noexcept { return a.object_ == b.object_; }
    friend bool operator!=(const Reference& a, const Reference& b) noexcept { return a.object_ != b.object_; }
    friend bool operator==(const Reference& a, const T* b) noexcept { return a.object_ == b; }
    friend bool operator!=(const Reference& a, const T* b) noexcept { return a.object_ != b; }
    friend bool operator==(const T* a, const Reference& b) noexcept { return a == b.object_; }
    friend bool operator!=(const T* a, const Reference& b) noexcept { return a != b.object_; }
    ///@}

private:
    T* object_;
};

} // namespace qv

#endif
