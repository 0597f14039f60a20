#include <qvGL/gl/InitializeExtensions.h>

#include <cstdio>

#include <qvGL/gl/detail/ResolveEntryPoint.h>
#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/detail/platform.h>

namespace qvGL {
namespace {

using FSInfoFn = void (*)(unsigned int);

bool initialized = false;
bool fsInfoReported = false;

void unresolvedFSInfo(unsigned int) {
    if (fsInfoReported) return;
    fsInfoReported = true;
    std::fprintf(stderr, "qvGL: glFSInfo called with no function behind it: %s; it does nothing\n",
                 initialized ? "the system GL library does not export glFSInfo"
                             : "qvGL::initializeExtensions() has not run yet");
}

FSInfoFn fsInfo = &unresolvedFSInfo;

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
    initialized = true;
    fsInfo = address ? reinterpret_cast<FSInfoFn>(address) : &unresolvedFSInfo;
}

bool isInitialized() { return initialized; }

}  // namespace qvGL

void glFSInfo(unsigned int value) { qvGL::fsInfo(value); }
