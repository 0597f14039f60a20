// SPDX-License-Identifier: MIT
#pragma once
// What the light, clip-plane, material and texture capsules write: printf
// lines of a few leading arguments (a name, a unit number) followed by one,
// three or four values, or by the stored and then the current values of a
// difference; and the fixed names of the enumerants they walk.

#include <cstdio>

namespace qvGL::detail {

// An enumerant with the name the lines give it.
struct StateName {
    unsigned int value;
    const char* name;
};

// Exact, as GL stores them: a NaN on either side differs.
template <class T>
bool valuesDiffer(const T* stored, const T* current, int count) {
    for (int k = 0; k < count; ++k) {
        if (stored[k] != current[k]) return true;
    }
    return false;
}

// Floats go to %f widened to double; ints to %d as they are.
inline double printed(float value) { return value; }
inline double printed(double value) { return value; }
inline int printed(int value) { return value; }
inline int printed(unsigned char flag) { return flag; }  // a GLboolean, printed with %d

// The formats are the fixed lines of the capsules' tables; the caller passes
// as many values as the line has conversions after the leading ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <class T, class... Lead>
void writeValues(const char* line, const T* v, int count, Lead... lead) {
    switch (count) {
    case 1: std::fprintf(stderr, line, lead..., printed(v[0])); break;
    case 3: std::fprintf(stderr, line, lead..., printed(v[0]), printed(v[1]), printed(v[2])); break;
    default:
        std::fprintf(stderr, line, lead..., printed(v[0]), printed(v[1]), printed(v[2]), printed(v[3]));
        break;
    }
}

// Calls format(line, lead..., stored values..., current values...), each
// value as printf takes it: the one place that spreads a difference over a
// line's conversions, for writing it and for keeping it as text.
template <class Format, class T, class... Lead>
auto withDifference(Format&& format, const char* line, const T* s, const T* c, int count, Lead... lead) {
    switch (count) {
    case 1: return format(line, lead..., printed(s[0]), printed(c[0]));
    case 3:
        return format(line, lead..., printed(s[0]), printed(s[1]), printed(s[2]), printed(c[0]), printed(c[1]),
                      printed(c[2]));
    default:
        return format(line, lead..., printed(s[0]), printed(s[1]), printed(s[2]), printed(s[3]), printed(c[0]),
                      printed(c[1]), printed(c[2]), printed(c[3]));
    }
}

template <class T, class... Lead>
void writeDifference(const char* line, const T* s, const T* c, int count, Lead... lead) {
    withDifference([](const char* format, auto... values) { return std::fprintf(stderr, format, values...); }, line, s,
                   c, count, lead...);
}
#pragma GCC diagnostic pop

// Writes the difference line when the values differ.
template <class T, class... Lead>
void compareValues(const char* line, const T* stored, const T* current, int count, Lead... lead) {
    if (valuesDiffer(stored, current, count)) writeDifference(line, stored, current, count, lead...);
}

}  // namespace qvGL::detail
