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
    Reference(std::nullptr_t) noexcept : object_(nullptr) {}
    /// Implicit, so `Reference<T> r = new T;` reads naturally.
    Reference(T* object) : object_(object)
    {
        if (object_)
            object_->ref();
    }
    Reference(const Reference& other) : Reference(other.object_) {}
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    Reference(const Reference<U>& other) : Reference(other.get())
    {
    }
    Reference(Reference&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~Reference()
    {
        if (object_)
            object_->unref();
    }

    Reference& operator=(const Reference& other)
    {
        reset(other.object_);
        return *this;
    }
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

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    friend bool operator==(const Reference& a, const Reference& b) noexcept { return a.object_ == b.object_; }
    friend bool operator!=(const Reference& a, const Reference& b) noexcept { return a.object_ != b.object_; }
    friend bool operator==(const Reference& a, const T* b) noexcept { return a.object_ == b; }
    friend bool operator!=(const Reference& a, const T* b) noexcept { return a.object_ != b; }
    friend bool operator==(const T* a, const Reference& b) noexcept { return a == b.object_; }
    friend bool operator!=(const T* a, const Reference& b) noexcept { return a != b.object_; }

private:
    T* object_;
};

} // namespace qv

#endif
