// SPDX-License-Identifier: MIT
#pragma once
// The tools write JSON with the library's writer.

#include <qvGL/base/detail/JsonWriter.h>

namespace qvGL::tools {

using JsonWriter = qvGL::detail::JsonWriter;

}  // namespace qvGL::tools
