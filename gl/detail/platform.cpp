// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/platform.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qvGL::platform {
namespace {

bool loadedUnderAnyName(const char* const* names);

// A window-system (or GL) library reached only where the process has loaded
// it, in any scope: a RTLD_LOCAL load (as toolkits do) counts, and nothing is
// ever loaded here. The handle found is the library's own reference, so that
// an address taken from it stays valid; it is given back at unload.
class LoadedLibrary {
public:
    constexpr explicit LoadedLibrary(const char* const* sonames) : sonames_(sonames) {}

    void* handle() {
        if (void* held = handle_.load(std::memory_order_acquire)) return held;
        if (!loadedUnderAnyName(sonames_)) return nullptr;
        for (const char* const* soname = sonames_; *soname; ++soname) {
            if (void* opened = dlopen(*soname, RTLD_LAZY | RTLD_NOLOAD)) return hold(opened);
        }
        return nullptr;
    }

    // The handle of whichever object defines `address`, found in the global scope.
    void holdObjectOf(void* address) {
        Dl_info info{};
        if (handle_.load(std::memory_order_acquire) || !dladdr(address, &info) || !info.dli_fname) return;
        if (void* opened = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD)) hold(opened);
    }

    void release() {
        if (void* held = handle_.exchange(nullptr, std::memory_order_acq_rel)) dlclose(held);
    }

private:
    void* hold(void* opened) {
        void* expected = nullptr;
        if (handle_.compare_exchange_strong(expected, opened, std::memory_order_acq_rel)) return opened;
        dlclose(opened);  // another thread holds it already
        return expected;
    }

    const char* const* sonames_;
    std::atomic<void*> handle_{nullptr};
};

constexpr const char* kSystemGLNames[] = {"libOpenGL.so.0", "libGL.so.1", nullptr};
constexpr const char* kGLXNames[] = {"libGLX.so.0", "libGL.so.1", nullptr};
constexpr const char* kEGLNames[] = {"libEGL.so.1", nullptr};
LoadedLibrary systemGL(kSystemGLNames);
LoadedLibrary glxLibrary(kGLXNames);
LoadedLibrary eglLibrary(kEGLNames);

// One window-system function: from its library where the process has it,
// else from the global scope. Only a found address is kept, and a miss is
// looked at again only once more objects are loaded. Threads may look at once;
// they find the same address, so relaxed order suffices.
template <class Fn>
class WindowSystemFunction {
public:
    constexpr WindowSystemFunction(LoadedLibrary& library, const char* name) : library_(library), name_(name) {}

    Fn get() {
        if (Fn fn = fn_.load(std::memory_order_relaxed)) return fn;
        // A miss is looked at again only once the loader has mapped more objects.
        const unsigned long long adds = loadGeneration().adds;
        if (lookedAt_.load(std::memory_order_relaxed) == adds) return nullptr;
        void* address = nullptr;
        if (void* handle = library_.handle()) {
            address = dlsym(handle, name_);
        } else if ((address = dlsym(RTLD_DEFAULT, name_))) {
            library_.holdObjectOf(address);
        }
        Fn fn = reinterpret_cast<Fn>(address);
        // Only a miss is remembered, so a thread looking at once still looks.
        if (fn) {
            fn_.store(fn, std::memory_order_relaxed);
        } else {
            lookedAt_.store(adds, std::memory_order_relaxed);
        }
        return fn;
    }

    void forget() {
        fn_.store(nullptr, std::memory_order_relaxed);
        lookedAt_.store(0, std::memory_order_relaxed);
    }

private:
    LoadedLibrary& library_;
    const char* name_;
    std::atomic<Fn> fn_{nullptr};
    std::atomic<unsigned long long> lookedAt_{0};
};

using GetCurrentContextFn = void* (*)();
using GlxGetProcAddressFn = void* (*)(const unsigned char*);
using EglGetProcAddressFn = void* (*)(const char*);

