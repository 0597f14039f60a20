#include "DemoSteps.h"

#include <qvGL/composite/LayerCompositionPolicy.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/entry_points.h>

#include <cstdio>
#include <sys/stat.h>

#include "PngFile.h"
#include "Solids.h"

namespace demo {

namespace {

using qvGL::FrameBufferObject;

constexpr int kSpiralLevels = 48;

// Layer i on texture unit i; the composite covers the whole destination.
class FullFramePolicy : public qvGL::LayerCompositionPolicy {
public:
    int getTextureUnitIndex(int layer) override { return layer; }
    unsigned int getTextureUnit(int layer) override { return GL_TEXTURE0 + static_cast<unsigned int>(layer); }
    void drawComposite() override {
        qv_glMatrixMode(GL_PROJECTION);
        qv_glLoadIdentity();
        qv_glMatrixMode(GL_MODELVIEW);
        qv_glLoadIdentity();
        qv_glBegin(GL_QUADS);
        qv_glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
        qv_glVertex2f(-1, -1);
        qv_glMultiTexCoord2f(GL_TEXTURE0, 1, 0);
        qv_glVertex2f(1, -1);
        qv_glMultiTexCoord2f(GL_TEXTURE0, 1, 1);
        qv_glVertex2f(1, 1);
        qv_glMultiTexCoord2f(GL_TEXTURE0, 0, 1);
        qv_glVertex2f(-1, 1);
        qv_glEnd();
    }
};

const char* multisampleMode() {
    if (qvGL::extensionExists(qvGL::kTextureMultisample)) return "multisample textures";
    if (qvGL::extensionExists(qvGL::kFramebufferMultisample) && qvGL::extensionExists(qvGL::kFramebufferBlit))
        return "multisample render buffers";
    return nullptr;
}

std::string fail(Demo& demo, const std::string& why) {
    demo.failure = why;
    return why;
}

std::unique_ptr<FrameBufferObject> makeTarget(int type, int width, int height, bool multisample) {
    auto target = std::make_unique<FrameBufferObject>(type, 0, 0, false, multisample);
    return target->resize(width, height) ? std::move(target) : nullptr;
}

void spiral(int level) {
    if (level == kSpiralLevels) return;
    qvGLPushMatrix();
    qv_glRotatef(17.0f, 0, 1, 0);
    qv_glTranslatef(0.0f, 0.03f, 0.0f);
    qvGLPushMatrix();
    qv_glTranslatef(1.05f, 0, 0);
    qv_glRotatef(level * 11.0f, 1, 1, 0);
    const float t = static_cast<float>(level) / kSpiralLevels;
    qv_glColor3f(0.95f - 0.5f * t, 0.45f + 0.4f * t, 0.2f + 0.7f * t);
    drawCube(0.07f);
    qvGLPopMatrix();
    spiral(level + 1);
    qvGLPopMatrix();
}

}  // namespace

std::string makeTargets(Demo& demo) {
    const char* mode = multisampleMode();
    const bool multisample = mode != nullptr;
    const int samples = multisample ? FrameBufferObject::SAMPLES_4 : 0;
    // Depth as a texture: in the multisample-texture mode a render buffer would
    // be single-sampled and the target incomplete.
    const int types[] = {FrameBufferObject::COLOR_TEXTURE | samples,
                         FrameBufferObject::COLOR_TEXTURE | FrameBufferObject::DEPTH_TEXTURE | samples,
                         FrameBufferObject::COLOR_TEXTURE | samples};
    for (int type : types) {
        demo.layers.push_back(makeTarget(type, demo.width, demo.height, multisample));
        if (!demo.layers.back()) return fail(demo, "a layer target is incomplete");
    }
    demo.destination = makeTarget(FrameBufferObject::COLOR_TEXTURE, demo.width, demo.height, false);
    if (!demo.destination) return fail(demo, "the destination target is incomplete");

    FrameBufferObject& background = *demo.layers[0];
    FrameBufferObject& solids = *demo.layers[1];
    FrameBufferObject& overlay = *demo.layers[2];
    demo.compositor = std::make_unique<qvGL::FBOCompositor>(new FullFramePolicy);
    demo.compositor->setLayers({&background, &solids, &overlay});  // bottom first; builds the program
    demo.compositor->setDestination(*demo.destination);

    char account[96];
    if (multisample) {
        std::snprintf(account, sizeof account, "3 layers + destination, %s, %d samples", mode,
                      demo.layers[0]->getSamples());
    } else {
        std::snprintf(account, sizeof account, "3 layers + destination, single-sampled");
    }
    return account;
}

std::string drawBackground(Demo& demo) {
    FrameBufferObject& layer = *demo.layers[0];
    layer.enable();
    layer.resetViewport();
    qv_glMatrixMode(GL_PROJECTION);
    qv_glLoadIdentity();
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();
    qv_glBegin(GL_QUADS);
    qv_glColor4f(0.05f, 0.07f, 0.16f, 1);
    qv_glVertex2f(-1, -1);
    qv_glVertex2f(1, -1);
    qv_glColor4f(0.42f, 0.58f, 0.78f, 1);
    qv_glVertex2f(1, 1);
    qv_glVertex2f(-1, 1);
    qv_glEnd();
    layer.disable();
    return "opaque vertical gradient";
}

std::string drawSolids(Demo& demo) {
    FrameBufferObject& layer = *demo.layers[1];
    layer.enable();
    layer.resetViewport();
    qv_glClearColor(0, 0, 0, 0);  // transparent where no solid is
    qv_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    qv_glMatrixMode(GL_PROJECTION);
    qv_glLoadIdentity();
    const double aspect = static_cast<double>(demo.width) / demo.height;
    qv_glFrustum(-0.1 * aspect, 0.1 * aspect, -0.1, 0.1, 0.3, 20.0);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();

    qv_glEnable(GL_DEPTH_TEST);
    qv_glEnable(GL_LIGHTING);
    qv_glEnable(GL_LIGHT0);
    qv_glEnable(GL_NORMALIZE);
    qv_glEnable(GL_COLOR_MATERIAL);
    qv_glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat lightPosition[] = {-2.0f, 3.0f, 4.0f, 0.0f};
    const GLfloat specular[] = {0.6f, 0.6f, 0.6f, 1.0f};
    qv_glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    qv_glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    qv_glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    qv_glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40.0f);

