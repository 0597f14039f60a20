// SPDX-License-Identifier: MIT
#pragma once
// Storage for a process-wide object that is built on first use and never
// destroyed. Threads still running while the process exits, atexit handlers
// registered before the library's first use, and destructors of an
// application's globals may all call into the library after main returns;
// a destructor registered at exit would leave them a destroyed object. What
// such an object holds is reclaimed with the process.

#include <new>
#include <utility>

namespace qvGL::detail {

template <class T>
class Immortal {
public:
    template <class... Args>
    explicit Immortal(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    // The destructor is trivial, so a static Immortal registers nothing at exit.
    ~Immortal() = default;
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

    T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace qvGL::detail
