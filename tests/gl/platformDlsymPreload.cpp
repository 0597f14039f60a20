// SPDX-License-Identifier: MIT
// A preloaded replacement of dlsym, as some wrappers and tracers install: it
// counts the names it is asked for and hands each to the C library's dlsym.
// Counts go into buckets by name hash, with no allocation, since dlsym is
// called before any constructor runs; a shared bucket can only overcount.

#include <dlfcn.h>

#include <atomic>
#include <cstdint>

namespace {

constexpr std::uint32_t kBuckets = 1 << 14;
std::atomic<int> asked[kBuckets];

std::uint32_t bucket(const char* name) {
    std::uint32_t hash = 5381;
    for (; *name; ++name) hash = hash * 33 + static_cast<unsigned char>(*name);
    return hash % kBuckets;
}

using DlsymFn = void* (*)(void*, const char*);

DlsymFn realDlsym() {
    static DlsymFn real = [] {
        auto fn = reinterpret_cast<DlsymFn>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
        return fn ? fn : reinterpret_cast<DlsymFn>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5"));
    }();
    return real;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* dlsym(void* handle, const char* name) {
    ++asked[bucket(name)];
    return realDlsym()(handle, name);
}

// How often dlsym was asked for the name.
__attribute__((visibility("default"))) int qvDlsymAsked(const char* name) { return asked[bucket(name)]; }

}  // extern "C"
