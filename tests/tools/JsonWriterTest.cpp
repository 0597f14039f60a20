// SPDX-License-Identifier: MIT
// The JSON that qvglinfo writes: nesting, separators and escaping.

#include <gtest/gtest.h>

#include <cmath>

#include "JsonWriter.h"

namespace qvGL::test {
namespace {

using qvGL::tools::JsonWriter;

// Pins the whole layout: two spaces per level, a comma after every entry but the last, empty
// containers closed on the same line, and a newline at the end of the document.
TEST(JsonWriterTest, NestsWithCommasAndIndentation) {
    JsonWriter json;
    json.beginObject();
    json.key("name");
    json.value("llvmpipe");
    json.key("count");
    json.value(1491);
    json.key("flags");
    json.beginArray();
    json.value(true);
    json.value(false);
    json.null();
    // A null string is written as null, just as null() writes it. The cast picks the string
    // overload.
    json.value(static_cast<const char*>(nullptr));
    json.endArray();
    json.key("empty");
    json.beginObject();
    json.endObject();
    json.key("none");
    json.beginArray();
    json.endArray();
    json.endObject();
    EXPECT_EQ(json.text(),
              "{\n"
              "  \"name\": \"llvmpipe\",\n"
              "  \"count\": 1491,\n"
              "  \"flags\": [\n"
              "    true,\n"
              "    false,\n"
              "    null,\n"
              "    null\n"
              "  ],\n"
              "  \"empty\": {},\n"
              "  \"none\": []\n"
              "}\n");
}

// member() must give the same text as key() followed by value(), and the named beginArray() and
// beginObject() the same as key() followed by the unnamed call.
TEST(JsonWriterTest, MembersAreKeysWithTheirValues) {
    JsonWriter json;
    json.beginObject();
    json.member("text", std::string("a"));
    json.member("literal", "b");
    json.member("missing", static_cast<const char*>(nullptr));
    json.member("none", nullptr);
    json.member("small", 7);
    // 2 to the 40th is 1099511627776, too large for 32 bits, so a narrowing overload would show up
    // here.
    json.member("large", 1LL << 40);
    json.member("flag", true);
    json.beginArray("list");
    json.value(1);
    json.endArray();
    json.beginObject("inner");
    json.member("k", false);
    json.endObject();
    json.endObject();
    EXPECT_EQ(json.text(),
              "{\n"
              "  \"text\": \"a\",\n"
              "  \"literal\": \"b\",\n"
              "  \"missing\": null,\n"
              "  \"none\": null,\n"
              "  \"small\": 7,\n"
              "  \"large\": 1099511627776,\n"
              "  \"flag\": true,\n"
              "  \"list\": [\n"
              "    1\n"
              "  ],\n"
              "  \"inner\": {\n"
              "    \"k\": false\n"
              "  }\n"
              "}\n");
}

TEST(JsonWriterTest, EscapesWhatJSONForbidsAndKeepsUTF8) {
    struct Case {
        std::string text;
        const char* quoted;
    };
    // The bell case passes its length of 10 because a plain literal would end at the embedded nul.
    // Where a "b" follows a hex escape the literal is split, since "\x80b" would be read as one
    // longer escape.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\path", "\"C:\\\\path\""},
        {"two\nlines\r\tend", "\"two\\nlines\\r\\tend\""},
        {std::string("bell\x07 nul\0", 10), "\"bell\\u0007 nul\\u0000\""},
        {"\x1f", "\"\\u001f\""},
        {"caf\xc3\xa9 \xe2\x80\x94", "\"caf\xc3\xa9 \xe2\x80\x94\""},
        {"", "\"\""},
        // Bytes that are no UTF-8 (a stray continuation, a lead cut short, an
        // overlong form, a surrogate, beyond U+10FFFF) each become U+FFFD.
        {"a\x80" "b", "\"a\xef\xbf\xbd" "b\""},
        {"\xe2\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xf0\x9f\x99\x82 \xff", "\"\xf0\x9f\x99\x82 \xef\xbf\xbd\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonWriter::quoted(c.text), c.quoted);
    }
}

// Driver strings are bytes: whatever they hold, the document stays valid
// JSON, each byte outside well-formed UTF-8 becoming one U+FFFD.
TEST(JsonWriterTest, ReplacesEachByteThatIsNotUTF8) {
    struct Case {
        const char* what;
        std::string text;
        const char* quoted;
    };
// A macro rather than a constant, so that the preprocessor's literals join: "\"a" FFFD "z\""
// becomes one string.
#define FFFD "\xef\xbf\xbd"
    // After a bad byte, decoding resumes at the very next one. In E2 80 78 the lead lacks its
    // third byte and is replaced alone, then 80 is a stray continuation and is replaced too, and x
    // is kept: two replacements, not one. The limit is tested from both sides: F4 8F BF BF is
    // U+10FFFF and kept, while F4 90 80 80 would be U+110000 and gives four.
    const Case cases[] = {
        {"Latin-1 registered sign", "Gallium\xae 0.4", "\"Gallium" FFFD " 0.4\""},
        {"stray continuation byte", "a\x80z", "\"a" FFFD "z\""},
        {"lead byte at the end", "end\xc3", "\"end" FFFD "\""},
        {"three-byte sequence cut short", "\xe2\x80x", "\"" FFFD FFFD "x\""},
        {"overlong slash", "\xc0\xaf", "\"" FFFD FFFD "\""},
        {"overlong three-byte", "\xe0\x80\xaf", "\"" FFFD FFFD FFFD "\""},
        {"surrogate U+D800", "\xed\xa0\x80", "\"" FFFD FFFD FFFD "\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"" FFFD FFFD FFFD FFFD "\""},
        {"bytes F5 to FF", "\xf5\xff", "\"" FFFD FFFD "\""},
        {"largest code point kept", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
        {"U+FFFD itself kept", FFFD, "\"" FFFD "\""},
        {"valid then invalid", "\xc3\xa9\xe9", "\"\xc3\xa9" FFFD "\""},
    };
#undef FFFD
    for (const Case& c : cases) {
        // The label identifies the case, as a failure would otherwise show only bytes.
        EXPECT_EQ(JsonWriter::quoted(c.text), c.quoted) << c.what;
    }
}

// Finite numbers get enough digits to restore the same double, but no needless ones: 0.1 stays
// "0.1", while the float 0.1f widened to double is a different number and needs
// 0.10000000149011612. A whole number has no decimal point, so -2.0 gives -2. JSON has no notation
// for NaN or infinity, hence null.
TEST(JsonWriterTest, NumbersReadBackExactlyAndNonFiniteOnesAreNull) {
    JsonWriter json;
    json.beginArray();
    for (double number : {0.5, -2.0, 0.1, double(0.1f), 1e300, std::nan(""), HUGE_VAL}) json.value(number);
    json.endArray();
    EXPECT_EQ(json.text(), "[\n  0.5,\n  -2,\n  0.1,\n  0.10000000149011612,\n  1e+300,\n  null,\n  null\n]\n");
}

}  // namespace
}  // namespace qvGL::test