WindowSystemFunction<GetCurrentContextFn> glxGetCurrentContext(glxLibrary, "glXGetCurrentContext");
WindowSystemFunction<GlxGetProcAddressFn> glxGetProcAddress(glxLibrary, "glXGetProcAddressARB");
WindowSystemFunction<GetCurrentContextFn> eglGetCurrentContext(eglLibrary, "eglGetCurrentContext");
WindowSystemFunction<EglGetProcAddressFn> eglGetProcAddress(eglLibrary, "eglGetProcAddress");

void* glxCurrentContext() {
    auto fn = glxGetCurrentContext.get();
    return fn ? fn() : nullptr;
}

void* eglCurrentContext() {
    auto fn = eglGetCurrentContext.get();
    return fn ? fn() : nullptr;
}

// What is the library's own goes back when it is unloaded (a plugin loaded
// and unloaded again and again must not pin the GL libraries).
__attribute__((destructor)) void releaseLibraries() {
    glxGetCurrentContext.forget();
    glxGetProcAddress.forget();
    eglGetCurrentContext.forget();
    eglGetProcAddress.forget();
    glxLibrary.release();
    eglLibrary.release();
    systemGL.release();
}

}  // namespace

LibraryHandle loadSystemGL() { return systemGL.handle(); }

void* libraryProcAddress(LibraryHandle library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

namespace {

// What the loader has mapped of one object, to tell an address in it.
struct Mapping {
    std::uintptr_t begin[8] = {};
    std::uintptr_t end[8] = {};
    int segments = 0;

    explicit Mapping(const dl_phdr_info& info) {
        for (int i = 0; i < info.dlpi_phnum; ++i) {
            const ElfW(Phdr)& segment = info.dlpi_phdr[i];
            if (segment.p_type != PT_LOAD || segments == 8) continue;
            begin[segments] = info.dlpi_addr + segment.p_vaddr;
            end[segments] = info.dlpi_addr + segment.p_vaddr + segment.p_memsz;
            ++segments;
        }
    }

    bool contains(std::uintptr_t address, std::size_t size) const {
        for (int i = 0; i < segments; ++i) {
            if (address >= begin[i] && address <= end[i] && size <= end[i] - address) return true;
        }
        return false;
    }
};

const ElfW(Dyn)* dynamicSection(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        if (info.dlpi_phdr[i].p_type == PT_DYNAMIC) {
            return reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
        }
    }
    return nullptr;
}

bool asksForAudit(const ElfW(Dyn)* dynamic) {
    for (; dynamic && dynamic->d_tag != DT_NULL; ++dynamic) {
        if (dynamic->d_tag == DT_AUDIT || dynamic->d_tag == DT_DEPAUDIT) return true;
    }
    return false;
}

// An audit library may rebind what dlsym answers: LD_AUDIT, or the program's
// own dynamic section (the only one the loader takes audit libraries from).
bool lookupsAudited(const ElfW(Dyn)* programDynamic) {
    const char* audit = std::getenv("LD_AUDIT");
    return (audit && *audit) || asksForAudit(programDynamic);
}

// A dynamic-section address, which the loader may have relocated in place
// (glibc on x86-64 does) or not: whichever reading lies inside the object.
const void* dynamicAddress(const Mapping& mapping, std::uintptr_t base, std::uintptr_t value, std::size_t size) {
    if (mapping.contains(value, size)) return reinterpret_cast<const void*>(value);
    if (mapping.contains(base + value, size)) return reinterpret_cast<const void*>(base + value);
    return nullptr;
}

// The object's DT_SONAME; "" where it has none, null where the name does
// not lie inside the object (then it could be anything).
const char* sonameOf(const dl_phdr_info& info) {
    std::uintptr_t strings = 0, soname = 0;
    bool hasSoname = false;
    for (const ElfW(Dyn)* dynamic = dynamicSection(info); dynamic && dynamic->d_tag != DT_NULL; ++dynamic) {
        if (dynamic->d_tag == DT_STRTAB) strings = dynamic->d_un.d_ptr;
        if (dynamic->d_tag == DT_SONAME) {
            soname = dynamic->d_un.d_val;
            hasSoname = true;
        }
    }
    if (!hasSoname) return "";
    const Mapping mapping(info);
    const auto* table = strings ? static_cast<const char*>(dynamicAddress(mapping, info.dlpi_addr, strings, 1)) : nullptr;
    if (!table || !mapping.contains(reinterpret_cast<std::uintptr_t>(table) + soname, 1)) return nullptr;
    return table + soname;
}

// Whether a loaded object goes by one of the names, as dlopen(name,
// RTLD_NOLOAD) finds it: by its file's name or its DT_SONAME. One pass over
// the loaded objects costs a fraction of one dlopen that finds nothing.
bool loadedUnderAnyName(const char* const* names) {
    auto matches = [names](const char* name) {
        for (const char* const* candidate = names; *candidate; ++candidate) {
            if (std::strcmp(name, *candidate) == 0) return true;
        }
        return false;
    };
    auto visit = [](dl_phdr_info* info, std::size_t, void* data) -> int {
        const auto& match = *static_cast<decltype(matches)*>(data);
        const char* path = info->dlpi_name;
        const char* slash = path ? std::strrchr(path, '/') : nullptr;
        if (path && match(slash ? slash + 1 : path)) return 1;
        const char* soname = sonameOf(*info);
        return !soname || match(soname) ? 1 : 0;  // an unreadable name: let dlopen look
    };
    return dl_iterate_phdr(visit, &matches) != 0;
}

// The object's GNU hash table; invalid when it has none or it does not lie
// inside the object.
ExportTable readExportTable(const dl_phdr_info& info) {
    ExportTable table;
    const ElfW(Dyn)* dynamic = dynamicSection(info);
    if (!dynamic) return table;
    const Mapping mapping(info);
    std::uintptr_t hashTable = 0, symbols = 0, strings = 0, versions = 0, symbolSize = 0;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_GNU_HASH: hashTable = entry->d_un.d_ptr; break;
        case DT_SYMTAB: symbols = entry->d_un.d_ptr; break;
        case DT_STRTAB: strings = entry->d_un.d_ptr; break;
        case DT_VERSYM: versions = entry->d_un.d_ptr; break;
        case DT_SYMENT: symbolSize = entry->d_un.d_val; break;
        default: break;
        }
    }
    if (!hashTable || !symbols || !strings || symbolSize != sizeof(ElfW(Sym))) return table;
    const std::uintptr_t base = info.dlpi_addr;
    const auto* header = static_cast<const std::uint32_t*>(dynamicAddress(mapping, base, hashTable, 16));
    const void* symbolTable = dynamicAddress(mapping, base, symbols, sizeof(ElfW(Sym)));
    const void* stringTable = dynamicAddress(mapping, base, strings, 1);
    const void* versionTable = versions ? dynamicAddress(mapping, base, versions, 2) : nullptr;
    if (!header || !symbolTable || !stringTable || (versions && !versionTable)) return table;
    const std::uint32_t bucketCount = header[0], symbolOffset = header[1], bloomSize = header[2];
    // Symbol 0 is the null symbol, never hashed, so a bucket of 0 is empty.
    // The loader masks the Bloom index, so the filter's size is a power of two.
    if (bucketCount == 0 || symbolOffset == 0 || bloomSize == 0 || (bloomSize & (bloomSize - 1)) != 0) return table;

    // Past the header and the Bloom filter's words, of the class's address size.
    const auto* bloom = reinterpret_cast<const std::uintptr_t*>(header + 4);
    const auto* buckets = reinterpret_cast<const std::uint32_t*>(bloom + bloomSize);
    if (!mapping.contains(reinterpret_cast<std::uintptr_t>(buckets), (std::size_t(bucketCount) + 1) * 4)) return table;

    table.base = base;
    table.symbols = symbolTable;
    table.strings = static_cast<const char*>(stringTable);
    table.versions = static_cast<const std::uint16_t*>(versionTable);
    table.bloom = bloom;
    table.bloomMask = bloomSize - 1;
    table.bloomShift = header[3];
    table.bucketCount = bucketCount;
    table.symbolOffset = symbolOffset;
    table.buckets = buckets;
    table.chain = buckets + bucketCount;
    return table;
}

}  // namespace

