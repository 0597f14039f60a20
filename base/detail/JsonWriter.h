// SPDX-License-Identifier: MIT
#pragma once
// Writes one JSON document as it goes, two-space indented: objects, arrays,
// strings, integers, numbers, booleans and null. The caller nests correctly;
// a key comes before each value inside an object. Internal: the state
// snapshots' JSON and the tools use it.

#include <cstddef>
#include <string>
#include <vector>

namespace qvGL::detail {

class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const std::string& name);
    void value(const std::string& text);
    void value(const char* text);  // null gives JSON null
    void value(long long number);
    void value(int number) { value(static_cast<long long>(number)); }
    void value(bool flag);
    // The shortest text that reads back as the same double; JSON has no NaN
    // or infinity, so those give null.
    void value(double number);
    void value(std::nullptr_t) { null(); }
    void null();

    // A key and its value inside an object; a null const char* gives null.
    template <typename Value>
    void member(const std::string& name, const Value& value) {
        key(name);
        this->value(value);
    }
    void beginObject(const std::string& name) {
        key(name);
        beginObject();
    }
    void beginArray(const std::string& name) {
        key(name);
        beginArray();
    }

    // The document so far; whole once every object and array is closed.
    const std::string& text() const { return out_; }

    // "text" with quotes, backslashes and control characters escaped; valid
    // UTF-8 passes as it is, and each byte that is not part of a valid UTF-8
    // sequence (a driver string may hold any bytes) becomes U+FFFD, so the
    // document is always valid JSON.
    static std::string quoted(const std::string& text);

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newline();

    struct Level {
        bool empty = true;
    };
    std::string out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

}  // namespace qvGL::detail
