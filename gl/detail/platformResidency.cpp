// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/platformResidency.h>

#include <dlfcn.h>

namespace qvGL::platform {

ResidencyHandle holdLibraryResident() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&holdLibraryResident), &info) == 0 || !info.dli_fname) return nullptr;
    // RTLD_NOLOAD: the library is loaded (this code runs in it), so this only
    // counts one more reference; it can never load a second copy.
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
}

void releaseLibraryResidency(ResidencyHandle handle) {
    if (handle) dlclose(handle);
}

}  // namespace qvGL::platform
