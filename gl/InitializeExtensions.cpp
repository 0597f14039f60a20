#include <qvGL/gl/InitializeExtensions.h>

#include <atomic>
#include <cstdio>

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

}  // namespace

void initializeExtensions() {
    using namespace detail;
    const platform::LibraryExports library(platform::loadSystemGL());
    // One call per name in table order; the fallback stands in for null.
    for (int index = 0; index < kSlotCount; ++index) {
        void* address = nullptr;
        LookupSource source = LookupSource::NotFound;
        if (!resolveEntryPoint(library, address, slotName(index), slotNameHash(index), &source)) {
            address = slotFallback(index);
        }
        setSlotAddress(index, address);
        setSlotSource(index, source);
    }
    void* address = library.find("glFSInfo", platform::symbolHash("glFSInfo"));
    initialized.store(true, std::memory_order_release);
    fsInfo.store(address ? reinterpret_cast<FSInfoFn>(address) : &unresolvedFSInfo, std::memory_order_relaxed);
}

bool isInitialized() { return initialized.load(std::memory_order_acquire); }

}  // namespace qvGL

void glFSInfo(unsigned int value) { qvGL::fsInfo.load(std::memory_order_relaxed)(value); }
