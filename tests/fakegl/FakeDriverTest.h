// SPDX-License-Identifier: MIT
#pragma once
// The fixtures for tests on the recording fake driver: makes sure the process
// really loaded the fake as its libGL.so.1 (opengl32.dll), and starts each test from a clean
// driver; and what those tests share to read the driver's records.

#include <gtest/gtest.h>

#include <qvGL/gl/InitializeExtensions.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FakeGL.h"

#if !defined(_WIN32)
// The fake driver's get-proc-address of EGL (wglGetProcAddress on Windows
// is declared by the windows.h that GL/gl.h includes).
extern "C" void (*eglGetProcAddress(const char* name))(void);
#endif

namespace fakegl {

// What the get-proc-address of the platform's binding (EGL on Linux, WGL on
// Windows) answers for name.
inline void* driverProcAddress(const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(wglGetProcAddress(name));
#else
    return reinterpret_cast<void*>(eglGetProcAddress(name));
#endif
}

class FakeDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(_WIN32)
        ASSERT_TRUE(loadedAsLibGL()) << "opengl32.dll in this process is not the fake driver "
                                        "(is Wine told to prefer it: WINEDLLOVERRIDES=opengl32=n?)";
#else
        ASSERT_TRUE(loadedAsLibGL()) << "libGL.so.1 in this process is not the fake driver "
                                        "(is LD_LIBRARY_PATH overriding the build RPATH?)";
#endif
        reset();
    }
    void TearDown() override { reset(); }
};

// Every entry point resolved on an EGL context of a driver that offers all
// its functions; nothing recorded yet.
class ResolvedDriverTest : public FakeDriverTest {
protected:
    void SetUp() override {
        FakeDriverTest::SetUp();
        if (HasFatalFailure()) return;
        setCurrent(Binding::EGL);
        offerAll();
        scriptDriver();
        if (HasFatalFailure()) return;
        qvGL::initializeExtensions();
        clearRecords();
    }
    // Override to set the strings, integers and results the driver answers
    // with; runs before the entry points are resolved.
    virtual void scriptDriver() {}
};

// The names of the calls recorded since the last clearRecords(), in order.
inline std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const Call& call : calls()) names.push_back(call.name);
    return names;
}

// Arguments as the driver records them.
inline Argument pointer(const void* address) {
    return {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)), int(sizeof address)};
}
inline Argument int32(std::int64_t value) { return {static_cast<std::uint32_t>(value), 4}; }
inline Argument float32(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return {bits, 4};
}
inline Argument float64(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return {bits, 8};
}

// The float or double a recorded bit pattern stands for; also how a test
// writes a pattern (a NaN payload, a denormal) no literal can.
inline float floatFromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline double doubleFromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The raw bits of an argument, for comparing calls by bits alone.
inline std::uint64_t bits(float value) { return float32(value).bits; }
inline std::uint64_t bits(int value) { return int32(value).bits; }

// A call by name and the raw bits of its first arguments (those that follow,
// such as the pointers of queries, are not compared).
struct ExpectedCall {
    std::string name;
    std::vector<std::uint64_t> args;
};

inline std::string describe(const std::string& name, const std::vector<std::uint64_t>& args) {
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%s0x%llx", i ? ", " : "", static_cast<unsigned long long>(args[i]));
        text += hex;
    }
    return text + ")";
}

// The recorded calls from index `from` on, against the expected ones; on a
// difference, each call that differs, is extra or is missing.
inline ::testing::AssertionResult callsAre(const std::vector<ExpectedCall>& expected, size_t from = 0) {
    const std::vector<Call>& recorded = calls();
    std::string listing;
    bool same = recorded.size() >= from && recorded.size() - from == expected.size();
    for (size_t i = from; i < recorded.size(); ++i) {
        std::vector<std::uint64_t> args;
        for (const Argument& a : recorded[i].args) args.push_back(a.bits);
        const size_t k = i - from;
        if (k < expected.size()) {
            const ExpectedCall& want = expected[k];
            bool match = recorded[i].name == want.name && args.size() >= want.args.size();
            for (size_t a = 0; match && a < want.args.size(); ++a) match = args[a] == want.args[a];
            if (!match) {
                same = false;
                listing += "\n  [" + std::to_string(k) + "] got " + describe(recorded[i].name, args) + ", expected " +
                           describe(want.name, want.args);
            }
        } else {
            listing += "\n  [" + std::to_string(k) + "] extra " + describe(recorded[i].name, args);
        }
    }
    for (size_t k = recorded.size() > from ? recorded.size() - from : 0; k < expected.size(); ++k) {
        listing += "\n  [" + std::to_string(k) + "] missing " + describe(expected[k].name, expected[k].args);
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the calls differ:" << listing;
}

}  // namespace fakegl
