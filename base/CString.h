// SPDX-License-Identifier: MIT
#ifndef QVGL_BASE_CSTRING_H
#define QVGL_BASE_CSTRING_H

#include <qvGL/base/Export.h>

#include <cstdarg>
#include <cstddef>
#include <string>

namespace qvString {

class CString;

/// Appends `tail` to `head` and returns `head`.
QVGL_API CString& plusEqual(CString& head, const CString& tail);

/// An owned, NUL-terminated C string that the debug channel and the state
/// capsules print with.
class QVGL_API CString {
public:
    CString();
    /// Null is taken as the empty string, so callers may pass GL strings unchecked.
    CString(const char* text);
    /// A copy of the other string's text.
    CString(const CString& other);
    /// Replaces the content with a copy of the other string's text.
    CString& operator=(const CString& other);
    /// Replaces the content with a copy of `text`; null gives the empty string.
    CString& operator=(const char* text);
    ~CString();

    /// Replaces the content with printf-style output of any length; a null
    /// format gives the empty string.
    void format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    /// format() with the arguments as a va_list.
    void vformat(const char* fmt, std::va_list args) __attribute__((format(printf, 2, 0)));

    /// Valid while this string lives unchanged.
    const char* asChar() const;
    /// 0 when the whole strings are equal ignoring ASCII case; otherwise <0 or
    /// >0 as this string sorts before or after `other` with case folded.
    int compareNoCase(const CString& other) const;
    /// The number of characters, the terminating NUL not counted.
    std::size_t length() const;

private:
    friend CString& plusEqual(CString& head, const CString& tail);

    std::string text_;
};

} // namespace qvString

#endif
