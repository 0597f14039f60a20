// SPDX-License-Identifier: MIT
#pragma once
// Strings laid end to end in one array and found by offset. A table of
// pointers needs one relocation per string at load time, which writes (and
// so copies) its pages in every process that loads the library; a table of
// offsets stays read-only and is only read in when used.
//
//   constexpr std::uint32_t kSizes[] = {sizeof("a"), sizeof("bc")};
//   const char kText[] = "a" "\0" "bc" "\0";
//   constexpr PackedOffsets<2> kOffsets = packedOffsets(kSizes);  // 0, 2

#include <cstddef>
#include <cstdint>

namespace qvGL::detail {

template <std::size_t N>
struct PackedOffsets {
    std::uint32_t at[N];
};

// Each string's offset, from each one's size with its terminating null.
template <std::size_t N>
constexpr PackedOffsets<N> packedOffsets(const std::uint32_t (&sizes)[N]) {
    PackedOffsets<N> offsets{};
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < N; ++i) {
        offsets.at[i] = offset;
        offset += sizes[i];
    }
    return offsets;
}

}  // namespace qvGL::detail
