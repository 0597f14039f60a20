// SPDX-License-Identifier: MIT
#include <qvGL/base/detail/JsonWriter.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qvGL::detail {

namespace {

// The length of the valid UTF-8 sequence that starts at text[at], or 0: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t utf8SequenceAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so none of
    // them can lead. The narrowed second byte does the rest: E0 80 80 fails because 80 is below
    // A0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, as a string may end in the middle of a sequence.
    if (at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string JsonWriter::quoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t length = utf8SequenceAt(text, at);
            if (length == 0) {
                // Consumes just this one byte, so the next is examined afresh: E2 82 41 gives two
                // replacement characters, then A.
                out += "\xef\xbf\xbd";  // U+FFFD, the replacement character
            } else {
                out.append(text, at, length);
                // The loop's own increment steps over the last byte of the sequence.
                at += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::newline() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

// Places the separator due before a key or value. A value after its key needs none, because key()
// has already passed through here; at the top level there is nothing to separate. Otherwise a
// comma follows an earlier sibling, and the item starts a new line.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    if (!levels_.back().empty) out_ += ',';
    levels_.back().empty = false;
    newline();
}

void JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    levels_.push_back({});
}

// Needs a matching open(), since back() requires a level. Popping before newline() lines the
// bracket up with the line that opened it; an empty container stays on one line, as {} or [].
void JsonWriter::close(char bracket) {
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) newline();
    out_ += bracket;
    if (levels_.empty()) out_ += '\n';
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(const std::string& name) {
    beforeValue();
    out_ += quoted(name) + ": ";
    afterKey_ = true;
}

void JsonWriter::value(const std::string& text) {
    beforeValue();
    out_ += quoted(text);
}

void JsonWriter::value(const char* text) {
    if (!text) {
        null();
        return;
    }
    // The explicit std::string selects the other overload; passing text itself would recurse
    // forever.
    value(std::string(text));
}

void JsonWriter::value(long long number) {
    beforeValue();
    out_ += std::to_string(number);
}

void JsonWriter::value(bool flag) {
    beforeValue();
    out_ += flag ? "true" : "false";
}

void JsonWriter::value(double number) {
    // Tested before beforeValue(), because null() calls that itself and a second call would add a
    // stray comma inside an array.
    if (!std::isfinite(number)) {
        null();
        return;
    }
    beforeValue();
    char text[32];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices. to_chars
    // writes no terminator, hence the append up to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, number);
    out_.append(text, result.ptr);
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace qvGL::detail