bool ExportTable::mayDefine(std::uint32_t hash) const {
    constexpr unsigned kBits = sizeof(std::uintptr_t) * 8;
    const std::uintptr_t word = bloom[(hash / kBits) & bloomMask];
    const std::uintptr_t bits =
        (std::uintptr_t(1) << (hash % kBits)) | (std::uintptr_t(1) << ((hash >> bloomShift) % kBits));
    return (word & bits) == bits;
}

std::uint32_t ExportTable::symbolEnd() const {
    // The hashed symbols are sorted by bucket, so the last bucket in use
    // holds the last chain.
    std::uint32_t bucket = bucketCount;
    while (bucket > 0 && buckets[bucket - 1] < symbolOffset) --bucket;
    if (bucket == 0) return symbolOffset;  // no hashed symbol at all
    std::uint32_t last = buckets[bucket - 1];
    while (!(chain[last - symbolOffset] & 1)) ++last;
    return last + 1;
}

bool ExportTable::mayDefinePrefix(const char* prefix, std::uint32_t limit) const {
    const std::size_t length = std::strlen(prefix);
    if (length == 0) return true;
    const std::uint32_t end = symbolEnd();
    if (end - symbolOffset > limit) return true;
    const auto* symbolList = static_cast<const ElfW(Sym)*>(symbols);
    for (std::uint32_t index = symbolOffset; index < end; ++index) {
        const ElfW(Sym)& symbol = symbolList[index];
        const char* name = strings + symbol.st_name;
        // The first character settles nearly every name without a call.
        if (name[0] == prefix[0] && symbol.st_shndx != SHN_UNDEF && std::strncmp(name, prefix, length) == 0) {
            return true;
        }
    }
    return false;
}

