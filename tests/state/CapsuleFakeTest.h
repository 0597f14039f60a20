// SPDX-License-Identifier: MIT
#pragma once
// The fixture of the capsules' fake-driver tests: a resolved driver that
// reports eight lights and OpenGL 1.3, so the multitexture capability (fixed
// once per process) is present; or OpenGL 1.2 without it in a program built
// with QVGL_TEST_NO_MULTITEXTURE; or a 3.3 core profile in one built with
// QVGL_TEST_CORE_PROFILE. TOLVEN_DEBUG is absent unless a test sets
// it, and standard error is captured.

#include <gtest/gtest.h>

#include <qvGL/gl/Capabilities.h>

#include <string>
#include <vector>

#include "../../tools/StandardError.h"
#include "CapsuleCalls.h"
#include "FakeDriverTest.h"

namespace fakegl {

class CapsuleFakeTest : public ResolvedDriverTest {
protected:
#ifdef QVGL_TEST_NO_MULTITEXTURE
    static constexpr bool kMultitexture = false;
#else
    static constexpr bool kMultitexture = true;
#endif
    void scriptDriver() override {
#ifdef QVGL_TEST_CORE_PROFILE
        setString(GL_VERSION, "3.3");
        setInteger(GL_CONTEXT_PROFILE_MASK, GL_CONTEXT_CORE_PROFILE_BIT);
#else
        setString(GL_VERSION, kMultitexture ? "1.3" : "1.2");
#endif
        setString(GL_EXTENSIONS, "");
        setInteger(GL_MAX_LIGHTS, 8);
    }
    void SetUp() override {
        ResolvedDriverTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(qvGL::extensionExists(qvGL::kMultitexture), kMultitexture);
        clearRecords();
    }
    qvGL::tools::ScopedEnvironment debug_{"TOLVEN_DEBUG", nullptr};
    qvGL::tools::StderrCapture err_;
};

// The names of the calls recorded since the last clearRecords(), without the
// glGetError probes of the brackets and the unit count.
inline std::vector<std::string> namesBesidesProbes() {
    std::vector<std::string> names;
    for (const Call& call : capsuleCalls()) {
        if (call.name != "glGetError") names.push_back(call.name);
    }
    return names;
}

// Argument `index` of every call of the named function, in order, as an integer.
inline std::vector<std::uint64_t> argumentOfEach(const char* name, size_t index) {
    std::vector<std::uint64_t> values;
    for (const Call& call : capsuleCalls()) {
        if (call.name == name) values.push_back(call.args.at(index).bits);
    }
    return values;
}

}  // namespace fakegl