    qv_glTranslatef(0.0f, -0.35f, -4.2f);
    qv_glRotatef(18.0f, 1, 0, 0);
    qvGLPushMatrix();
    qv_glColor3f(0.85f, 0.82f, 0.75f);
    drawSphere(0.55f, 48, 32);
    qvGLPopMatrix();
    qvGLPushMatrix();
    qv_glTranslatef(-1.55f, 0.35f, -0.4f);
    qv_glRotatef(65.0f, 1, 0.3f, 0);
    qv_glColor3f(0.2f, 0.65f, 0.45f);
    drawTorus(0.42f, 0.14f, 48, 24);
    qvGLPopMatrix();
    qvGLPushMatrix();
    qv_glTranslatef(1.6f, 0.1f, -0.6f);
    qv_glRotatef(30.0f, 1, 1, 0);
    qv_glColor3f(0.75f, 0.3f, 0.35f);
    drawCube(0.32f);
    qvGLPopMatrix();
    qv_glTranslatef(0.0f, -0.5f, 0.0f);
    spiral(0);

    GLint driverDepth = 0;
    qv_glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &driverDepth);
    qv_glDisable(GL_COLOR_MATERIAL);
    qv_glDisable(GL_NORMALIZE);
    qv_glDisable(GL_LIGHT0);
    qv_glDisable(GL_LIGHTING);
    qv_glDisable(GL_DEPTH_TEST);
    qv_glColor4f(1, 1, 1, 1);
    layer.disable();

    char account[96];
    // Each cube of the spiral nests in the one before it, and has one level of its own.
    std::snprintf(account, sizeof account, "lit solids; a cube spiral nests %d matrices (driver: %d)",
                  kSpiralLevels + 1, driverDepth);
    return account;
}