inline ExportTable::Entry ExportTable::entryAt(std::uint32_t index, void** address) const {
    const ElfW(Sym)& symbol = static_cast<const ElfW(Sym)*>(symbols)[index];
    // dlsym takes the first definition of the name it meets in this object;
    // only a plain one is certainly that, at its plain address. (The ELF64_ST_
    // macros read both classes alike.)
    const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
    const bool plain = symbol.st_info == ELF64_ST_INFO(STB_GLOBAL, STT_FUNC) && symbol.st_value != 0 &&
                       (visibility == STV_DEFAULT || visibility == STV_PROTECTED) &&
                       (!versions || versions[index] == VER_NDX_GLOBAL);
    if (!plain) return Entry::Unusual;
    *address = reinterpret_cast<void*>(base + symbol.st_value);
    return Entry::Plain;
}

inline ExportTable::Entry ExportTable::search(const char* name, std::uint32_t hash, void** address) const {
    std::uint32_t index = buckets[hash % bucketCount];
    if (index < symbolOffset) return Entry::Absent;  // an empty bucket (0; the table starts past it)
    const auto* symbolList = static_cast<const ElfW(Sym)*>(symbols);
    for (;; ++index) {
        const std::uint32_t chained = chain[index - symbolOffset];
        const ElfW(Sym)& symbol = symbolList[index];
        // An undefined entry is a reference to another object's definition.
        if (((chained ^ hash) >> 1) == 0 && symbol.st_shndx != SHN_UNDEF &&
            std::strcmp(name, strings + symbol.st_name) == 0) {
            return entryAt(index, address);
        }
        if (chained & 1) return Entry::Absent;
    }
}

namespace {

struct FoundObject {
    const ElfW(Dyn)* dynamic = nullptr;  // what to look for
    bool audited = false;
    bool first = true;
    ExportTable table;
};

// Called for each loaded object, the program first; stops at the object.
int findObject(dl_phdr_info* info, std::size_t, void* data) {
    auto* found = static_cast<FoundObject*>(data);
    const ElfW(Dyn)* dynamic = dynamicSection(*info);
    if (found->first && lookupsAudited(dynamic)) found->audited = true;
    found->first = false;
    if (dynamic != found->dynamic) return 0;
    found->table = readExportTable(*info);
    return 1;
}

}  // namespace

