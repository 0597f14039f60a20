// The JSON that qvglinfo writes: nesting, separators and escaping.

#include <gtest/gtest.h>

#include "JsonWriter.h"

namespace qvGL::test {
namespace {

using qvGL::tools::JsonWriter;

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

TEST(JsonWriterTest, EscapesWhatJSONForbidsAndKeepsUTF8) {
    struct Case {
        std::string text;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\path", "\"C:\\\\path\""},
        {"two\nlines\r\tend", "\"two\\nlines\\r\\tend\""},
        {std::string("bell\x07 nul\0", 10), "\"bell\\u0007 nul\\u0000\""},
        {"\x1f", "\"\\u001f\""},
        {"caf\xc3\xa9 \xe2\x80\x94", "\"caf\xc3\xa9 \xe2\x80\x94\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonWriter::quoted(c.text), c.quoted);
    }
}

}  // namespace
}  // namespace qvGL::test
