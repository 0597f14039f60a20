// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A copy of a rectangle of the frame buffer, kept in a texture and drawn back
/// on request, so that a picture can be put back without drawing it again.

#include <qvGL/base/Export.h>
#include <qvGL/gl/GLObjects.h>

namespace qvGL {

/// The saved rectangle starts at the window origin (0, 0) and is width x
/// height pixels of the colour buffer named at construction (GL_BACK,
/// GL_FRONT, GL_BACK_LEFT ...). Its texture is a GL_TEXTURE_2D of exactly that
/// size, internal format GL_RGBA, so the context must take non-power-of-two
/// textures (BasicBackingStore is the variant that needs none).
///
/// Every grab copies straight from the colour buffer into the texture
/// (glCopyTexSubImage2D); no pixel passes through client memory.
///
/// Refused, with one line on qvGL::debugChannel() each and no GL error left:
/// - a buffer name no window has (see the constructor): every operation,
///   which then makes no GL call;
/// - a resize to a negative side (before any GL call), to a texture side
///   beyond GL_MAX_TEXTURE_SIZE, to a non-power-of-two size on a context
///   without non-power-of-two textures, on a core-profile context (a store
///   needs fixed-function texturing), or with no context current: the store
///   keeps its size, texture and grabbed flag; a store constructed so has no
///   texture, and its grabs and draws make no GL call.
///
/// Each operation that touches GL runs between captureAndSetGLState() and
/// restoreGLState(), which save and put back the viewport, the depth test,
/// scissor test and blending, the unpack alignment, the matrix mode, and the
/// active texture unit with, on it, GL_TEXTURE_1D, _2D and _3D on or off as
/// they were (each that was on bound to its texture again, with the texture
/// environment mode it had). Where the context has frame buffer objects, the
/// operation runs on frame buffer 0 (the window, whose buffer the store names)
/// and the application's draw and read frame buffer bindings come back after.
/// The store's settings are made on GL_TEXTURE0, and only what was saved from
/// the active unit is put back, so afterwards:
/// - glDrawBuffer and glReadBuffer both name the store's colour buffer (of
///   frame buffer 0; those of a bound frame buffer object are not touched);
/// - the store's texture keeps GL_NEAREST filters and GL_CLAMP wrapping (one
///   texel per pixel needs no filtering, and nearest sampling is cheaper);
/// - when another unit was active before, GL_TEXTURE0 keeps GL_TEXTURE_2D on
///   with the store's texture bound, and GL_REPLACE, whatever it had before;
/// - when GL_TEXTURE0 was active before, the store's texture stays bound to
///   its GL_TEXTURE_2D unless GL_TEXTURE_2D was on (the texture bound before
///   is then bound again), and its environment mode stays GL_REPLACE unless
///   one of GL_TEXTURE_1D, _2D and _3D was on.
/// draw() also brackets, inside those, what its textured quad depends on, and
/// puts each back as it was: the current GLSL program; fixed-function
/// texturing on the other units; on GL_TEXTURE0 3D, cube-map and rectangle
/// texturing, texture-coordinate generation and the texture matrix; culling,
/// polygon stipple and smoothing, the polygon mode, lighting, colour sum, fog,
/// alpha and stencil tests, the colour logic op, sample coverage, rasterizer
/// discard, sRGB writes, the clip planes and the colour write mask. Each is
/// changed (and put back) only where it differs from what the quad needs.
/// The saved state lives in a record per thread: stores on threads with
/// contexts of their own do not disturb each other, and on one thread
/// operations run one at a time and never nest (no store operation between
/// another's capture and restore).
///
/// Copies: the texture belongs to the store and all its copies together. A
/// copy (construction or assignment) names the same texture and creates no GL
/// object; what one copy grabs, every copy draws. The texture is deleted once
/// no copy holds it: by the last destructor, by assignment over the last
/// holder, or by a resize of the last holder (a resize gives only the resized
/// copy a new texture). A texture is deleted in the context that created it;
/// when another context is current then, it is left alone (and said so on
/// qvGL::debugChannel()).
class QVGL_API DrawBackingStore {
public:
    /// A store for the colour buffer with no texture and size 0 x 0; no GL call.
    /// A buffer no window has (GL_NONE, GL_FRONT_AND_BACK, GL_AUXi, a frame
    /// buffer object's attachment, any other number) is refused with one line;
    /// such a store makes no GL call, ever.
    explicit DrawBackingStore(unsigned int buffer);
    /// As the first form, then this class's resize(width, height).
    DrawBackingStore(unsigned int buffer, int width, int height);
    /// Member copies, the texture shared (see Copies); no GL call, except that
    /// assignment over the last holder of a texture deletes it.
    DrawBackingStore(const DrawBackingStore& other);
    /// Member copies, the texture shared (see Copies); no GL call, except that
    /// it deletes a texture of which this was the last holder.
    DrawBackingStore& operator=(const DrawBackingStore& other);
    /// Lets go of the texture: deleted when no copy holds it any more. Virtual,
    /// so a derived store may be deleted through a pointer to this class.
    virtual ~DrawBackingStore();

