// SPDX-License-Identifier: MIT
#pragma once
// How one GL_KHR_debug message becomes one line of the debug channel, apart
// from the callback so that it can be checked without a driver.

#include <string>

namespace qvGL::detail {

// Words for the message's enumerants ("API", "error", "high"); an enumerant
// outside KHR_debug's lists gives its value in hex ("0x1234").
std::string driverMessageSource(unsigned int source);
std::string driverMessageType(unsigned int type);
std::string driverMessageSeverity(unsigned int severity);

// "GL driver message: source API, type error, id 1, severity high: <text>\n".
// `length` < 0 means `text` is zero-terminated. Trailing line breaks are
// dropped and inner ones become spaces, so that the message stays one line.
std::string driverMessageLine(unsigned int source, unsigned int type, unsigned int id, unsigned int severity,
                              int length, const char* text);

// True for "4.3" and later at the start of a GL_VERSION string.
bool versionHasKHRDebug(const char* version);

}  // namespace qvGL::detail
