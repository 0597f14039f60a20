// SPDX-License-Identifier: MIT
#include <qvGL/base/CString.h>

#include <cstdio>

namespace qvString {

namespace {

// Locale-independent on purpose: GL vendor and extension names are ASCII.
unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

CString::CString() = default;

CString::CString(const char* text) : text_(text ? text : "") {}

CString::CString(const CString& other) = default;

CString& CString::operator=(const CString& other) = default;

CString& CString::operator=(const char* text)
{
    text_.assign(text ? text : "");
    return *this;
}

CString::~CString() = default;

void CString::format(const char* fmt, ...)
{
    std::va_list args;
    va_start(args, fmt);
    vformat(fmt, args);
    va_end(args);
}

void CString::vformat(const char* fmt, std::va_list args)
{
    if (!fmt) {
        text_.clear();
        return;
    }
    // Measure first, then write into storage of exactly that size, so no
    // output is ever cut off at a fixed buffer length.
    std::va_list measureArgs;
    va_copy(measureArgs, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, measureArgs);
    va_end(measureArgs);
    if (needed <= 0) {
        text_.clear();
        return;
    }
    text_.resize(static_cast<std::size_t>(needed));
    std::vsnprintf(&text_[0], text_.size() + 1, fmt, args);
}

const char* CString::asChar() const
{
    return text_.c_str();
}

int CString::compareNoCase(const CString& other) const
{
    const std::size_t common = text_.size() < other.text_.size() ? text_.size() : other.text_.size();
    for (std::size_t i = 0; i < common; ++i) {
        const int a = foldAscii(static_cast<unsigned char>(text_[i]));
        const int b = foldAscii(static_cast<unsigned char>(other.text_[i]));
        if (a != b)
            return a - b;
    }
    if (text_.size() == other.text_.size())
        return 0;
    return text_.size() < other.text_.size() ? -1 : 1;
}

std::size_t CString::length() const
{
    return text_.size();
}

CString& plusEqual(CString& head, const CString& tail)
{
    // std::string::append handles aliasing, so plusEqual(s, s) doubles s.
    head.text_.append(tail.text_);
    return head;
}

} // namespace qvString
