// SPDX-License-Identifier: MIT
// GLObjects on real Mesa: each kind of name is deleted by the last holder, and
// only in the context that made it; two unshared EGL (or GLX) contexts, whose
// names both count from 1, show that a release under the wrong one deletes
// nothing of either.

#include <gtest/gtest.h>

#include <qvGL/gl/GLObjects.h>
#include <qvGL/gl/entry_points.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChannelCapture.h"
#include "GLTest.h"

namespace qvGL::test {
namespace {

// One object of each kind, made in the current context.
struct Names {
    GLuint texture = 0;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    GLuint shader = 0;
};

Names makeNames() {
    Names names;
    qv_glGenTextures(1, &names.texture);
    qv_glBindTexture(GL_TEXTURE_2D, names.texture);
    qv_glGenRenderbuffersEXT(1, &names.renderbuffer);
    qv_glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, names.renderbuffer);
    qv_glGenFramebuffersEXT(1, &names.framebuffer);
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, names.framebuffer);
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    names.shader = qv_glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    return names;
}

// Binding an unused name makes an object of that number: the same numbers in another context.
void makeSameNumbers(const Names& names) {
    qv_glBindTexture(GL_TEXTURE_2D, names.texture);
    qv_glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, names.renderbuffer);
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, names.framebuffer);
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

bool shaderExists(GLuint handle) {
    GLint type = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_TYPE_ARB, &type);
    const bool refused = qv_glGetError() != GL_NO_ERROR;  // a deleted name: GL_INVALID_VALUE
    return !refused && type != 0;
}

// Which of the four still exist in the current context, as labels.
std::vector<std::string> existing(const Names& names, bool withShader = true) {
    std::vector<std::string> found;
    if (qv_glIsTexture(names.texture)) found.push_back("texture");
    if (qv_glIsRenderbufferEXT(names.renderbuffer)) found.push_back("render buffer");
    if (qv_glIsFramebufferEXT(names.framebuffer)) found.push_back("frame buffer");
    if (withShader && shaderExists(names.shader)) found.push_back("shader");
    return found;
}

const std::vector<std::string> kAll = {"texture", "render buffer", "frame buffer", "shader"};
const std::vector<std::string> kNone;

GLObjects holding(const Names& names) {
    GLObjects objects;
    objects.adopt(GLObjectKind::Texture, names.texture);
    objects.adopt(GLObjectKind::Renderbuffer, names.renderbuffer);
    objects.adopt(GLObjectKind::Framebuffer, names.framebuffer);
    objects.adopt(GLObjectKind::HandleARB, names.shader);
    return objects;
}

void deleteNames(const Names& names) {
    qv_glDeleteTextures(1, &names.texture);
    qv_glDeleteRenderbuffersEXT(1, &names.renderbuffer);
    qv_glDeleteFramebuffersEXT(1, &names.framebuffer);
    qv_glDeleteObjectARB(names.shader);
}

class GLObjectsGLTest : public GLTest {};

TEST_F(GLObjectsGLTest, TheLastHolderDeletesEveryKind) {
    const Names names = makeNames();
    auto first = std::make_unique<GLObjects>(holding(names));
    EXPECT_TRUE(first->soleHolder());
    GLObjects copy(*first);
    GLObjects assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.sameAs(*first));
    EXPECT_FALSE(first->soleHolder());

    first.reset();
    copy.release();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(existing(names), kAll) << "a holder is left";
    GLObjects moved(std::move(assigned));
    EXPECT_TRUE(assigned.empty());
    EXPECT_TRUE(moved.soleHolder());
    ChannelCapture capture;
    moved.release();
    EXPECT_EQ(existing(names), kNone);
    EXPECT_EQ(capture.text(), "");
    moved.release();  // holds nothing: a second release deletes nothing
}

TEST_F(GLObjectsGLTest, AssigningOverTheLastHolderDeletesItsObjects) {
    const Names replaced = makeNames();
    const Names kept = makeNames();
    GLObjects target = holding(replaced);
    GLObjects source = holding(kept);
    target = source;
    EXPECT_EQ(existing(replaced), kNone);
    EXPECT_EQ(existing(kept), kAll);
    target = source;  // the same objects already
    target = std::move(target);
    source.release();
    EXPECT_EQ(existing(kept), kAll);
    target.release();
    EXPECT_EQ(existing(kept), kNone);
}

TEST_F(GLObjectsGLTest, ReleasedUnderAnotherContextDeletesNothingOfEither) {
    const Names names = makeNames();
    GLObjects objects = holding(names);
    EXPECT_TRUE(objects.inCreatingContext());
    {
        HeadlessContext other(contextOptions());
        ASSERT_TRUE(other.valid()) << other.error();
        EXPECT_FALSE(objects.inCreatingContext());
        makeSameNumbers(names);
        const GLuint theirShader = qv_glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
        ASSERT_EQ(theirShader, names.shader) << "both contexts count from 1";
        ASSERT_EQ(existing(names), kAll);
        ChannelCapture capture;

        objects.release();
        EXPECT_TRUE(objects.empty());
        EXPECT_EQ(existing(names), kAll) << "this context's objects of the same numbers";
        EXPECT_EQ(capture.text(), "GL objects abandoned: 4 names of another context left undeleted\n");
        deleteNames(names);
    }
    ASSERT_TRUE(context().makeCurrent());
    EXPECT_EQ(existing(names), kAll) << "abandoned in their own context, not deleted";
    deleteNames(names);
}

// With no context current a release cannot reach any context's objects,
// and says that it left them.
TEST_F(GLObjectsGLTest, ReleasedWithNoContextCurrentTouchesNoContext) {
    const Names names = makeNames();
    GLObjects objects = holding(names);
    HeadlessContext::releaseCurrent();
    EXPECT_TRUE(objects.inCreatingContext());
    ChannelCapture capture;
    objects.release();
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(capture.text(), "qvGL::GLObjects::release(): GL objects abandoned: 4 names left undeleted, "
                              "no context is current\n");
    ASSERT_TRUE(context().makeCurrent());
    EXPECT_EQ(existing(names), kAll) << "the calls went nowhere";
    deleteNames(names);
}

}  // namespace
}  // namespace qvGL::test
