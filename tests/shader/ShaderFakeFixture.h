#pragma once
// The fixture of the shader tests on the recording fake driver: every entry
// point resolved, nothing recorded yet.

#include <qvGL/gl/Extensions.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FakeDriverTest.h"

namespace qvGL::test {

class ShaderFakeTest : public fakegl::FakeDriverTest {
protected:
    void SetUp() override {
        FakeDriverTest::SetUp();
        if (HasFatalFailure()) return;
        fakegl::setCurrent(fakegl::Binding::EGL);
        fakegl::offerAll();
        qvGL::initializeExtensions();
        fakegl::clearRecords();
    }
};

inline std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const fakegl::Call& call : fakegl::calls()) names.push_back(call.name);
    return names;
}

// Arguments as the driver records them.
inline fakegl::Argument pointer(const void* address) {
    return {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)), int(sizeof address)};
}
inline fakegl::Argument int32(std::int64_t value) { return {static_cast<std::uint32_t>(value), 4}; }

}  // namespace qvGL::test
