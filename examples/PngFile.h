// SPDX-License-Identifier: MIT
#pragma once
// Writes the colour of RGBA8 pixels as an RGB PNG file with libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// `pixels` as glReadPixels gives them: bottom row first, four bytes a pixel,
// of which the alpha is not written (a composite's alpha is no coverage).
// Returns false (with the reason in `error`) when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
              std::string& error);

}  // namespace demo
