// SPDX-License-Identifier: MIT
#include <qvGL/backing/DrawBackingStore.h>

#include <qvGL/backing/detail/BackingBracket.h>
#include <qvGL/backing/detail/BackingStoreRules.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL {

namespace {

// drawQuad() walks this list twice, to push and then to pop, so both matrix stacks end at the
// depth they had.
constexpr GLenum kMatrixModes[2] = {GL_MODELVIEW, GL_PROJECTION};

using detail::BracketScope;

}  // namespace

// A refused name is still stored. acceptSize() then turns down every size for it, so width and
// height stay 0 and grabs and draws return early.
DrawBackingStore::DrawBackingStore(unsigned int buffer) : buffer(buffer) {
    if (!detail::BackingStoreRules::namesWindowBuffer(buffer)) {
        debugChannel().print("qvGL::DrawBackingStore::DrawBackingStore(): 0x%X names no colour buffer of a window; "
                             "the store makes no GL call\n",
                             buffer);
    }
}

DrawBackingStore::DrawBackingStore(unsigned int buffer, int width, int height) : DrawBackingStore(buffer) {
    DrawBackingStore::resize(width, height);
}

// Defined here, not in the header, so that an application's copies use the
// library's own code.
DrawBackingStore::DrawBackingStore(const DrawBackingStore& other) = default;
// The size and flags are plain fields, so they part ways after the copy. A grab through one store
// fills the shared texture but does not set the other's grabbed flag, and that store's next
// partial grab may therefore be a full one.
DrawBackingStore& DrawBackingStore::operator=(const DrawBackingStore& other) = default;

DrawBackingStore::~DrawBackingStore() {
    objects_.releaseAndZero(texture);
}

unsigned int DrawBackingStore::getBuffer() { return buffer; }

void DrawBackingStore::enable(bool on) { enabled = on; }

// Only the public pair asks this. The internal operations call beginOperation() directly, because
// they get that far only with a size that acceptSize() has passed after the same two checks.
bool DrawBackingStore::canBracket() {
    return detail::BackingStoreRules::namesWindowBuffer(buffer) && detail::contextHasFixedFunction();
}

void DrawBackingStore::captureAndSetGLState() {
    if (canBracket()) beginOperation();
}

void DrawBackingStore::restoreGLState() {
    if (canBracket()) endOperation();
}

void DrawBackingStore::beginOperation() {
    // Passes the fields as they are now, so a new size or texture name must be stored before the
    // bracket opens.
    detail::captureBracket(BracketScope::kEveryOperation, {buffer, width, height, texture});
}

void DrawBackingStore::endOperation() { detail::restoreBracket(BracketScope::kEveryOperation); }

void DrawBackingStore::clampGrabArea(int& x, int& y, int& w, int& h) {
    detail::BackingStoreRules::clampGrabArea(x, y, w, h, width, height);
}

bool DrawBackingStore::acceptSize(const char* operation, int newWidth, int newHeight, int textureWidth,
                                  int textureHeight) {
    using detail::BackingStoreRules::SizeVerdict;
    // The constructor said so once; the store stays without a texture.
    if (!detail::BackingStoreRules::namesWindowBuffer(buffer)) return false;
    if (newWidth < 0 || newHeight < 0) {
        debugChannel().print("%s: %d x %d refused: a side is negative\n", operation, newWidth, newHeight);
        return false;
    }
    // Asked first: with no context current nothing is written, and the
    // capability answers are not asked for where no context could give them.
    GLint maxSize = -1;
    qv_glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize < 0) {
        debugChannel().print("%s: refused: no GL context is current\n", operation);
        return false;
    }
    if (!detail::contextHasFixedFunction()) {
        debugChannel().print("%s: refused: the context is a core profile, and a backing store needs "
                             "fixed-function texturing (a compatibility profile)\n",
                             operation);
        return false;
    }
    // Without the extension, the texture's sides decide, not the saved rectangle's: 640 x 480 can
    // pass when the caller hands in a 1024 x 512 texture.
    const bool powerOfTwoOnly = !extensionExists(kTextureNonPowerOfTwo);
    switch (detail::BackingStoreRules::judgeSize(newWidth, newHeight, textureWidth, textureHeight, maxSize,
                                                 powerOfTwoOnly)) {
    case SizeVerdict::kAccepted:
        return true;
    case SizeVerdict::kNegative:
        break;  // said above
    case SizeVerdict::kBeyondMaximum:
        debugChannel().print("%s: %d x %d refused: a texture of %d x %d is beyond GL_MAX_TEXTURE_SIZE %d\n",
                             operation, newWidth, newHeight, textureWidth, textureHeight, maxSize);
        break;
    case SizeVerdict::kNotPowerOfTwo:
        debugChannel().print("%s: %d x %d refused: the context takes no non-power-of-two textures "
                             "(a BasicBackingStore needs none)\n",
                             operation, newWidth, newHeight);
        break;
    }
    return false;
}

