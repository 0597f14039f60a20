// SPDX-License-Identifier: MIT
#pragma once
// Inside the fake driver: the recorders, their names, and the conversion of
// typed arguments and results to and from raw bits.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "FakeGL.h"
#include "fakegl_counts.h"

namespace fakegl::detail {

using ProcAddress = void (*)();

constexpr int kFunctionCount = 0
#define FAKEGL_GL11(index, sig, ret, name, params, args) +1
#define FAKEGL_TABLE(index, sig, ret, name, params, args) +1
#define FAKEGL_EXTRA(index, sig, ret, name, params, args) +1
#include "fakegl_functions.inc"
#undef FAKEGL_GL11
#undef FAKEGL_TABLE
#undef FAKEGL_EXTRA
    ;
static_assert(kFunctionCount == FAKEGL_GL11_COUNT + FAKEGL_TABLE_COUNT + FAKEGL_EXTRA_COUNT,
              "function list and counts disagree");

struct FunctionInfo {
    std::string_view name;
    int signature;
};

constexpr FunctionInfo kFunctions[kFunctionCount] = {
#define FAKEGL_GL11(index, sig, ret, name, params, args) {#name, sig},
#define FAKEGL_TABLE FAKEGL_GL11
#define FAKEGL_EXTRA FAKEGL_GL11
#include "fakegl_functions.inc"
#undef FAKEGL_GL11
#undef FAKEGL_TABLE
#undef FAKEGL_EXTRA
};

constexpr int functionIndex(std::string_view name) {
    for (int i = 0; i < kFunctionCount; ++i) {
        if (kFunctions[i].name == name) return i;
    }
    return -1;
}

// Each recorder's own address, in list order (defined beside the recorders).
extern const ProcAddress kAddresses[kFunctionCount];

template <class T>
Argument toArgument(T value) {
    static_assert(sizeof(T) <= sizeof(std::uint64_t), "an argument wider than 64 bits");
    if constexpr (std::is_pointer_v<T>) {
        return {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value)), int(sizeof(T))};
    } else if constexpr (std::is_floating_point_v<T>) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T));  // little-endian: the pattern lands in the low bytes
        return {bits, int(sizeof(T))};
    } else {
        static_assert(std::is_integral_v<T>, "an argument of an unexpected kind");
        return {static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), int(sizeof(T))};
    }
}

template <class R>
R fromBits(std::uint64_t bits) {
    if constexpr (std::is_pointer_v<R>) {
        return reinterpret_cast<R>(static_cast<std::uintptr_t>(bits));
    } else if constexpr (std::is_floating_point_v<R>) {
        R value;
        std::memcpy(&value, &bits, sizeof(R));
        return value;
    } else {
        return static_cast<R>(bits);
    }
}

// Appends the call record, applies the function's behaviour, and returns the raw result.
std::uint64_t record(int index, std::initializer_list<Argument> args);

template <class R>
struct Recorder {
    int index;
    template <class... A>
    R operator()(A... args) const {
        std::uint64_t result = record(index, {toArgument(args)...});
        if constexpr (!std::is_void_v<R>) return fromBits<R>(result);
    }
};

}  // namespace fakegl::detail

// Hidden recorders, one per function: the exported names forward to these, so
// nothing inside the driver binds to a symbol another object could interpose.
namespace fakegl::recorders {
#define FAKEGL_GL11(index, sig, ret, name, params, args) ret APIENTRY name params;
#define FAKEGL_TABLE FAKEGL_GL11
#define FAKEGL_EXTRA FAKEGL_GL11
#include "fakegl_functions.inc"
#undef FAKEGL_GL11
#undef FAKEGL_TABLE
#undef FAKEGL_EXTRA
}  // namespace fakegl::recorders
