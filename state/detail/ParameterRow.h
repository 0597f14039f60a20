// SPDX-License-Identifier: MIT
#pragma once
// The row type of the light and material tables: one GL parameter of a
// light or of a material face, whose record field holds `count` floats per
// item (light or face), with the lines the capsule writes for it. The row
// macro takes the count from the field itself, and checks at compile time
// that the field is a float array with one entry per item.

#include <cstddef>
#include <type_traits>

namespace qvGL::detail {

struct ParameterRow {
    unsigned int pname;
    int count;                   // floats per item: 4, 3 or 1
    std::size_t offset;          // of the field in its record
    const char* printLine;       // the item's name, then count floats
    const char* differenceLine;  // the item's name, count stored, count current floats
};

template <class Field, int Items>
constexpr int floatsPerItem() {
    static_assert(std::is_same_v<std::remove_all_extents_t<Field>, float>, "a parameter field holds floats");
    static_assert(std::extent_v<Field, 0> == Items, "a parameter field holds one entry per item");
    return static_cast<int>(sizeof(Field) / Items / sizeof(float));
}

// {pname, count, offset, printLine, differenceLine} of Record::field.
#define QVGL_PARAMETER_ROW(Record, items, pname, field, printLine, differenceLine)                            \
    ::qvGL::detail::ParameterRow {                                                                             \
        pname, ::qvGL::detail::floatsPerItem<decltype(Record::field), items>(), offsetof(Record, field), printLine, \
            differenceLine                                                                                     \
    }

// The rows' fields lie inside the record and apart from each other.
template <std::size_t N>
constexpr bool rowsMatchRecord(const ParameterRow (&rows)[N], int items, std::size_t recordSize) {
    for (std::size_t a = 0; a < N; ++a) {
        std::size_t end = rows[a].offset + sizeof(float) * rows[a].count * items;
        if (end > recordSize) return false;
        for (std::size_t b = 0; b < N; ++b) {
            bool apart = b == a || rows[b].offset >= end ||
                         rows[b].offset + sizeof(float) * rows[b].count * items <= rows[a].offset;
            if (!apart) return false;
        }
    }
    return true;
}

// Item `item`'s entry of the row's field.
template <class Record>
float* parameterEntry(Record& record, const ParameterRow& row, int item) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(&record) + row.offset) + item * row.count;
}

}  // namespace qvGL::detail
