#pragma once
// The fixtures for tests on the recording fake driver: makes sure the process
// really loaded the fake as its libGL.so.1, and starts each test from a clean
// driver; and what those tests share to read the driver's records.

#include <gtest/gtest.h>

#include <qvGL/gl/InitializeExtensions.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace fakegl
