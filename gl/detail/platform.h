#pragma once
// The one place that knows how the system GL library and its window-system
// bindings are reached (platform.cpp on Linux, platform_windows.cpp on
// Windows). Everything else asks through these calls.

#include <cstdint>

namespace qvGL::platform {

using LibraryHandle = void*;
using ContextHandle = const void*;

// The already-loaded system GL library (libGL.so.1); never released.
LibraryHandle loadSystemGL();

// The address that the system GL library exports under exactly this name, or null.
void* libraryProcAddress(LibraryHandle library, const char* name);

// The hash an ELF GNU hash table keys a symbol name by (the generator
// computes the same for the resolution table at build time).
constexpr std::uint32_t symbolHash(const char* name) {
    std::uint32_t hash = 5381;
    for (; *name; ++name) hash = hash * 33 + static_cast<unsigned char>(*name);
    return hash;
}

// A library's export table, for many lookups in a row: each answer is exactly
// libraryProcAddress's. A name that the library's own GNU hash table settles
// with certainty (one plain, unversioned, global function definition) is
// answered from that table, which is many times cheaper than dlsym; anything
// else goes to dlsym: a miss (the name may come from a library it depends on),
// a versioned, weak, IFUNC or otherwise unusual symbol, a library without a
// GNU hash table, or a process whose symbol lookups are audited.
class LibraryExports {
public:
    enum class Answer : std::uint8_t { HashTable, Loader };

    explicit LibraryExports(LibraryHandle library);

    // `hash` is symbolHash(name).
    void* find(const char* name, std::uint32_t hash, Answer* answeredBy = nullptr) const;
    LibraryHandle library() const { return library_; }
    // False when every name goes to dlsym.
    bool searchesHashTable() const { return buckets_ != nullptr; }

private:
    void* searchHashTable(const char* name, std::uint32_t hash) const;

    LibraryHandle library_;
    std::uintptr_t base_ = 0;
    const void* symbols_ = nullptr;
    const char* strings_ = nullptr;
    const std::uint16_t* versions_ = nullptr;
    const std::uint32_t* buckets_ = nullptr;
    const std::uint32_t* chain_ = nullptr;
    std::uint32_t bucketCount_ = 0;
    std::uint32_t symbolOffset_ = 0;
};

// The driver's address for this name in the context current on this thread:
// through GLX when a GLX context is current, else EGL, else null.
void* contextProcAddress(const char* name);

// Identifies the context current on this thread (GLX first, then EGL); null if none.
ContextHandle currentContext();

// The window-system binding that made a context current.
#if defined(_WIN32)
enum class Binding : std::uint8_t { NoContext, WGL };
#else
enum class Binding : std::uint8_t { NoContext, GLX, EGL };
#endif

struct CurrentContext {
    ContextHandle context;  // as currentContext() gives it
    Binding binding;        // NoContext when none is current
};
CurrentContext currentContextAndBinding();

// currentContext() == context, for a context that `binding` made (NoContext for
// null), asking that binding first and the other only if it does not answer
// with the context: one query while the context is current, since a thread
// has at most one binding's context current (glvnd refuses a second).
bool isCurrentContext(ContextHandle context, Binding binding);

}  // namespace qvGL::platform
