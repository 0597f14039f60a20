// SPDX-License-Identifier: MIT
#pragma once
// The texts of the GL error codes, as the state capsules' error lines give
// them: the texts GLU's gluErrorString gives for the same codes, kept here
// so that the library needs no GLU.

namespace qvGL::detail {

// The text of a code glGetError can return; null for any other code.
const char* glErrorText(unsigned int error);

}  // namespace qvGL::detail