void DrawBackingStore::resize(int newWidth, int newHeight) {
    // A new store is 0 x 0, so resize(0, 0) on it ends here and it still has no texture.
    if (newWidth == width && newHeight == height) return;
    if (!acceptSize("qvGL::DrawBackingStore::resize()", newWidth, newHeight, newWidth, newHeight)) return;
    // The new texture has undefined content, so the next partial grab must become a full one.
    grabbed = false;
    width = newWidth;
    height = newHeight;
    createTexture(width, height);
}

void DrawBackingStore::createTexture(int textureWidth, int textureHeight) {
    // Deleted only when no copy still holds it; the new name is this store's alone.
    objects_.releaseAndZero(texture);
    GLuint name = 0;
    qv_glGenTextures(1, &name);
    texture = name;
    // Registers the name with the shared ownership, through which releaseAndZero() later knows
    // whether a copy still holds it.
    objects_.adopt(GLObjectKind::Texture, texture);
    // Binds the new texture, so the allocation below applies to it and not to the application's.
    beginOperation();
    qv_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    endOperation();
}

void DrawBackingStore::regrab() {
    // An empty store may have no texture yet, and a copy into none would
    // raise a GL error (or write into the context's default texture).
    if (!enabled || width <= 0 || height <= 0) return;
    beginOperation();
    // Reads from the store's own buffer, which the bracket has just selected. Window pixel (0, 0)
    // goes to texel (0, 0), also when the texture is larger than the rectangle.
    qv_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    grabbed = true;
    endOperation();
}

void DrawBackingStore::scissorRegrab() {
    if (!enabled) return;
    // A partial copy into a texture never filled would leave undefined texels around it for draw()
    // to show.
    if (!grabbed) {
        regrab();
        return;
    }
    beginOperation();
    GLint read[4] = {};
    // The bracket switches the scissor test off but leaves the box alone, so this still reads the
    // application's box. If the query writes nothing, the zeros give an empty copy.
    qv_glGetIntegerv(GL_SCISSOR_BOX, read);
    detail::ScissorBox& box = detail::backingScissorBox();
    box = {read[0], read[1], read[2], read[3]};
    qv_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, box.x, box.y, box.width, box.height);
    endOperation();
}

void DrawBackingStore::subAreaRegrab(int x, int y, int w, int h) {
    if (!enabled) return;
    if (!grabbed) {
        regrab();
        return;
    }
    if (w <= 0 || h <= 0) return;
    // In a store 100 wide, x = -10 with w = 30 becomes x = 0, w = 20, and x = 90 with w = 30 keeps
    // w = 10. At x = 120 the width comes out negative, hence the second test.
    clampGrabArea(x, y, w, h);
    // Wholly outside the store: nothing to copy, and the GL would reject a negative size.
    if (w <= 0 || h <= 0) return;
    beginOperation();
    qv_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, w, h);
    endOperation();
}

// The texture is exactly the size of the rectangle, so its far corner is (1, 1).
void DrawBackingStore::draw() { drawQuad(1.0f, 1.0f); }

void DrawBackingStore::drawQuad(float s, float t) {
    // Nothing to draw: a side of 0, or never sized (every size refused).
    if (width <= 0 || height <= 0) return;
    beginOperation();
    // Must follow beginOperation(): this capture works on GL_TEXTURE0, which the first makes
    // active, and may change the matrix mode, which the first has already saved.
    detail::captureBracket(BracketScope::kDraw, {buffer, width, height, texture});
    for (GLenum mode : kMatrixModes) {
        qv_glMatrixMode(mode);
        qvGLPushMatrix();
        // With both matrices identity, the vertices at -1 and 1 land on the corners of the
        // viewport, which the bracket has set to width x height.
        qv_glLoadIdentity();
    }
    qv_glBegin(GL_QUADS);
    qv_glTexCoord2f(0.0f, 0.0f);
    qv_glVertex3i(-1, -1, -1);
    qv_glTexCoord2f(s, 0.0f);
    qv_glVertex3i(1, -1, -1);
    qv_glTexCoord2f(s, t);
    qv_glVertex3i(1, 1, -1);
    qv_glTexCoord2f(0.0f, t);
    qv_glVertex3i(-1, 1, -1);
    qv_glEnd();
    // Popped before the brackets close, because this loop changes the matrix mode that
    // endOperation() puts back.
    for (GLenum mode : kMatrixModes) {
        qv_glMatrixMode(mode);
        qvGLPopMatrix();
    }
    // Closed in reverse order: these settings go back while GL_TEXTURE0 is still active, then
    // endOperation() returns to the application's unit, matrix mode and frame buffers.
    detail::restoreBracket(BracketScope::kDraw);
    endOperation();
}

}  // namespace qvGL