    /// The colour buffer the store saves and draws into (GL_BACK, ...).
    unsigned int getBuffer();
    /// Grabs are made only while enabled (the default); draw() and resize()
    /// work either way. No GL call.
    void enable(bool on);

    /// Saves the state listed above (glGetIntegerv, glGetTexEnviv), then sets
    /// the store's: glDrawBuffer and glReadBuffer, depth test, scissor test and
    /// blending off, glViewport(0, 0, width, height), unpack alignment 4,
    /// GL_TEXTURE0 active (glActiveTexture, when another unit was and the
    /// context has multitexturing), GL_TEXTURE_2D on with the store's texture
    /// bound, its filters and wrapping, and GL_REPLACE. With frame buffer
    /// objects the draw and read frame buffer bindings are read too (after the
    /// rest), and frame buffer 0 is bound first where another was. No GL call
    /// for a refused buffer, and none beyond the profile queries
    /// (glGetIntegerv of GL_CONTEXT_FLAGS, GL_CONTEXT_PROFILE_MASK) on a
    /// core-profile context.
    void captureAndSetGLState();
    /// Puts back what captureAndSetGLState() saved, as listed above; the
    /// application's frame buffer bindings last.
    void restoreGLState();

    /// Copies the whole rectangle into the texture and marks the store grabbed.
    /// No GL call, and not grabbed, while disabled, or while the store has a
    /// width or height of 0 or less (nothing to copy, and perhaps no texture yet).
    void regrab();
    /// Copies the current scissor box (GL_SCISSOR_BOX) to the same place in
    /// the texture; a full regrab() instead while not yet grabbed. No GL call
    /// while disabled. The box is not clamped: one reaching past the texture
    /// is refused by the GL (GL_INVALID_VALUE), and nothing is copied.
    void scissorRegrab();
    /// Copies the rectangle, clamped to the store as clampGrabArea() does, to
    /// the same place in the texture; a full regrab() instead while not yet
    /// grabbed, whatever the rectangle. No GL call while disabled; once
    /// grabbed, none either for a width or height of 0 or less, or when
    /// nothing of the rectangle lies inside the store.
    void subAreaRegrab(int x, int y, int width, int height);

    /// The same size: nothing at all, the grabbed flag included. A refused size
    /// (see above; glGetIntegerv(GL_MAX_TEXTURE_SIZE) to tell): one line and
    /// nothing else changes. Another size: not grabbed, the texture released
    /// (see Copies), a new one generated and allocated at the new size
    /// (glTexImage2D, no data, content undefined).
    virtual void resize(int newWidth, int newHeight);
    /// Draws the texture on a quad covering the viewport, one texel per pixel:
    /// the saved rectangle comes back at (0, 0), with depth test and blending
    /// off. The modelview and projection matrices are pushed through
    /// qvGLPushMatrix, set to identity and popped again; the state listed above
    /// is read (glGetIntegerv, glIsEnabled, glGetFloatv, glGetBooleanv) and
    /// changed where it differs. Does not look at the enabled or grabbed
    /// flags. No GL call while the store has a width or height of 0.
    virtual void draw();

protected:
    /// The rule of subAreaRegrab: a negative x or y becomes 0 and shortens the
    /// side by as much; a side reaching past the store's width or height ends
    /// there.
    void clampGrabArea(int& x, int& y, int& width, int& height);

    /// Steps shared with BasicBackingStore: a new texture of the given size in
    /// place of the current one; the quad of draw() with (s, t) at its far corner.
    void createTexture(int textureWidth, int textureHeight);
    /// The quad of draw() with the texture coordinates (s, t) at its far corner.
    void drawQuad(float s, float t);
    /// Whether a resize to newWidth x newHeight with a texture of the given
    /// size may go ahead; says why not on the debug channel, naming operation.
    bool acceptSize(const char* operation, int newWidth, int newHeight, int textureWidth, int textureHeight);

    /// The colour buffer the store saves and draws into.
    unsigned int buffer;
    unsigned int texture = 0;  ///< 0 while the store has none
    /// The width of the saved rectangle.
    int width = 0;
    /// The height of the saved rectangle.
    int height = 0;
    bool grabbed = false;  ///< the texture holds a full grab made since the last change of size
    /// Whether grabs are made (see enable()).
    bool enabled = true;

private:
    /// A buffer a window has, on a context with fixed-function texturing.
    bool canBracket();
    /// The state bracket of every operation, for this store.
    void beginOperation();
    void endOperation();

    GLObjects objects_;  // shares the texture with the copies
};

}  // namespace qvGL
