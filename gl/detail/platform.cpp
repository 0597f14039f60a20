#include <qvGL/gl/detail/platform.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <GL/glx.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace qvGL::platform {
namespace {

using EglGetCurrentContextFn = void* (*)();
using EglGetProcAddressFn = void* (*)(const char*);

// EGL is looked up, not linked, so that a GLX application never loads libEGL.
// Only a found address is kept: libEGL may be loaded after the first look.
// Threads may look at once; they find the same address, so relaxed suffices.
template <class Fn>
Fn eglFunction(std::atomic<Fn>& cache, const char* name) {
    Fn fn = cache.load(std::memory_order_relaxed);
    if (!fn) {
        fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
        if (fn) cache.store(fn, std::memory_order_relaxed);
    }
    return fn;
}

std::atomic<EglGetCurrentContextFn> eglGetCurrentContextCache{nullptr};
std::atomic<EglGetProcAddressFn> eglGetProcAddressCache{nullptr};

void* eglCurrentContext() {
    auto fn = eglFunction(eglGetCurrentContextCache, "eglGetCurrentContext");
    return fn ? fn() : nullptr;
}

}  // namespace

LibraryHandle loadSystemGL() {
    return dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
}

void* libraryProcAddress(LibraryHandle library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

namespace {

// What the loader has mapped of one object, to tell an address in it.
struct Mapping {
    std::uintptr_t dynamic;  // where the object's dynamic section is
    bool found = false;
    bool audited = false;    // the program asks for an audit library
    int objects = 0;
    std::uintptr_t begin[8] = {};
    std::uintptr_t end[8] = {};
    int segments = 0;

    bool contains(std::uintptr_t address, std::size_t size) const {
        for (int i = 0; i < segments; ++i) {
            if (address >= begin[i] && address <= end[i] && size <= end[i] - address) return true;
        }
        return false;
    }
};

bool asksForAudit(const ElfW(Dyn)* dynamic) {
    for (; dynamic && dynamic->d_tag != DT_NULL; ++dynamic) {
        if (dynamic->d_tag == DT_AUDIT || dynamic->d_tag == DT_DEPAUDIT) return true;
    }
    return false;
}

// Called for each loaded object, the program first; stops at the object.
int findMapping(dl_phdr_info* info, std::size_t, void* data) {
    auto* mapping = static_cast<Mapping*>(data);
    bool isTheObject = false;
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
        dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        isTheObject = reinterpret_cast<std::uintptr_t>(dynamic) == mapping->dynamic;
    }
    // The loader takes audit libraries from the program's dynamic section only.
    if (mapping->objects++ == 0 && asksForAudit(dynamic)) mapping->audited = true;
    if (!isTheObject) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || mapping->segments == 8) continue;
        mapping->begin[mapping->segments] = info->dlpi_addr + segment.p_vaddr;
        mapping->end[mapping->segments] = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
        ++mapping->segments;
    }
    mapping->found = true;
    return 1;
}

// A dynamic-section address, which the loader may have relocated in place
// (glibc on x86-64 does) or not: whichever reading lies inside the object.
const void* dynamicAddress(const Mapping& mapping, std::uintptr_t base, std::uintptr_t value, std::size_t size) {
    if (mapping.contains(value, size)) return reinterpret_cast<const void*>(value);
    if (mapping.contains(base + value, size)) return reinterpret_cast<const void*>(base + value);
    return nullptr;
}

}  // namespace

