// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include <qvGL/gl/detail/SlotTable.h>
#include <qvGL/gl/detail/platform.h>

#include <qvGL/base/CString.h>

namespace qvGL::detail {

// Tries the four lookups in their fixed order. Each result is stored into the
// slot before it is tested, so a failed search leaves the last (null) result.
// The suffixes go on the plain name, whatever it already ends with.
// `library` answers the first lookup (what a direct call reaches, or one
// library's platform::LibraryExports) and the window system's; `nameHash` is
// platform::symbolHash(name), computed ahead for the export tables.
template <class Exports, class Fn>
bool resolveEntryPoint(Exports&& library, Fn& slot, const char* name, std::uint32_t nameHash,
                       LookupSource* source = nullptr) {
    auto found = [&](void* address, LookupSource from) {
        slot = reinterpret_cast<Fn>(address);
        if (source) *source = address ? from : LookupSource::NotFound;
        return address != nullptr;
    };
    if (found(library.find(name, nameHash), LookupSource::ExportTable)) return true;
    if (found(library.contextProcAddress(name), LookupSource::WindowSystem)) return true;
    qvString::CString candidate(name);
    qvString::plusEqual(candidate, qvString::CString("EXT"));
    if (found(library.contextProcAddress(candidate.asChar()), LookupSource::WindowSystemEXT)) return true;
    candidate = qvString::CString(name);
    qvString::plusEqual(candidate, qvString::CString("ARB"));
    return found(library.contextProcAddress(candidate.asChar()), LookupSource::WindowSystemARB);
}

}  // namespace qvGL::detail