std::string drawOverlay(Demo& demo) {
    FrameBufferObject& layer = *demo.layers[2];
    layer.enable();
    layer.resetViewport();
    qv_glClearColor(0, 0, 0, 0);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    // Window coordinates, y up; the panels do not overlap, so each pixel holds
    // one panel's colour and alpha as drawn (no blending inside the layer).
    qv_glMatrixMode(GL_PROJECTION);
    qv_glLoadIdentity();
    qv_glOrtho(0, demo.width, 0, demo.height, -1, 1);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();
    struct Panel {
        float x0, y0, x1, y1;
        float r, g, b, a;
    };
    const float w = static_cast<float>(demo.width);
    const float h = static_cast<float>(demo.height);
    const Panel panels[] = {
        {0, 0, w, 0.13f * h, 0.04f, 0.05f, 0.08f, 0.72f},                          // status bar
        {0.02f * w, 0.18f * h, 0.2f * w, 0.94f * h, 0.1f, 0.12f, 0.2f, 0.55f},      // side panel
        {0.78f * w, 0.74f * h, 0.98f * w, 0.94f * h, 0.95f, 0.75f, 0.2f, 0.45f},    // note
        {0.03f * w, 0.035f * h, 0.35f * w, 0.095f * h, 0.3f, 0.8f, 0.95f, 0.85f},  // progress
    };
    qv_glBegin(GL_QUADS);
    for (const Panel& p : panels) {
        qv_glColor4f(p.r, p.g, p.b, p.a);
        qv_glVertex2f(p.x0, p.y0);
        qv_glVertex2f(p.x1, p.y0);
        qv_glVertex2f(p.x1, p.y1);
        qv_glVertex2f(p.x0, p.y1);
    }
    // Rows of the side panel's list.
    for (int row = 0; row < 8; ++row) {
        const float y = (0.86f - 0.08f * row) * h;
        qv_glColor4f(0.85f, 0.88f, 0.95f, 0.8f - 0.07f * row);
        qv_glVertex2f(0.04f * w, y);
        qv_glVertex2f((0.12f + 0.008f * (row % 5)) * w, y);
        qv_glVertex2f((0.12f + 0.008f * (row % 5)) * w, y + 0.035f * h);
        qv_glVertex2f(0.04f * w, y + 0.035f * h);
    }
    qv_glEnd();
    qv_glColor4f(1, 1, 1, 1);
    layer.disable();
    return "4 translucent panels and a list";
}

std::string composite(Demo& demo) {
    demo.destination->resetViewport();
    demo.compositor->compositeToTarget();
    return demo.layers[0]->getTextureTarget() == GL_TEXTURE_2D_MULTISAMPLE
               ? "FBOCompositor, one pass, samples averaged in the program"
               : "FBOCompositor, one pass";
}

std::string readBack(Demo& demo) {
    demo.pixels.assign(static_cast<size_t>(demo.width) * demo.height * 4, 0);
    demo.destination->enable();
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    qv_glReadPixels(0, 0, demo.width, demo.height, GL_RGBA, GL_UNSIGNED_BYTE, demo.pixels.data());
    demo.destination->disable();
    char account[64];
    std::snprintf(account, sizeof account, "%dx%d RGBA", demo.width, demo.height);
    return account;
}

std::string writeImage(Demo& demo, const std::string& path) {
    std::string error;
    if (!writePng(path, demo.width, demo.height, demo.pixels, error)) return fail(demo, error);
    struct stat info {};
    stat(path.c_str(), &info);
    char account[160];
    std::snprintf(account, sizeof account, "%s (%lld KiB)", path.c_str(),
                  static_cast<long long>(info.st_size / 1024));
    return account;
}

}  // namespace demo