LibraryExports::LibraryExports(LibraryHandle library) : library_(library) {
    link_map* map = nullptr;
    if (!library || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return;
    FoundObject found;
    found.dynamic = map->l_ld;
    dl_iterate_phdr(&findObject, &found);
    if (!found.audited) table_ = found.table;
}

void* LibraryExports::find(const char* name, std::uint32_t hash, Answer* answeredBy) const {
    void* address = nullptr;
    if (table_.valid() && table_.search(name, hash, &address) == ExportTable::Entry::Plain) {
        if (answeredBy) *answeredBy = Answer::HashTable;
        return address;
    }
    if (answeredBy) *answeredBy = Answer::Loader;
    return libraryProcAddress(library_, name);
}

namespace {

struct LoadedObjects {
    std::vector<ProcessExports::LoadedObject>* objects;
    std::uintptr_t dlsymAddress;
    std::uintptr_t ownAddress;  // something of this library's
    bool complete = true;      // every object has a GNU hash table
    bool audited = false;
    bool ownDlsym = false;     // dlsym is the C library's
    bool first = true;
};

bool isCLibrary(const char* path) {
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* file = slash ? slash + 1 : path;
    // libdl.so.2 held dlsym before the C library took it in.
    return file && (std::strcmp(file, "libc.so.6") == 0 || std::strcmp(file, "libdl.so.2") == 0);
}

bool containsAddress(const dl_phdr_info& info, std::uintptr_t address) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info.dlpi_phdr[i];
        const std::uintptr_t begin = info.dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && address >= begin && address - begin < segment.p_memsz) return true;
    }
    return false;
}

bool hasGnuHashTable(const ElfW(Dyn)* dynamic) {
    for (; dynamic->d_tag != DT_NULL; ++dynamic) {
        if (dynamic->d_tag == DT_GNU_HASH) return true;
    }
    return false;
}

// Only what says whether the tables may answer at all: each table is read
// when a name first reaches its object.
int collectObject(dl_phdr_info* info, std::size_t, void* data) {
    auto* loaded = static_cast<LoadedObjects*>(data);
    const ElfW(Dyn)* dynamic = dynamicSection(*info);
    if (loaded->first && lookupsAudited(dynamic)) loaded->audited = true;
    loaded->first = false;
    if (containsAddress(*info, loaded->dlsymAddress)) loaded->ownDlsym = isCLibrary(info->dlpi_name);
    // An object without a dynamic section (the vDSO may lack one) defines nothing.
    if (!dynamic) return 0;
    if (!hasGnuHashTable(dynamic)) loaded->complete = false;
    // Built as libqvGL.so, this code exports no C name but its qv_ entry
    // points and the deep stack's pair (the library's export check holds it
    // to that), so it defines no GL function to pass over. Linked into
    // something else, that object is searched like any other.
    if (containsAddress(*info, loaded->ownAddress)) {
        const char* soname = sonameOf(*info);
        if (soname && std::strcmp(soname, QVGL_SONAME) == 0) return 0;
    }
    ProcessExports::LoadedObject object;
    object.base = info->dlpi_addr;
    object.segments = info->dlpi_phdr;
    object.segmentCount = info->dlpi_phnum;
    loaded->objects->push_back(object);
    return 0;
}

}  // namespace

void* directCallAddress(const char* name) { return dlsym(RTLD_DEFAULT, name); }

LoadGeneration loadGeneration() {
    LoadGeneration generation;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            *static_cast<LoadGeneration*>(data) = {info->dlpi_adds, info->dlpi_subs};
            return 1;
        },
        &generation);
    return generation;
}

ProcessExports::ProcessExports(const char* prefix) : prefix_(prefix), prefixLength_(std::strlen(prefix)) {
    LoadedObjects loaded{&objects_, reinterpret_cast<std::uintptr_t>(&dlsym),
                         reinterpret_cast<std::uintptr_t>(&directCallAddress)};
    objects_.reserve(64);
    dl_iterate_phdr(&collectObject, &loaded);
    globalScope_ = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    searches_ = loaded.complete && !loaded.audited && loaded.ownDlsym && globalScope_;
    if (!searches_) objects_.clear();
}

ProcessExports::~ProcessExports() {
    if (globalScope_) dlclose(globalScope_);
}