LibraryExports::LibraryExports(LibraryHandle library) : library_(library) {
    // An audit library may rebind what dlsym answers.
    const char* audit = std::getenv("LD_AUDIT");
    if (!library || (audit && *audit)) return;
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return;
    Mapping mapping;
    mapping.dynamic = reinterpret_cast<std::uintptr_t>(map->l_ld);
    dl_iterate_phdr(&findMapping, &mapping);
    if (!mapping.found || mapping.audited) return;

    std::uintptr_t hashTable = 0, symbols = 0, strings = 0, versions = 0, symbolSize = 0;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_GNU_HASH: hashTable = entry->d_un.d_ptr; break;
        case DT_SYMTAB: symbols = entry->d_un.d_ptr; break;
        case DT_STRTAB: strings = entry->d_un.d_ptr; break;
        case DT_VERSYM: versions = entry->d_un.d_ptr; break;
        case DT_SYMENT: symbolSize = entry->d_un.d_val; break;
        default: break;
        }
    }
    if (!hashTable || !symbols || !strings || symbolSize != sizeof(ElfW(Sym))) return;
    const std::uintptr_t base = map->l_addr;
    const auto* header = static_cast<const std::uint32_t*>(dynamicAddress(mapping, base, hashTable, 16));
    const void* symbolTable = dynamicAddress(mapping, base, symbols, sizeof(ElfW(Sym)));
    const void* stringTable = dynamicAddress(mapping, base, strings, 1);
    const void* versionTable = versions ? dynamicAddress(mapping, base, versions, 2) : nullptr;
    if (!header || !symbolTable || !stringTable || (versions && !versionTable)) return;
    const std::uint32_t bucketCount = header[0], symbolOffset = header[1], bloomSize = header[2];
    // Symbol 0 is the null symbol, never hashed, so a bucket of 0 is empty.
    if (bucketCount == 0 || symbolOffset == 0) return;

    // Past the header and the Bloom filter's words, of the class's address size.
    const auto* buckets =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uintptr_t*>(header + 4) + bloomSize);
    if (!mapping.contains(reinterpret_cast<std::uintptr_t>(buckets), (std::size_t(bucketCount) + 1) * 4)) return;

    base_ = base;
    symbols_ = symbolTable;
    strings_ = static_cast<const char*>(stringTable);
    versions_ = static_cast<const std::uint16_t*>(versionTable);
    bucketCount_ = bucketCount;
    symbolOffset_ = symbolOffset;
    buckets_ = buckets;
    chain_ = buckets + bucketCount;
}

void* LibraryExports::find(const char* name, std::uint32_t hash, Answer* answeredBy) const {
    if (buckets_) {
        if (void* address = searchHashTable(name, hash)) {
            if (answeredBy) *answeredBy = Answer::HashTable;
            return address;
        }
    }
    if (answeredBy) *answeredBy = Answer::Loader;
    return libraryProcAddress(library_, name);
}

// The name's address where the hash table settles it, else null. No Bloom
// filter: it only speeds up misses, and nearly every name asked is there.
void* LibraryExports::searchHashTable(const char* name, std::uint32_t hash) const {
    std::uint32_t index = buckets_[hash % bucketCount_];
    if (index < symbolOffset_) return nullptr;  // an empty bucket (0; the table starts past it)
    const auto* symbols = static_cast<const ElfW(Sym)*>(symbols_);
    for (;; ++index) {
        const std::uint32_t chained = chain_[index - symbolOffset_];
        const ElfW(Sym)& symbol = symbols[index];
        if (((chained ^ hash) >> 1) == 0 && std::strcmp(name, strings_ + symbol.st_name) == 0) {
            // dlsym takes the first definition of the name it meets in this
            // object; only a plain one is certainly that, at its plain address.
            // (The ELF64_ST_ macros read both classes alike.)
            const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
            const bool plain = symbol.st_info == ELF64_ST_INFO(STB_GLOBAL, STT_FUNC) &&
                               symbol.st_shndx != SHN_UNDEF && symbol.st_value != 0 &&
                               (visibility == STV_DEFAULT || visibility == STV_PROTECTED) &&
                               (!versions_ || versions_[index] == VER_NDX_GLOBAL);
            return plain ? reinterpret_cast<void*>(base_ + symbol.st_value) : nullptr;
        }
        if (chained & 1) return nullptr;
    }
}

void* contextProcAddress(const char* name) {
    if (glXGetCurrentContext()) {
        return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    }
    if (eglCurrentContext()) {
        auto fn = eglFunction(eglGetProcAddressCache, "eglGetProcAddress");
        return fn ? fn(name) : nullptr;
    }
    return nullptr;
}

CurrentContext currentContextAndBinding() {
    if (GLXContext glx = glXGetCurrentContext()) return {glx, Binding::GLX};
    if (const void* egl = eglCurrentContext()) return {egl, Binding::EGL};
    return {nullptr, Binding::NoContext};
}

ContextHandle currentContext() { return currentContextAndBinding().context; }

bool isCurrentContext(ContextHandle context, Binding binding) {
    switch (binding) {
    case Binding::EGL:
        if (eglCurrentContext() == context) return true;
        return glXGetCurrentContext() == context;
    case Binding::GLX:
        if (GLXContext glx = glXGetCurrentContext()) return glx == context;
        return eglCurrentContext() == context;
    case Binding::NoContext:
        break;
    }
    return currentContext() == context;
}

}  // namespace qvGL::platform
