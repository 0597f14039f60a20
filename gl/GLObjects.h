// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The GL objects that one library object created, shared by all its copies.
///
/// Render targets, shaders, the compositor and the backing stores each hold one
/// GLObjects beside the names in their fields, so their copy operations are
/// plain member copies: a copy shares the objects, and the last holder to let
/// go deletes them. Applications have no use for it; it is public only because
/// those classes hold it by value.

#include <qvGL/base/Export.h>

namespace qvGL {

namespace detail {
class GLObjectGroup;
}

/// What a name adopted by GLObjects is, and so how it is deleted.
enum class GLObjectKind : unsigned char {
    Texture,       ///< glDeleteTextures
    Renderbuffer,  ///< glDeleteRenderbuffersEXT
    Framebuffer,   ///< glDeleteFramebuffersEXT
    HandleARB,     ///< glDeleteObjectARB: shader objects and programs
};

/// Shared ownership of the GL objects that one library object created.
class QVGL_API GLObjects {
public:
    GLObjects() noexcept = default;  ///< holds nothing
    /// Shares the other's objects.
    GLObjects(const GLObjects& other) noexcept;
    /// Takes over the other's share; the other holds nothing after.
    GLObjects(GLObjects&& other) noexcept;
    /// Lets go of the held objects first, as release() does, unless both
    /// already share them.
    GLObjects& operator=(const GLObjects& other) noexcept;
    /// Lets go of the held objects, as release() does, and takes over the
    /// other's share, unless both already share them.
    GLObjects& operator=(GLObjects&& other) noexcept;
    ~GLObjects();

    /// Records a name to delete; 0 is ignored. The first name fixes the
    /// creating context (the one current now). A name adopted while the
    /// objects are shared is shared with the other holders too.
    void adopt(GLObjectKind kind, unsigned int name);

    /// Lets go. The last holder deletes every name, in the order adopted,
    /// when the creating context is current. Otherwise it makes no GL call and
    /// one line on the debug channel says the names were abandoned: with
    /// another context current, deleting them would delete that context's
    /// objects of the same numbers; with no context current the deletes would
    /// go nowhere. The names then live until their context is destroyed.
    /// Afterwards this holds nothing. The creating context is known by its
    /// handle: one made after it was destroyed may get the same handle, and is
    /// then taken for it.
    void release() noexcept;

    /// release(), and the holder's fields that name the objects become 0 in
    /// the same step, so that none is left naming what may be deleted.
    template <class... Names>
    void releaseAndZero(Names&... names) noexcept {
        release();
        ((names = 0), ...);
    }

    /// True while no name is held.
    bool empty() const noexcept;
    /// True when GL calls made now cannot touch another context's objects:
    /// the creating context is current, or none is (also when empty; with none
    /// current the calls go nowhere). A holder asks before it unbinds or
    /// otherwise touches its objects on the way out.
    bool inCreatingContext() const noexcept;
    /// True while no other copy holds the same objects (also when empty).
    bool soleHolder() const noexcept;
    /// True when this and other hold the same objects.
    bool sameAs(const GLObjects& other) const noexcept { return group_ != nullptr && group_ == other.group_; }

private:
    detail::GLObjectGroup* group_ = nullptr;
};

}  // namespace qvGL