// Read in place when a name first reaches the object (the object stays
// loaded meanwhile, as the caller's own use of it requires); invalid where the
// table does not lie inside the object, and then dlsym answers what reaches it.
const ExportTable& ProcessExports::table(std::size_t object) const {
    const LoadedObject& loaded = objects_[object];
    if (!loaded.read) {
        dl_phdr_info info{};
        info.dlpi_addr = loaded.base;
        info.dlpi_phdr = static_cast<const ElfW(Phdr)*>(loaded.segments);
        info.dlpi_phnum = static_cast<ElfW(Half)>(loaded.segmentCount);
        loaded.table = readExportTable(info);
        loaded.read = true;
    }
    return loaded.table;
}

// The first object in load order that defines a name is dlsym's answer when
// it is in the global scope: every object loaded ahead of it was checked, and
// what is loaded later comes after it there. Whether it is (and not only in
// a RTLD_LOCAL group, reached after the whole global scope) is asked once.
bool ProcessExports::inGlobalScope(std::size_t object, const char* name, void* address) const {
    Scope& scope = objects_[object].scope;
    if (scope == Scope::Unknown) scope = dlsym(globalScope_, name) == address ? Scope::Global : Scope::Other;
    return scope == Scope::Global;
}

// Whether the object may define a name with the prefix, settled the first
// time a name reaches it: reading a few thousand names once is cheaper than a
// Bloom test for each name asked; larger objects keep the Bloom tests.
bool ProcessExports::definesPrefixed(std::size_t object) const {
    constexpr std::uint32_t kNamesReadAtMost = 256;
    Prefixed& prefixed = objects_[object].prefixed;
    if (prefixed == Prefixed::Unknown) {
        prefixed = table(object).mayDefinePrefix(prefix_, kNamesReadAtMost) ? Prefixed::Yes : Prefixed::No;
    }
    return prefixed == Prefixed::Yes;
}

void* ProcessExports::find(const char* name, std::uint32_t hash, Answer* answeredBy) const {
    if (searched(name)) {
        if (answeredBy) *answeredBy = Answer::HashTable;
        const std::size_t count = objects_.size();
        std::size_t i = 0;
        void* address = nullptr;
        ExportTable::Entry entry = ExportTable::Entry::Absent;
        for (; i < count; ++i) {
            const ExportTable& objectTable = table(i);
            if (!objectTable.valid()) break;  // it could define anything
            if (!definesPrefixed(i) || !objectTable.mayDefine(hash)) continue;
            entry = objectTable.search(name, hash, &address);
            if (entry != ExportTable::Entry::Absent) break;
        }
        if (i == count) return nullptr;  // no loaded object defines it
        if (entry == ExportTable::Entry::Plain && inGlobalScope(i, name, address)) return address;
    }
    if (answeredBy) *answeredBy = Answer::Loader;
    return directCallAddress(name);
}

