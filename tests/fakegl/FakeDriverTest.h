#pragma once
// The fixture for tests on the recording fake driver: makes sure the process
// really loaded the fake as its libGL.so.1, and starts each test from a clean driver.

#include <gtest/gtest.h>

#include "FakeGL.h"

namespace fakegl {

class FakeDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadedAsLibGL()) << "libGL.so.1 in this process is not the fake driver "
                                        "(is LD_LIBRARY_PATH overriding the build RPATH?)";
        reset();
    }
    void TearDown() override { reset(); }
};

}  // namespace fakegl
