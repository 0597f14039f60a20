#pragma once
// What the backing-store tests on the recording fake driver share: a GL 2.1
// driver with multitexturing and shallow matrix stacks (4 modelview and 2
// projection levels, so the deep matrix stack takes over early), and the
// calls recorded, compared by name and leading arguments.
//
// The fake hands out no texture names, so every store's texture is 0 here.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <qvGL/gl/Capabilities.h>

#include "FakeDriverTest.h"

namespace qvGL::test {

class BackingStoreFakeTest : public fakegl::ResolvedDriverTest {
protected:
    // The first capability question reads the driver's strings; it is asked
    // here, so that no test sees those reads among a store's calls.
    void SetUp() override {
        ResolvedDriverTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(extensionExists(kMultitexture));
        fakegl::clearRecords();
    }
    void scriptDriver() override {
        fakegl::setString(GL_VENDOR, "Fake");
        fakegl::setString(GL_VERSION, "2.1 Fake");
        fakegl::setString(GL_EXTENSIONS, "GL_ARB_multitexture");
        fakegl::setInteger(GL_MAX_MODELVIEW_STACK_DEPTH, 4);
        fakegl::setInteger(GL_MAX_PROJECTION_STACK_DEPTH, 2);
        fakegl::setInteger(GL_MAX_TEXTURE_SIZE, 16384);
    }
};

// A call by name and the raw bits of its first arguments (those that follow,
// such as the pointers of queries, are not compared).
struct ExpectedCall {
    std::string name;
    std::vector<std::uint64_t> args;
};

inline std::uint64_t bits(float value) {
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return raw;
}

inline std::uint64_t bits(int value) { return static_cast<std::uint32_t>(value); }

inline std::string describe(const std::string& name, const std::vector<std::uint64_t>& args) {
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%s0x%llx", i ? ", " : "", static_cast<unsigned long long>(args[i]));
        text += hex;
    }
    return text + ")";
}

// The recorded calls from index `from` on, against the expected ones.
inline ::testing::AssertionResult callsAre(const std::vector<ExpectedCall>& expected, size_t from = 0) {
    const std::vector<fakegl::Call>& calls = fakegl::calls();
    std::string listing;
    bool same = calls.size() >= from && calls.size() - from == expected.size();
    for (size_t i = from; i < calls.size(); ++i) {
        std::vector<std::uint64_t> args;
        for (const fakegl::Argument& a : calls[i].args) args.push_back(a.bits);
        const size_t k = i - from;
        if (k < expected.size()) {
            const ExpectedCall& want = expected[k];
            bool match = calls[i].name == want.name && args.size() >= want.args.size();
            for (size_t a = 0; match && a < want.args.size(); ++a) match = args[a] == want.args[a];
            if (!match) {
                same = false;
                listing += "\n  [" + std::to_string(k) + "] got " + describe(calls[i].name, args) + ", expected " +
                           describe(want.name, want.args);
            }
        } else {
            listing += "\n  [" + std::to_string(k) + "] extra " + describe(calls[i].name, args);
        }
    }
    for (size_t k = calls.size() > from ? calls.size() - from : 0; k < expected.size(); ++k) {
        listing += "\n  [" + std::to_string(k) + "] missing " + describe(expected[k].name, expected[k].args);
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the calls differ:" << listing;
}

// The index of the first recorded call of that name, or -1.
inline int firstCall(const std::string& name) {
    const std::vector<fakegl::Call>& calls = fakegl::calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace qvGL::test
