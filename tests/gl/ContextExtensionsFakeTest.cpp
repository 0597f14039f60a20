// SPDX-License-Identifier: MIT
// What only the fake driver shows of reading a core context's extension
// list: a GL_NUM_EXTENSIONS that over-counts, or is absurd, costs a bounded
// walk that ends at the first index glGetStringi does not answer, and the
// GL_INVALID_VALUE that index raised is not left for the caller.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

class ContextExtensionsFakeTest : public ResolvedDriverTest {
protected:
    void scriptDriver() override {
        setString(GL_VERSION, "4.6.0 FakeGL");
        setInteger(GL_CONTEXT_PROFILE_MASK, GL_CONTEXT_CORE_PROFILE_BIT);
    }

    // glGetStringi answers "GL_EXT_n" for the first `answered` indices, then
    // null, raising GL_INVALID_VALUE as a real driver does past its list.
    void listAnswers(int answered) {
        // The result for a call is set after the one before, inside it: two
        // buffers, so the name being returned is not the one being written.
        static std::string names[2];
        static int asked;
        asked = 0;
        auto answerNext = [answered] {
            std::string& name = names[asked % 2];
            name = "GL_EXT_" + std::to_string(asked);
            if (asked - answered == 1) setError(GL_INVALID_VALUE);
            setResult("glGetStringi", asked < answered ? reinterpret_cast<std::uintptr_t>(name.c_str()) : 0);
        };
        answerNext();
        ASSERT_TRUE(onCall("glGetStringi", [answerNext] {
            ++asked;
            answerNext();
        }));
    }
};

TEST_F(ContextExtensionsFakeTest, TheListEndsAtTheFirstUnansweredIndexOrTheBound) {
    struct Case {
        const char* name;
        GLint count;       // GL_NUM_EXTENSIONS
        int answered;      // indices glGetStringi answers
        int expectedAsks;  // glGetStringi calls
        int expectedNames;
    };
    const int bound = qvGL::detail::kMaximumListedExtensions;
    const Case cases[] = {
        {"a count that is right", 3, 3, 3, 3},
        {"over-counted by 100", 103, 3, 4, 3},
        {"a billion, three answered", 1000000000, 3, 4, 3},
        {"INT_MAX, every index answered", INT_MAX, INT_MAX, bound, bound},
        {"no names", 0, 3, 0, 0},
        {"a negative count", -5, 3, 0, 0},
    };
    const int versionCode = qvGL::detail::versionCodeOf("4.6.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setInteger(GL_NUM_EXTENSIONS, c.count);
        listAnswers(c.answered);
        clearRecords();

        const std::string names = qvGL::detail::contextExtensions(versionCode);

        EXPECT_EQ(callCount("glGetStringi"), c.expectedAsks);
        int listed = 0;
        for (char ch : names) listed += ch == ' ';
        EXPECT_EQ(listed, c.expectedNames);
        if (c.expectedNames > 0) {
            EXPECT_EQ(names.rfind("GL_EXT_0 GL_EXT_1 ", 0), 0u) << "from index 0 on, in order";
        }
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the probe's error was left behind";
        onCall("glGetStringi", {});
    }
}

}  // namespace
}  // namespace fakegl
