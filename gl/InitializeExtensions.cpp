// SPDX-License-Identifier: MIT
#include <qvGL/gl/InitializeExtensions.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <memory>

#include <qvGL/gl/detail/ResolveEntryPoint.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/detail/platform.h>

namespace qvGL {
namespace {

using FSInfoFn = void (*)(unsigned int);

// Threads with their own contexts may initialise and call at once: each item
// is atomic; the flag is released after the slots are stored.
std::atomic<bool> initialized{false};
std::atomic<bool> fsInfoReported{false};

void unresolvedFSInfo(unsigned int) {
    if (fsInfoReported.exchange(true, std::memory_order_relaxed)) return;
    std::fprintf(stderr, "qvGL: glFSInfo called with no function behind it: %s; it does nothing\n",
                 isInitialized() ? "the system GL library does not export glFSInfo"
                                 : "qvGL::initializeExtensions() has not run yet");
}

std::atomic<FSInfoFn> fsInfo{&unresolvedFSInfo};

// The first lookup: what a direct call of the name would reach, so that a
// preloaded tracer or wrapper sees the slot functions' calls too. An answer
// that the loaded objects' own tables gave holds while the loader maps and
// unmaps nothing, so a later initialisation takes it again without the
// search; every other name is asked of dlsym each time.
class DirectCalls {
public:
    DirectCalls() : generation_(platform::loadGeneration()) {
        {
            const std::lock_guard<std::mutex> lock(rememberedLock);
            reuse_ = remembered == generation_;
        }
        if (!reuse_) findAll();
    }
    ~DirectCalls() {
        if (reuse_) return;
        const std::lock_guard<std::mutex> lock(rememberedLock);
        remembered = generation_;
    }

    void select(int index) { index_ = index; }

    void* contextProcAddress(const char* name) const { return windowSystem_.find(name); }

    // For the slot select() named.
    void* find(const char* name, std::uint32_t) const {
        if (!reuse_) return first_[index_];
        if (settled[index_].load(std::memory_order_relaxed)) return answers[index_].load(std::memory_order_relaxed);
        return platform::directCallAddress(name);
    }

private:
    // Every slot's answer at once: the loaded objects are read object by
    // object, each at most once, rather than each asked 1491 times.
    void findAll() {
        using Answer = platform::ProcessExports::Answer;
        static_assert(detail::kSlotCount < 65535, "the hash index holds 1 + a slot's index in 16 bits");
        const platform::NameSet names{detail::slotNameText,        detail::slotNameOffsets.at,
                                      detail::slotHashes,          detail::slotHashIndex,
                                      detail::kSlotHashIndexBits, detail::kSlotCount};
        first_.reset(new void*[detail::kSlotCount]);  // findEach() fills every one
        const std::unique_ptr<Answer[]> answeredBy(new Answer[detail::kSlotCount]);
        platform::ProcessExports("gl").findEach(names, first_.get(), answeredBy.get());
        for (int i = 0; i < detail::kSlotCount; ++i) {
            answers[i].store(first_[i], std::memory_order_relaxed);
            settled[i].store(answeredBy[i] == Answer::HashTable, std::memory_order_relaxed);
        }
    }

    // Threads initialising at once in one generation store the same answers.
    static inline std::mutex rememberedLock;
    static inline platform::LoadGeneration remembered{0, ~0ull};
    static inline std::atomic<void*> answers[detail::kSlotCount] = {};
    static inline std::atomic<bool> settled[detail::kSlotCount] = {};

    platform::LoadGeneration generation_;
    bool reuse_ = false;
    int index_ = 0;
    std::unique_ptr<void*[]> first_;  // this initialisation's own answers, when it searched
    platform::ContextProcAddresses windowSystem_;
};

}  // namespace

void initializeExtensions() {
    using namespace detail;
    DirectCalls direct;
    // One call per name in table order; the fallback stands in for null.
    for (int index = 0; index < kSlotCount; ++index) {
        void* address = nullptr;
        LookupSource source = LookupSource::NotFound;
        direct.select(index);
        if (!resolveEntryPoint(direct, address, slotName(index), slotNameHash(index), &source)) {
            address = slotFallback(index);
        }
        setSlotAddress(index, address);
        setSlotSource(index, source);
    }
    // Only the system GL library's own export, never this library's glFSInfo.
    const platform::LibraryExports system(platform::loadSystemGL());
    void* address = system.find("glFSInfo", platform::symbolHash("glFSInfo"));
    initialized.store(true, std::memory_order_release);
    fsInfo.store(address ? reinterpret_cast<FSInfoFn>(address) : &unresolvedFSInfo, std::memory_order_relaxed);
}

bool isInitialized() { return initialized.load(std::memory_order_acquire); }

}  // namespace qvGL

void glFSInfo(unsigned int value) { qvGL::fsInfo.load(std::memory_order_relaxed)(value); }
