// SPDX-License-Identifier: MIT
// The Windows form of the platform layer: opengl32.dll and WGL. The Linux
// form (platform.cpp, platformResidency.cpp) answers the same calls.
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/detail/platformResidency.h>

#include <windows.h>

#include <cstdint>

namespace qvGL::platform {
namespace {

void* procAddress(FARPROC proc) { return reinterpret_cast<void*>(proc); }

}  // namespace

LibraryHandle loadSystemGL() {
    // The library itself imports opengl32.dll, so this only counts one more
    // reference on the loaded DLL; like the Linux form it is never released.
    return LoadLibraryA("opengl32.dll");
}

void* libraryProcAddress(LibraryHandle library, const char* name) {
    return library ? procAddress(GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

// GetProcAddress reads the DLL's export table itself: there is no faster
// table of our own to search, so every name goes to it.
LibraryExports::LibraryExports(LibraryHandle library) : library_(library) {}

void* LibraryExports::find(const char* name, std::uint32_t, Answer* answeredBy) const {
    if (answeredBy) *answeredBy = Answer::Loader;
    return libraryProcAddress(library_, name);
}

void* contextProcAddress(const char* name) {
    if (!wglGetCurrentContext()) return nullptr;
    void* address = procAddress(wglGetProcAddress(name));
    // Some drivers answer a miss with a small number or -1 instead of null.
    const auto value = reinterpret_cast<std::intptr_t>(address);
    if (value >= -1 && value <= 3) return nullptr;
    return address;
}

// Asked once per name: WGL has nothing to read in advance.
ContextProcAddresses::ContextProcAddresses() = default;

void* ContextProcAddresses::find(const char* name) const { return contextProcAddress(name); }

// A direct call of a GL 1.1 name from qvGL.dll goes through its import of
// opengl32.dll, so opengl32.dll's export is what it reaches.
void* directCallAddress(const char* name) {
    static const LibraryHandle system = loadSystemGL();
    return libraryProcAddress(system, name);
}

// Nothing is remembered between initialisations, so no load count is needed.
LoadGeneration loadGeneration() { return {0, 0}; }

ProcessExports::ProcessExports(const char* prefix) : prefix_(prefix), prefixLength_(0) {}

ProcessExports::~ProcessExports() = default;

void* ProcessExports::find(const char* name, std::uint32_t, Answer* answeredBy) const {
    if (answeredBy) *answeredBy = Answer::Loader;
    return directCallAddress(name);
}

void ProcessExports::findEach(const NameSet& names, void** addresses, Answer* answeredBy) const {
    for (int i = 0; i < names.count; ++i) {
        addresses[i] = directCallAddress(names.name(i));
        answeredBy[i] = Answer::Loader;
    }
}

CurrentContext currentContextAndBinding() {
    if (HGLRC context = wglGetCurrentContext()) return {context, Binding::WGL};
    return {nullptr, Binding::NoContext};
}

ContextHandle currentContext() { return wglGetCurrentContext(); }

bool isCurrentContext(ContextHandle context, Binding) {
    // WGL is the only binding, so there is nothing to ask first.
    return wglGetCurrentContext() == context;
}

ResidencyHandle holdLibraryResident() {
    HMODULE module = nullptr;
    // Counts one more reference on the DLL that holds this code; it can
    // never load a second copy.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&holdLibraryResident), &module)) {
        return nullptr;
    }
    return module;
}

void releaseLibraryResidency(ResidencyHandle handle) {
    if (handle) FreeLibrary(static_cast<HMODULE>(handle));
}

}  // namespace qvGL::platform
