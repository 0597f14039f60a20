// SPDX-License-Identifier: MIT
// The one question whether the current context lost the fixed-function
// pipeline, asked of driver answers a real Mesa context will not give: each
// version, flag, profile and extension list gives its answer, asked without
// a query the version lacks, and a core profile costs two calls.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <qvGL/gl/detail/FixedFunction.h>
#include <qvGL/gl/entry_points.h>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using FixedFunctionFakeTest = ResolvedDriverTest;

TEST_F(FixedFunctionFakeTest, EachContextKindGivesItsAnswer) {
    struct Case {
        const char* name;
        const char* version;
        GLint flags;          // GL_CONTEXT_FLAGS
        GLint profile;        // GL_CONTEXT_PROFILE_MASK
        const char* listed;   // the one name glGetStringi lists, or null for none
        bool removed;
        std::vector<std::string> calls;  // without glGetStringi's walk
    };
    const GLint fc = GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT;
    const GLint core = GL_CONTEXT_CORE_PROFILE_BIT;
    const GLint compat = GL_CONTEXT_COMPATIBILITY_PROFILE_BIT;
    const std::vector<std::string> versionOnly = {"glGetString"};
    const std::vector<std::string> withFlags = {"glGetString", "glGetIntegerv"};
    const std::vector<std::string> withProfile = {"glGetString", "glGetIntegerv", "glGetIntegerv"};
    const Case cases[] = {
        {"no context (no version)", nullptr, 0, 0, nullptr, false, versionOnly},
        {"OpenGL 2.1", "2.1", fc, core, nullptr, false, versionOnly},
        {"3.0", "3.0", 0, 0, nullptr, false, withFlags},
        {"3.0 forward-compatible", "3.0", fc, 0, nullptr, true, withFlags},
        {"3.1 without GL_ARB_compatibility", "3.1", 0, 0, "GL_ARB_vertex_array_object", true, {}},
        {"3.1 with GL_ARB_compatibility", "3.1", 0, 0, "GL_ARB_compatibility", false, {}},
        {"3.1 forward-compatible", "3.1", fc, 0, "GL_ARB_compatibility", true, withFlags},
        {"3.3 core", "3.3", 0, core, nullptr, true, withFlags},
        {"4.6 compatibility", "4.6", 0, compat, nullptr, false, withProfile},
        {"4.6 compatibility, forward-compatible", "4.6", fc, compat, nullptr, true, withProfile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setString(GL_VERSION, c.version);
        setInteger(GL_CONTEXT_FLAGS, c.flags);
        setInteger(GL_CONTEXT_PROFILE_MASK, c.profile);
        setInteger(GL_NUM_EXTENSIONS, c.listed ? 1 : 0);
        setResult("glGetStringi", reinterpret_cast<std::uintptr_t>(c.listed));
        clearRecords();
        EXPECT_EQ(qvGL::detail::fixedFunctionRemoved(), c.removed);
        if (!c.calls.empty()) {
            std::vector<std::string> names;
            for (const Call& call : calls()) names.push_back(call.name);
            EXPECT_EQ(names, c.calls);
        }
        EXPECT_EQ(qv_glGetError(), GLenum(GL_NO_ERROR));
    }
}

}  // namespace
}  // namespace fakegl
