// SPDX-License-Identifier: MIT
#pragma once
// What the backing-store tests on the recording fake driver share: a GL 2.1
// driver with multitexturing and shallow matrix stacks (4 modelview and 2
// projection levels, so the deep matrix stack takes over early), and the
// first recorded call of a name.
//
// The fake hands out no texture names, so every store's texture is 0 here.

#include <gtest/gtest.h>

#include <cstdint>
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

using fakegl::bits;
using fakegl::callsAre;
using fakegl::ExpectedCall;

// The index of the first recorded call of that name, or -1.
inline int firstCall(const std::string& name) {
    const std::vector<fakegl::Call>& calls = fakegl::calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace qvGL::test
