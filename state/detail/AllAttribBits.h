// SPDX-License-Identifier: MIT
#pragma once
// The attribute mask the capsules push around a reading: every group of
// OpenGL 1.1. Later headers define GL_ALL_ATTRIB_BITS as all ones; these
// operations keep the 1.1 value.

namespace qvGL::detail {

inline constexpr unsigned int kAllAttribBits = 0xFFFFF;

}  // namespace qvGL::detail
