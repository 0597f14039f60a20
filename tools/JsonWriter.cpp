/*
 * Builds JSON text in out_, indented by two spaces a level. Values, keys and opening brackets pass
 * through beforeValue(), which adds the comma and line break that the enclosing level needs.
 * levels_ has one entry for each open bracket, and afterKey_ says that a key is waiting for its
 * value. The order of calls is not checked: a caller must pair each begin with its end and, inside
 * an object, write a key before each value.
 */
#include "JsonWriter.h"

#include <cstdio>

namespace qvGL::tools {

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the
// bytes there are not one (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a code point past U+10FFFF).
size_t utf8SequenceAt(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    // 0xc0 and 0xc1 are left out because they could only start an overlong two-byte form.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a second byte below 0xa0 would be overlong; after 0xed one above 0x9f would
        // encode a surrogate.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // Tested before any later byte is read: "\xe2\x82" at the end of the text needs three bytes,
    // has two, and gives 0.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
    }
    return length;
}

constexpr const char* kReplacementCharacter = "\xef\xbf\xbd";  // U+FFFD in UTF-8

}  // namespace

std::string JsonWriter::quoted(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else if (byte < 0x80) {
                    out += c;
                } else if (const size_t length = utf8SequenceAt(text, i)) {
                    out.append(text, i, length);
                    // The loop's own ++i steps over the last byte: a three-byte sequence at 5 sets
                    // i to 7, and the next round starts at 8.
                    i += length - 1;
                } else {
                    // A driver string in another encoding (a Latin-1 "\xae")
                    // would make the document unreadable to every parser.
                    out += kReplacementCharacter;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::newline() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
    // key() has already written the comma and the indent, so the value stays on the key's line.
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

void JsonWriter::close(char bracket) {
    // The level is popped before newline() so that the bracket lines up with the parent; an empty
    // level closes on the same line, as in [].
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

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace qvGL::tools
