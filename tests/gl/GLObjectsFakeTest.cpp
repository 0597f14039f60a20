// SPDX-License-Identifier: MIT
// What only the fake driver shows of GLObjects: the exact delete call for each
// kind, in the order adopted, and no GL call at all from a holder that is not
// the last, from an empty one, or under another context.

#include <gtest/gtest.h>

#include <qvGL/gl/GLObjects.h>

#include <string>
#include <vector>

#include "../support/ChannelCapture.h"
#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::GLObjectKind;
using qvGL::GLObjects;
using Names = std::vector<std::string>;

using GLObjectsFakeTest = ResolvedDriverTest;

TEST_F(GLObjectsFakeTest, EachKindGoesToItsDeleteCallInTheOrderAdopted) {
    GLObjects objects;
    objects.adopt(GLObjectKind::Framebuffer, 3);
    objects.adopt(GLObjectKind::HandleARB, 7);
    objects.adopt(GLObjectKind::Texture, 0);  // no object: ignored
    objects.adopt(GLObjectKind::Texture, 5);
    objects.adopt(GLObjectKind::Renderbuffer, 9);
    GLObjects copy(objects);
    copy.adopt(GLObjectKind::HandleARB, 11);  // shared with every holder
    objects.release();
    EXPECT_EQ(callNames(), Names{}) << "a copy still holds them";

    copy.release();
    EXPECT_EQ(callNames(), (Names{"glDeleteFramebuffersEXT", "glDeleteObjectARB", "glDeleteTextures",
                                  "glDeleteRenderbuffersEXT", "glDeleteObjectARB"}));
    const std::vector<Call>& deletes = calls();
    ASSERT_EQ(deletes.size(), 5u);
    for (int i : {0, 2, 3}) EXPECT_EQ(deletes[i].args[0], int32(1)) << "one name per call";
    EXPECT_EQ(deletes[1].args[0], int32(7));
    EXPECT_EQ(deletes[4].args[0], int32(11));
}

TEST_F(GLObjectsFakeTest, AnotherContextOrNoneGetsNoCallAndOneReport) {
    struct Case {
        const char* name;
        Binding binding;
        int contextId;
        bool inCreatingContext;  // GL calls made now could reach no other context's objects
        const char* report;
    };
    const Case cases[] = {
        {"another context", Binding::EGL, 2, false, "GL objects abandoned: 2 names of another context left undeleted\n"},
        {"no context", Binding::None, 1, true,
         "qvGL::GLObjects::release(): GL objects abandoned: 2 names left undeleted, no context is current\n"},
    };
    for (const Case& c : cases) {
        setCurrent(Binding::EGL, 1);
        GLObjects objects;
        objects.adopt(GLObjectKind::Texture, 1);
        objects.adopt(GLObjectKind::Framebuffer, 1);
        setCurrent(c.binding, c.contextId);
        EXPECT_EQ(objects.inCreatingContext(), c.inCreatingContext) << c.name;
        clearRecords();
        qvGL::test::ChannelCapture capture;
        objects.release();
        EXPECT_EQ(callNames(), Names{}) << c.name;
        EXPECT_EQ(capture.messages(), std::vector<std::string>{c.report}) << c.name;
    }
    setCurrent(Binding::EGL, 2);
    qvGL::test::ChannelCapture capture;

    GLObjects empty;
    EXPECT_TRUE(empty.inCreatingContext());
    empty.release();
    EXPECT_TRUE(capture.messages().empty()) << "nothing held, nothing to report";
}

}  // namespace
}  // namespace fakegl
