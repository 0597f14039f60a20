// SPDX-License-Identifier: MIT
#include <qvGL/gl/GLObjects.h>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

#include <utility>
#include <vector>

namespace qvGL {
namespace detail {

// Counted by its holders; the plain count matches the library's rule that
// GL-owning objects stay on the thread of their context.
class GLObjectGroup {
public:
    struct Name {
        GLObjectKind kind;
        unsigned int name;
    };

    // Starts at 1 for the GLObjects whose adopt() creates the group.
    int holders = 1;
    // Null when the first name was adopted with no context current; the context checks then cannot
    // tell contexts apart and let the current one through.
    platform::ContextHandle context = nullptr;
    std::vector<Name> names;

    // An unknown context on either side counts as a match; only two known, different handles give
    // false.
    bool inCreatingContext() const {
        const platform::ContextHandle current = platform::currentContext();
        return current == nullptr || context == nullptr || current == context;
    }

    // Runs when the last holder lets go. Names mean something only in their own context, where
    // another context may use the same number for a different object, so on a mismatch they are
    // reported and left rather than deleted.
    ~GLObjectGroup() {
        const platform::ContextHandle current = platform::currentContext();
        if (current == nullptr) {
            debugChannel().print("qvGL::GLObjects::release(): GL objects abandoned: %u names left undeleted, "
                                 "no context is current\n",
                                 static_cast<unsigned int>(names.size()));
            return;
        }
        if (context != nullptr && current != context) {
            debugChannel().print("GL objects abandoned: %u names of another context left undeleted\n",
                                 static_cast<unsigned int>(names.size()));
            return;
        }
        for (Name& entry : names) {
            switch (entry.kind) {
            case GLObjectKind::Texture: qv_glDeleteTextures(1, &entry.name); break;
            case GLObjectKind::Renderbuffer: qv_glDeleteRenderbuffersEXT(1, &entry.name); break;
            case GLObjectKind::Framebuffer: qv_glDeleteFramebuffersEXT(1, &entry.name); break;
            case GLObjectKind::HandleARB: qv_glDeleteObjectARB(entry.name); break;
            }
        }
    }
};

}  // namespace detail

GLObjects::GLObjects(const GLObjects& other) noexcept : group_(other.group_) {
    if (group_ != nullptr) ++group_->holders;
}

GLObjects::GLObjects(GLObjects&& other) noexcept : group_(std::exchange(other.group_, nullptr)) {}

GLObjects& GLObjects::operator=(const GLObjects& other) noexcept {
    if (group_ == other.group_) return *this;
    // The new group is counted before the old one is released, so it has its extra holder before
    // anything is destroyed.
    if (other.group_ != nullptr) ++other.group_->holders;
    release();
    group_ = other.group_;
    return *this;
}

GLObjects& GLObjects::operator=(GLObjects&& other) noexcept {
    if (this == &other) return *this;
    // If both objects share a group with 2 holders, this lowers the count to 1, and the hold taken
    // over from other is the one that remains.
    release();
    group_ = std::exchange(other.group_, nullptr);
    return *this;
}

GLObjects::~GLObjects() { release(); }

void GLObjects::adopt(GLObjectKind kind, unsigned int name) {
    // Zero is GL's "no object"; skipping it creates no group, so empty() stays true.
    if (name == 0) return;
    if (group_ == nullptr) {
        group_ = new detail::GLObjectGroup;
        // Recorded once, at the first name: names adopted later must come from the same context.
        // They also belong to every copy that shares the group.
        group_->context = platform::currentContext();
    }
    group_->names.push_back({kind, name});
}

void GLObjects::release() noexcept {
    // Clearing group_ first makes a second release() do nothing.
    detail::GLObjectGroup* group = std::exchange(group_, nullptr);
    if (group != nullptr && --group->holders == 0) delete group;
}

bool GLObjects::empty() const noexcept { return group_ == nullptr; }

bool GLObjects::inCreatingContext() const noexcept { return group_ == nullptr || group_->inCreatingContext(); }

bool GLObjects::soleHolder() const noexcept { return group_ == nullptr || group_->holders == 1; }

}  // namespace qvGL
