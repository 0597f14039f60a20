// SPDX-License-Identifier: MIT
#pragma once
// Keeping the library mapped while the driver holds addresses inside it.

namespace qvGL::platform {

using ResidencyHandle = void*;

// Takes a reference on the loaded library that contains this code, so that
// the loader keeps it mapped even after every library and plugin that linked
// it has been unloaded. Null when the loader gives none (the library is then
// as resident as it was).
ResidencyHandle holdLibraryResident();

// Gives back a reference that holdLibraryResident() took; null is ignored.
void releaseLibraryResidency(ResidencyHandle handle);

}  // namespace qvGL::platform