namespace {

// What one name's search came to: the first object that defines it and how.
struct FirstDefinition {
    static constexpr std::uint32_t kNone = ~0u;       // no object reached defines it
    static constexpr std::uint32_t kUnreadable = kNone - 1;  // not searched, or an object that could define anything was reached
    std::uint32_t object = kNone;
    ExportTable::Entry entry = ExportTable::Entry::Absent;
};

// Reading an object whole costs about half as many instructions per symbol
// as asking it one name through its Bloom filter (measured under callgrind on
// glvnd's, the C++ and the C libraries); a name found costs about the same
// either way (its hash chain walked, or its index positions probed).
constexpr std::size_t kSymbolCost = 1;
constexpr std::size_t kBloomCost = 2;
constexpr std::size_t kBloomSample = 32;

// The positions in `hashes` from begin to end that the table's Bloom filter
// lets pass, in order; no branch on the outcome, as most names pass over most
// objects.
std::size_t bloomPasses(const ExportTable& table, const std::uint32_t* hashes, std::size_t begin, std::size_t end,
                        std::uint32_t* passes) {
    constexpr unsigned kBits = sizeof(std::uintptr_t) * 8;
    const std::uintptr_t* bloom = table.bloom;
    const std::uint32_t mask = table.bloomMask, shift = table.bloomShift;
    std::size_t passed = 0;
    for (std::size_t k = begin; k < end; ++k) {
        const std::uint32_t hash = hashes[k];
        const std::uintptr_t word = bloom[(hash / kBits) & mask];
        passes[passed] = static_cast<std::uint32_t>(k);
        passed += (word >> (hash % kBits)) & (word >> ((hash >> shift) % kBits)) & 1;
    }
    return passed;
}

// The positions in `hashes` worth searching the table for. Where nearly
// every one of a first few passes the Bloom filter (the object is a GL
// library), the filter would rule out too few to pay for itself: every
// position is searched straight away.
std::size_t namesToSearch(const ExportTable& table, const std::uint32_t* hashes, std::size_t count,
                          std::uint32_t* passes) {
    const std::size_t sampled = count < kBloomSample ? count : kBloomSample;
    const std::size_t passed = bloomPasses(table, hashes, 0, sampled, passes);
    if (passed * 8 < sampled * 7) return passed + bloomPasses(table, hashes, sampled, count, passes + passed);
    for (std::size_t k = 0; k < count; ++k) passes[k] = static_cast<std::uint32_t>(k);
    return count;
}

// The hashed symbols (counted from the table's first) whose hash has a
// position in use in the names' index, in order.
std::size_t indexedSymbols(const ExportTable& table, std::uint32_t end, const NameSet& set, std::uint32_t* symbols) {
    const std::uint32_t* chain = table.chain;
    const std::uint16_t* index = set.index;
    const unsigned bits = set.indexBits;
    const std::uint32_t count = end - table.symbolOffset;
    std::size_t found = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        symbols[found] = k;
        found += index[hashIndexPosition(chain[k], bits)] != 0;
    }
    return found;
}

// Room for what bloomPasses() or indexedSymbols() find, grown as needed and never cleared.
class Positions {
public:
    std::uint32_t* atLeast(std::size_t size) {
        if (size > size_) {
            data_.reset(new std::uint32_t[size]);
            size_ = size;
        }
        return data_.get();
    }

private:
    std::unique_ptr<std::uint32_t[]> data_;
    std::size_t size_ = 0;
};

}  // namespace

bool ProcessExports::searched(const char* name) const {
    if (!searches_) return false;
    for (std::size_t i = 0; i < prefixLength_; ++i) {
        if (name[i] != prefix_[i]) return false;
    }
    return true;
}

