// SPDX-License-Identifier: MIT
#pragma once
// The recorded calls of the state capsules without the driver's unit count,
// which every walk over the texture units asks (unbracketed) before it
// selects a unit: the call lists the fake tests pin are the capsules' work.

#include <string>
#include <vector>

#include "FakeDriverTest.h"

namespace fakegl {

inline bool isUnitCountQuery(const Call& call) {
    return call.name == "glGetIntegerv" && !call.args.empty() && call.args[0].bits == GL_MAX_TEXTURE_UNITS;
}

inline std::vector<Call> capsuleCalls() {
    std::vector<Call> work;
    for (const Call& call : calls()) {
        if (!isUnitCountQuery(call)) work.push_back(call);
    }
    return work;
}

inline std::vector<std::string> capsuleCallNames() {
    std::vector<std::string> names;
    for (const Call& call : capsuleCalls()) names.push_back(call.name);
    return names;
}

}  // namespace fakegl
