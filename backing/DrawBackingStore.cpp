#include <qvGL/backing/DrawBackingStore.h>

#include <qvGL/backing/detail/BackingStoreRules.h>
#include <qvGL/backing/detail/SavedBackingState.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL {

namespace {

constexpr GLenum kTextureTargets[3] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D};
constexpr GLenum kTextureBindings[3] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D};
constexpr GLenum kMatrixModes[2] = {GL_MODELVIEW, GL_PROJECTION};

// The store's settings are made on GL_TEXTURE0; another unit is switched to
// only where the context has units to switch.
bool otherUnit(GLint unit) { return unit != GL_TEXTURE0 && extensionExists(kMultitexture); }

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
    objects_.releaseAndZero(texture);
}

unsigned int DrawBackingStore::getBuffer() { return buffer; }

void DrawBackingStore::enable(bool on) { enabled = on; }

void DrawBackingStore::captureAndSetGLState() {
    // Read into a fresh record, so a query the context refuses leaves GL's
    // initial value rather than another operation's.
    detail::SavedBackingState saved;
    qv_glGetIntegerv(GL_ACTIVE_TEXTURE, &saved.activeTexture);
    for (int i = 0; i < 3; ++i) qv_glGetIntegerv(kTextureTargets[i], &saved.textureEnabled[i]);
    for (int i = 0; i < 3; ++i) qv_glGetIntegerv(kTextureBindings[i], &saved.textureBinding[i]);
    qv_glGetIntegerv(GL_SCISSOR_TEST, &saved.scissorTest);
    qv_glGetIntegerv(GL_DEPTH_TEST, &saved.depthTest);
    qv_glGetIntegerv(GL_VIEWPORT, saved.viewport);
    qv_glGetIntegerv(GL_BLEND, &saved.blend);
    qv_glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved.unpackAlignment);
    qv_glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &saved.textureEnvMode);
    qv_glGetIntegerv(GL_MATRIX_MODE, &saved.matrixMode);
    detail::savedBackingState() = saved;

    qv_glDrawBuffer(buffer);
    qv_glReadBuffer(buffer);
    qv_glDisable(GL_DEPTH_TEST);
    qv_glDisable(GL_SCISSOR_TEST);
    qv_glDisable(GL_BLEND);
    qv_glViewport(0, 0, width, height);
    qv_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (otherUnit(saved.activeTexture)) qv_glActiveTexture(GL_TEXTURE0);
    qv_glEnable(GL_TEXTURE_2D);
    qv_glBindTexture(GL_TEXTURE_2D, texture);
    qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

void DrawBackingStore::restoreGLState() {
    const detail::SavedBackingState& saved = detail::savedBackingState();
    qv_glViewport(saved.viewport[0], saved.viewport[1], saved.viewport[2], saved.viewport[3]);
    // The capture switched all three off, so only those that were on need a call.
    if (saved.depthTest) qv_glEnable(GL_DEPTH_TEST);
    if (saved.scissorTest) qv_glEnable(GL_SCISSOR_TEST);
    if (saved.blend) qv_glEnable(GL_BLEND);
    qv_glPixelStorei(GL_UNPACK_ALIGNMENT, saved.unpackAlignment);
    if (otherUnit(saved.activeTexture)) qv_glActiveTexture(static_cast<GLenum>(saved.activeTexture));
    for (int i = 0; i < 3; ++i) {
        if (saved.textureEnabled[i]) {
            qv_glEnable(kTextureTargets[i]);
            qv_glBindTexture(kTextureTargets[i], static_cast<GLuint>(saved.textureBinding[i]));
            qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, saved.textureEnvMode);
        } else {
            qv_glDisable(kTextureTargets[i]);
        }
    }
    qv_glMatrixMode(static_cast<GLenum>(saved.matrixMode));
}

void DrawBackingStore::clampGrabArea(int& x, int& y, int& w, int& h) {
    BackingStoreRules::clampGrabArea(x, y, w, h, width, height);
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
    objects_.releaseAndZero(texture);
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