void ProcessExports::findEach(const NameSet& set, void** addresses, Answer* answeredBy) const {
    const auto count = static_cast<std::size_t>(set.count);
    std::unique_ptr<FirstDefinition[]> found(new FirstDefinition[count]);
    // The names no object read so far defines, and their hashes beside them.
    std::unique_ptr<std::uint32_t[]> open(new std::uint32_t[count]), openHashes(new std::uint32_t[count]);
    std::size_t openCount = 0;
    for (std::size_t n = 0; n < count; ++n) addresses[n] = nullptr;
    if (searches_) {
        // Every name is searched: the prefix only lets find() pass over objects.
        for (std::size_t n = 0; n < count; ++n) {
            open[n] = static_cast<std::uint32_t>(n);
            openHashes[n] = set.hashes[n];
        }
        openCount = count;
    } else {
        for (std::size_t n = 0; n < count; ++n) found[n].object = FirstDefinition::kUnreadable;  // dlsym's alone
    }
    Positions positions;
    const std::uint32_t indexMask = (1u << set.indexBits) - 1;
    for (std::size_t object = 0; object < objects_.size() && openCount > 0; ++object) {
        const ExportTable& t = table(object);
        if (!t.valid()) {
            for (std::size_t k = 0; k < openCount; ++k) found[open[k]].object = FirstDefinition::kUnreadable;
            break;
        }
        std::size_t settled = 0;
        const std::uint32_t end = t.symbolEnd();
        const std::uint32_t symbolCount = end - t.symbolOffset;
        if (symbolCount * kSymbolCost < openCount * kBloomCost) {
            // Each symbol's hash against the names' index; the first
            // definition of a name in the object is dlsym's, as search() takes it.
            std::uint32_t* passes = positions.atLeast(symbolCount);
            const std::size_t candidates = indexedSymbols(t, end, set, passes);
            const auto* symbolList = static_cast<const ElfW(Sym)*>(t.symbols);
            for (std::size_t c = 0; c < candidates; ++c) {
                const std::uint32_t index = t.symbolOffset + passes[c];
                const std::uint32_t chained = t.chain[passes[c]];
                for (std::uint32_t position = hashIndexPosition(chained, set.indexBits); set.index[position];
                     position = (position + 1) & indexMask) {
                    const std::uint32_t n = set.index[position] - 1u;
                    if (((set.hashes[n] ^ chained) >> 1) != 0 || found[n].object != FirstDefinition::kNone) continue;
                    const ElfW(Sym)& symbol = symbolList[index];
                    if (symbol.st_shndx == SHN_UNDEF || std::strcmp(set.name(n), t.strings + symbol.st_name) != 0) continue;
                    found[n] = {static_cast<std::uint32_t>(object), t.entryAt(index, &addresses[n])};
                    ++settled;
                }
            }
        } else {
            std::uint32_t* passes = positions.atLeast(openCount);
            const std::size_t passed = namesToSearch(t, openHashes.get(), openCount, passes);
            for (std::size_t p = 0; p < passed; ++p) {
                const std::uint32_t n = open[passes[p]];
                const ExportTable::Entry entry = t.search(set.name(n), set.hashes[n], &addresses[n]);
                if (entry == ExportTable::Entry::Absent) continue;
                found[n] = {static_cast<std::uint32_t>(object), entry};
                ++settled;
            }
        }
        if (settled == 0) continue;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < openCount; ++k) {
            if (found[open[k]].object != FirstDefinition::kNone) continue;
            open[kept] = open[k];
            openHashes[kept++] = openHashes[k];
        }
        openCount = kept;
    }
    // In the names' order, as find() would ask them: a name its object's
    // table settled plainly is the table's answer once the object is in the
    // global scope; dlsym answers every other name.
    for (std::size_t n = 0; n < count; ++n) {
        const FirstDefinition& first = found[n];
        if (first.object == FirstDefinition::kNone) {
            answeredBy[n] = Answer::HashTable;  // no loaded object defines it
            continue;
        }
        if (first.object != FirstDefinition::kUnreadable && first.entry == ExportTable::Entry::Plain &&
            inGlobalScope(first.object, set.name(n), addresses[n])) {
            answeredBy[n] = Answer::HashTable;
            continue;
        }
        answeredBy[n] = Answer::Loader;
        addresses[n] = directCallAddress(set.name(n));
    }
}

void* contextProcAddress(const char* name) {
    if (glxCurrentContext()) {
        auto fn = glxGetProcAddress.get();
        return fn ? fn(reinterpret_cast<const unsigned char*>(name)) : nullptr;
    }
    if (eglCurrentContext()) {
        auto fn = eglGetProcAddress.get();
        return fn ? fn(name) : nullptr;
    }
    return nullptr;
}

ContextProcAddresses::ContextProcAddresses() {
    if (glxCurrentContext()) {
        glx_ = glxGetProcAddress.get();
    } else if (eglCurrentContext()) {
        egl_ = eglGetProcAddress.get();
    }
}

void* ContextProcAddresses::find(const char* name) const {
    if (glx_) return glx_(reinterpret_cast<const unsigned char*>(name));
    return egl_ ? egl_(name) : nullptr;
}

CurrentContext currentContextAndBinding() {
    if (const void* glx = glxCurrentContext()) return {glx, Binding::GLX};
    if (const void* egl = eglCurrentContext()) return {egl, Binding::EGL};
    return {nullptr, Binding::NoContext};
}

ContextHandle currentContext() { return currentContextAndBinding().context; }

bool isCurrentContext(ContextHandle context, Binding binding) {
    switch (binding) {
    case Binding::EGL:
        if (eglCurrentContext() == context) return true;
        return glxCurrentContext() == context;
    case Binding::GLX:
        if (const void* glx = glxCurrentContext()) return glx == context;
        return eglCurrentContext() == context;
    case Binding::NoContext:
        break;
    }
    return currentContext() == context;
}

}  // namespace qvGL::platform
