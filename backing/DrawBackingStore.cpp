#include <qvGL/backing/DrawBackingStore.h>

#include <qvGL/backing/detail/BackingStoreRules.h>
#include <qvGL/backing/detail/BackingBracket.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL {

namespace {

constexpr GLenum kMatrixModes[2] = {GL_MODELVIEW, GL_PROJECTION};

}  // namespace

DrawBackingStore::DrawBackingStore(unsigned int buffer) : buffer(buffer) {}

DrawBackingStore::DrawBackingStore(unsigned int buffer, int width, int height) : DrawBackingStore(buffer) {
    DrawBackingStore::resize(width, height);
}

// Defined here, not in the header, so that an application's copies use the
// library's own code.
DrawBackingStore::DrawBackingStore(const DrawBackingStore& other) = default;
DrawBackingStore& DrawBackingStore::operator=(const DrawBackingStore& other) = default;

DrawBackingStore::~DrawBackingStore() {
    objects_.release();
    texture = 0;
}

unsigned int DrawBackingStore::getBuffer() { return buffer; }

void DrawBackingStore::enable(bool on) { enabled = on; }

void DrawBackingStore::captureAndSetGLState() {
    detail::captureBracket({buffer, width, height, texture});
}

void DrawBackingStore::restoreGLState() { detail::restoreBracket(); }

void DrawBackingStore::clampGrabArea(int& x, int& y, int& w, int& h) {
    detail::BackingStoreRules::clampGrabArea(x, y, w, h, width, height);
}

void DrawBackingStore::resize(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height) return;
    grabbed = false;
    width = newWidth;
    height = newHeight;
    createTexture(width, height);
}

void DrawBackingStore::createTexture(int textureWidth, int textureHeight) {
    // Deleted only when no copy still holds it; the new name is this store's alone.
    objects_.release();
    texture = 0;
    GLuint name = 0;
    qv_glGenTextures(1, &name);
    texture = name;
    objects_.adopt(GLObjectKind::Texture, texture);
    captureAndSetGLState();
    qv_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    restoreGLState();
}

void DrawBackingStore::regrab() {
    // An empty store may have no texture yet, and a copy into none would
    // raise a GL error (or write into the context's default texture).
    if (!enabled || width <= 0 || height <= 0) return;
    captureAndSetGLState();
    qv_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    grabbed = true;
    restoreGLState();
}

void DrawBackingStore::scissorRegrab() {
    if (!enabled) return;
    if (!grabbed) {
        regrab();
        return;
    }
    captureAndSetGLState();
    GLint read[4] = {};
    qv_glGetIntegerv(GL_SCISSOR_BOX, read);
    detail::ScissorBox& box = detail::backingScissorBox();
    box = {read[0], read[1], read[2], read[3]};
    qv_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, box.x, box.y, box.width, box.height);
    restoreGLState();
}

void DrawBackingStore::subAreaRegrab(int x, int y, int w, int h) {
    if (!enabled) return;
    if (!grabbed) {
        regrab();
        return;
    }
    if (w <= 0 || h <= 0) return;
    clampGrabArea(x, y, w, h);
    // Wholly outside the store: nothing to copy, and the GL would reject a negative size.
    if (w <= 0 || h <= 0) return;
    captureAndSetGLState();
    qv_glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, w, h);
    restoreGLState();
}

void DrawBackingStore::draw() { drawQuad(1.0f, 1.0f); }

void DrawBackingStore::drawQuad(float s, float t) {
    captureAndSetGLState();
    for (GLenum mode : kMatrixModes) {
        qv_glMatrixMode(mode);
        qvGLPushMatrix();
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
    for (GLenum mode : kMatrixModes) {
        qv_glMatrixMode(mode);
        qvGLPopMatrix();
    }
    restoreGLState();
}

}  // namespace qvGL
