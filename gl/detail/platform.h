// SPDX-License-Identifier: MIT
#pragma once
// The one place that knows how the system GL library and its window-system
// bindings are reached (platform.cpp on Linux, platform_windows.cpp on
// Windows). Everything else asks through these calls.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvGL::platform {

using LibraryHandle = void*;
using ContextHandle = const void*;

// The driver's address for this name in the context current on this thread:
// through GLX when a GLX context is current, else EGL, else null.
void* contextProcAddress(const char* name);

// The same for many names in a row: the binding is asked once which context
// is current (nothing else can change that on this thread meanwhile).
class ContextProcAddresses {
public:
    ContextProcAddresses();
    void* find(const char* name) const;

private:
    void* (*glx_)(const unsigned char*) = nullptr;
    void* (*egl_)(const char*) = nullptr;
};

// The system GL library that the process has loaded: libOpenGL.so.0, which
// libqvGL links, else libGL.so.1; never loaded here. The handle is the
// library's own reference, held while libqvGL is loaded and released when it
// is unloaded, so it is never closed by the caller.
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

// Where a hash goes in an open-addressing index of names by hash (the
// generator builds the slot names' so): the hash without its lowest bit,
// which an ELF hash chain uses as its end mark, mixed by a multiplication.
constexpr std::uint32_t hashIndexPosition(std::uint32_t hash, unsigned bits) {
    return ((hash >> 1) * 0x9E3779B1u) >> (32 - bits);
}

// Names asked at once, laid end to end in `text` with each one's null and
// found at its offset: their hashes (symbolHash) and an index from a hash to
// them, 1 << indexBits positions holding 1 + a name's index at
// hashIndexPosition(hash, indexBits) or at the first free position after
// it, 0 where free; at most half of them used.
struct NameSet {
    const char* text;
    const std::uint32_t* offsets;
    const std::uint32_t* hashes;
    const std::uint16_t* index;
    unsigned indexBits;
    int count;

    const char* name(std::size_t n) const { return text + offsets[n]; }
};

// One loaded object's GNU hash table, read in place.
struct ExportTable {
    enum class Entry : std::uint8_t { Absent, Plain, Unusual };

    // False only where the object certainly does not define the name (its Bloom filter).
    bool mayDefine(std::uint32_t hash) const;
    // False where the object defines no name that begins with `prefix`,
    // found by reading its names when they are few (at most `limit`); true
    // otherwise (then the Bloom filter decides name by name).
    bool mayDefinePrefix(const char* prefix, std::uint32_t limit) const;
    // What the object defines under the name: nothing, one plain, unversioned,
    // global function (its address stored), or something dlsym must judge.
    Entry search(const char* name, std::uint32_t hash, void** address) const;
    // What symbol `index`, a definition, is (as search() judges it).
    Entry entryAt(std::uint32_t index, void** address) const;
    // One past the last hashed symbol (symbolOffset when none is).
    std::uint32_t symbolEnd() const;
    bool valid() const { return buckets != nullptr; }

    std::uintptr_t base = 0;
    const void* symbols = nullptr;
    const char* strings = nullptr;
    const std::uint16_t* versions = nullptr;
    const std::uint32_t* buckets = nullptr;
    const std::uint32_t* chain = nullptr;
    const std::uintptr_t* bloom = nullptr;
    std::uint32_t bloomMask = 0;
    std::uint32_t bloomShift = 0;
    std::uint32_t bucketCount = 0;
    std::uint32_t symbolOffset = 0;
};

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
    bool searchesHashTable() const { return table_.valid(); }
    // The window system's answer, for the lookups after this one.
    void* contextProcAddress(const char* name) const { return platform::contextProcAddress(name); }

private:
    LibraryHandle library_;
    ExportTable table_;
};

// dlsym(RTLD_DEFAULT, name), through the process's own dlsym.
void* directCallAddress(const char* name);

// Counts of the objects the loader has mapped and unmapped: while both stay
// the same, so does every answer the loaded objects' own tables gave.
struct LoadGeneration {
    unsigned long long adds = 0;
    unsigned long long subs = 0;
    bool operator==(const LoadGeneration& other) const { return adds == other.adds && subs == other.subs; }
};
LoadGeneration loadGeneration();

// What a direct call of a name from libqvGL reaches: the process's global
// scope, as dlsym(RTLD_DEFAULT) answers through the process's own dlsym, so
// that a preloaded or otherwise interposed definition wins. The loaded
// objects' own hash tables answer where that is provably dlsym's answer: the
// process's dlsym is the C library's, nothing audits lookups, every object has
// a GNU hash table, the first object in load order that defines the name
// defines it plainly and is in the global scope (checked once per object with
// one dlsym). Every other name goes to dlsym.
class ProcessExports {
public:
    using Answer = LibraryExports::Answer;

    // Names beginning with `prefix` are answered; an object that defines none
    // of them is passed over. Other names go to dlsym.
    explicit ProcessExports(const char* prefix = "");
    ProcessExports(const ProcessExports&) = delete;
    ProcessExports& operator=(const ProcessExports&) = delete;
    ~ProcessExports();

    void* find(const char* name, std::uint32_t hash, Answer* answeredBy = nullptr) const;
    // find()'s answer for each of many names, found object by object rather
    // than name by name: an object is either read whole, once (when it has
    // fewer names than are still asked), or asked each name still open
    // through its Bloom filter. The objects past the last that defines one of
    // the names are never read. The names go to dlsym in their order.
    void findEach(const NameSet& names, void** addresses, Answer* answeredBy) const;
    // False when every name goes to dlsym.
    bool searchesHashTables() const { return searches_; }

    enum class Scope : std::int8_t { Unknown, Global, Other };

    enum class Prefixed : std::int8_t { Unknown, Yes, No };

    // A loaded object as the loader reported it; its table is read when a
    // name first reaches it.
    struct LoadedObject {
        std::uintptr_t base = 0;
        const void* segments = nullptr;
        unsigned segmentCount = 0;
        mutable bool read = false;
        mutable Scope scope = Scope::Unknown;
        mutable Prefixed prefixed = Prefixed::Unknown;
        mutable ExportTable table;
    };

private:
    bool searched(const char* name) const;  // answered from the tables when they can
    const ExportTable& table(std::size_t object) const;
    bool inGlobalScope(std::size_t object, const char* name, void* address) const;
    bool definesPrefixed(std::size_t object) const;

    const char* prefix_;
    std::size_t prefixLength_;
    std::vector<LoadedObject> objects_;  // in load order, the program first; each with a GNU hash table
    bool searches_ = false;
    void* globalScope_ = nullptr;  // dlopen(nullptr): the program and the global scope
};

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
