// SPDX-License-Identifier: MIT
#include "DemoSteps.h"

#include <qvGL/composite/LayerCompositionPolicy.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/entry_points.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

#include "PngFile.h"
#include "Solids.h"

namespace demo {

namespace {

using qvGL::FrameBufferObject;

// Draws three layers, merges them through FBOCompositor, then tests DrawBackingStore against the
// merged picture; the steps pass their results on through one shared Demo. Targets and compositor
// must exist first, since the later steps dereference them without a check. State is captured
// before the compositing pass and compared after it, and the destination is read back as the
// reference picture. The window steps then depend on their order: the composite goes into GL_BACK,
// the store grabs it, the marker moves over it, and the last frame is compared with the reference.
constexpr int kSpiralLevels = 48;
constexpr int kRedrawPasses = 5;  // timed passes of the composite into GL_BACK
constexpr int kMarkerFrames = 8;
// Even, as is the dot size, so halving it to centre a square loses no pixel.
constexpr int kMarkerSize = 36;  // pixels a side
constexpr int kTrailDotSize = 8;

// Layer i on texture unit i; the composite covers the whole destination.
class FullFramePolicy : public qvGL::LayerCompositionPolicy {
public:
    // This index and the enum below must name the same unit: layer 2 gives 2 here and GL_TEXTURE2
    // there.
    int getTextureUnitIndex(int layer) override { return layer; }
    unsigned int getTextureUnit(int layer) override { return GL_TEXTURE0 + static_cast<unsigned int>(layer); }
    // With both matrices at identity the corners at -1 and 1 are clip coordinates, so the quad
    // fills whatever viewport is set; the steps set it before they composite. The matrices stay at
    // identity afterwards, with GL_MODELVIEW current.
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

// Picks the best mode the driver offers, textures before render buffers; null means
// single-sampled. The text doubles as the wording in makeTargets' account.
const char* multisampleMode() {
    if (qvGL::extensionExists(qvGL::kTextureMultisample)) return "multisample textures";
    // Both are needed: a shader cannot sample a multisampled render buffer, so its samples have to
    // be resolved by a blit first.
    if (qvGL::extensionExists(qvGL::kFramebufferMultisample) && qvGL::extensionExists(qvGL::kFramebufferBlit))
        return "multisample render buffers";
    return nullptr;
}

// Records the reason and hands it back, so a step can fail in one return statement. A later
// failure replaces an earlier one.
std::string fail(Demo& demo, const std::string& why) {
    demo.failure = why;
    return why;
}

// The object starts at 0 by 0 and gets its real size from resize(), whose result decides: on false
// the target is destroyed here and the caller gets null.
std::unique_ptr<FrameBufferObject> makeTarget(int type, int width, int height, bool multisample) {
    auto target = std::make_unique<FrameBufferObject>(type, 0, 0, false, multisample);
    return target->resize(width, height) ? std::move(target) : nullptr;
}

// Needs GL_MODELVIEW current. The outer push stays open during the recursion, so turns and rises
// add up: level 0 stands at 17 degrees and 0.03 up, level 47 at 816 degrees and 1.44 up. The inner
// pair keeps a cube's own offset and tilt from reaching the next level. At level 47 there are 48
// outer pushes and one inner, 49 in all, while GL guarantees a modelview stack of just 32.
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

// Milliseconds `work` takes, GL work included.
template <typename Work>
double timed(Work work) {
    // Waits for work queued earlier, which would otherwise be counted in this measurement.
    qv_glFinish();
    const auto start = std::chrono::steady_clock::now();
    work();
    qv_glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's order is kept. Five passes give values[2], eight restores
// the mean of values[3] and values[4]; an empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The store and readWindow work on the window's back buffer.
void bindWindow() { qv_glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// Window coordinates, y up, one unit a pixel, on frame buffer 0.
void windowProjection(const Demo& demo) {
    // Viewport and projection must span the same size, or a unit is no longer a pixel and
    // readWindow's pixel count fails.
    qv_glViewport(0, 0, demo.width, demo.height);
    qv_glMatrixMode(GL_PROJECTION);
    qv_glLoadIdentity();
    qv_glOrtho(0, demo.width, 0, demo.height, -1, 1);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();
}

// Under windowProjection the integer corners lie on pixel edges, so the square fills exactly size
// * size pixels, from x to x + size - 1 across.
void drawSquare(int x, int y, int size, float r, float g, float b) {
    qv_glColor4f(r, g, b, 1);
    qv_glBegin(GL_QUADS);
    qv_glVertex2i(x, y);
    qv_glVertex2i(x + size, y);
    qv_glVertex2i(x + size, y + size);
    qv_glVertex2i(x, y + size);
    qv_glEnd();
}

// Where the marker's centre is in frame `frame`: an arc over the middle of the picture.
void markerCentre(const Demo& demo, int frame, int& x, int& y) {
    // Dividing by one less than the frame count makes t run from 0 to 1 inclusive, and needs at
    // least two frames. At 960x540 frame 0 is at (288, 162), and x grows by about 62 pixels a
    // frame. That exceeds the 22 pixels (18 + 4) at which a marker and the previous dot would
    // touch.
    const float t = static_cast<float>(frame) / (kMarkerFrames - 1);
    x = static_cast<int>((0.3f + 0.45f * t) * demo.width);
    y = static_cast<int>((0.3f + 0.35f * std::sin(3.14159265f * t)) * demo.height);
}

}  // namespace

std::string makeTargets(Demo& demo) {
    const char* mode = multisampleMode();
    const bool multisample = mode != nullptr;
    // The sample bits in the type and the multisample flag given to makeTarget go together: both
    // set or both off.
    const int samples = multisample ? FrameBufferObject::SAMPLES_4 : 0;
    // Depth as a texture: in the multisample-texture mode a render buffer would
    // be single-sampled and the target incomplete.
    const int types[] = {FrameBufferObject::COLOR_TEXTURE | samples,
                         FrameBufferObject::COLOR_TEXTURE | FrameBufferObject::DEPTH_TEXTURE | samples,
                         FrameBufferObject::COLOR_TEXTURE | samples};
    // Layer 1 alone has depth, as the solids are the one layer drawn with a depth test. A failed
    // target stays in the list as null, so no later step may run after this failure.
    for (int type : types) {
        demo.layers.push_back(makeTarget(type, demo.width, demo.height, multisample));
        if (!demo.layers.back()) return fail(demo, "a layer target is incomplete");
    }
    // Single-sampled in either mode, because readBack calls glReadPixels on it and GL refuses that
    // for a multisampled frame buffer.
    demo.destination = makeTarget(FrameBufferObject::COLOR_TEXTURE, demo.width, demo.height, false);
    if (!demo.destination) return fail(demo, "the destination target is incomplete");

    FrameBufferObject& background = *demo.layers[0];
    FrameBufferObject& solids = *demo.layers[1];
    FrameBufferObject& overlay = *demo.layers[2];
    // Demo declares the compositor after the targets, so it is destroyed before them.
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
    // The quad covers the whole layer with alpha 1, so no clear is needed before it. The first
    // colour holds for the two bottom corners and the second for the two top ones; GL interpolates
    // between them.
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
    // The cast keeps the fraction: 960 / 540 is 1.78, where integer division would give 1 and
    // stretch the picture.
    const double aspect = static_cast<double>(demo.width) / demo.height;
    // A half height of 0.1 at distance 0.3 gives a vertical field of view of about 37 degrees.
    qv_glFrustum(-0.1 * aspect, 0.1 * aspect, -0.1, 0.1, 0.3, 20.0);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();

    qv_glEnable(GL_DEPTH_TEST);
    qv_glEnable(GL_LIGHTING);
    qv_glEnable(GL_LIGHT0);
    qv_glEnable(GL_NORMALIZE);
    // Lets glColor set the ambient and diffuse material; without it lighting would ignore the
    // solids' colours.
    qv_glEnable(GL_COLOR_MATERIAL);
    qv_glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat lightPosition[] = {-2.0f, 3.0f, 4.0f, 0.0f};
    const GLfloat specular[] = {0.6f, 0.6f, 0.6f, 1.0f};
    // GL transforms the position by the modelview matrix of this moment. Set while that is
    // identity, the light stays fixed to the eye; after the translation and tilt below it would
    // turn with the scene. The fourth component, 0, makes it a direction, not a point.
    qv_glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    qv_glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    qv_glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    qv_glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40.0f);

    // Moves the scene back between the near and far planes and tilts it. The solids build on this
    // matrix, so the transforms of the first three stand between a push and a pop.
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
    // Needs no push: the spiral is drawn last, and the next step that draws loads identity.
    qv_glTranslatef(0.0f, -0.5f, 0.0f);
    spiral(0);

    GLint driverDepth = 0;
    qv_glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &driverDepth);
    // drawOverlay relies on this: with lighting left on, its panels would be shaded instead of
    // taking their glColor values. The material and light parameters keep what was set above.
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
    // This layer has no depth attachment, so colour is all there is to clear.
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
    // Order matters, since a later quad replaces the colour and alpha under it. The progress strip
    // (0.035 to 0.095 of the height) lies within the status bar (0 to 0.13), so its pixels end
    // with alpha 0.85, not a mix with 0.72.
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
        // Rows go downwards from 0.86 of the height to 0.30 for row 7, inside the side panel's
        // 0.18 to 0.94. Alpha falls from 0.8 to 0.31, and the widths repeat after five rows.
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
    // The policy's quad fills the current viewport and sets none itself.
    demo.destination->resetViewport();
    demo.compositor->compositeToTarget();
    // The texture target tells which multisample mode makeTargets chose: with render buffers the
    // layer's texture is not a multisample one.
    return demo.layers[0]->getTextureTarget() == GL_TEXTURE_2D_MULTISAMPLE
               ? "FBOCompositor, one pass, samples averaged in the program"
               : "FBOCompositor, one pass";
}

std::string captureState(Demo& demo) {
    // Has to come directly before composite(): a state change made in between would be counted as
    // the pass's.
    demo.check = std::make_unique<qvGL::StateLeakCheck>();
    return "StateLeakCheck: basic, light, clip-plane, material, texture";
}

std::string compareState(Demo& demo) {
    // Needs captureState() to have run. The lines are appended and the count below is the list's
    // size, so details must be empty on entry.
    for (const qvGL::StateDifference& difference : demo.check->differences()) demo.details.push_back(difference.line);
    char account[96];
    std::snprintf(account, sizeof account, "%zu values the pass left changed:", demo.details.size());
    return account;
}

std::string readBack(Demo& demo) {
    // The cast comes first so that the whole product is computed in size_t; 960x540 gives
    // 2,073,600 bytes.
    demo.pixels.assign(static_cast<size_t>(demo.width) * demo.height * 4, 0);
    demo.destination->enable();
    // Packs rows at width * 4 bytes whatever was set before. An alignment of 8 would pad rows of
    // odd width and write past the buffer.
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    qv_glReadPixels(0, 0, demo.width, demo.height, GL_RGBA, GL_UNSIGNED_BYTE, demo.pixels.data());
    demo.destination->disable();
    char account[64];
    std::snprintf(account, sizeof account, "%dx%d RGBA", demo.width, demo.height);
    return account;
}

std::string drawToWindow(Demo& demo) {
    bindWindow();
    qv_glViewport(0, 0, demo.width, demo.height);
    // Nothing here points the compositor back at demo.destination, so later passes go to the
    // window too.
    demo.compositor->setDestination(GL_BACK);
    demo.compositor->compositeToTarget();  // the first pass into this buffer is not timed
    std::vector<double> passes;
    // The median keeps one slow pass from shifting the figure, which moveMarker reports beside its
    // restore time.
    for (int i = 0; i < kRedrawPasses; ++i) passes.push_back(timed([&] { demo.compositor->compositeToTarget(); }));
    demo.redrawMilliseconds = median(passes);
    char account[96];
    std::snprintf(account, sizeof account, "composite into GL_BACK of frame buffer 0, %.2f ms a pass",
                  demo.redrawMilliseconds);
    return account;
}

std::string grabWindow(Demo& demo) {
    bindWindow();
    demo.store = std::make_unique<qvGL::DrawBackingStore>(GL_BACK, demo.width, demo.height);
    // Takes GL_BACK as it is now, so the composite must be there and the marker must not.
    demo.store->regrab();
    char account[96];
    std::snprintf(account, sizeof account, "DrawBackingStore of GL_BACK, %dx%d, regrab()", demo.width, demo.height);
    return account;
}

std::string moveMarker(Demo& demo) {
    bindWindow();
    qvGL::DrawBackingStore& store = *demo.store;
    std::vector<double> restores;
    std::vector<double> regrabs;
    // The order within a frame is the point: restore, add the dot, regrab the dot, then draw the
    // marker. Since the marker comes after the regrab, the store's picture gains the trail but not
    // the marker, and the next draw() erases it.
    for (int frame = 0; frame < kMarkerFrames; ++frame) {
        restores.push_back(timed([&] { store.draw(); }));  // the picture without the last marker
        // A store operation may leave GL_TEXTURE_2D on with its texture bound.
        qv_glDisable(GL_TEXTURE_2D);
        windowProjection(demo);
        int x = 0;
        int y = 0;
        // Frame 0 has no earlier marker, so eight frames leave seven dots and seven regrab times.
        if (frame > 0) {
            // The dot left where the marker was joins the picture.
            markerCentre(demo, frame - 1, x, y);
            const int dotX = x - kTrailDotSize / 2;
            const int dotY = y - kTrailDotSize / 2;
            drawSquare(dotX, dotY, kTrailDotSize, 0.95f, 0.9f, 0.7f);
            regrabs.push_back(timed([&] { store.subAreaRegrab(dotX, dotY, kTrailDotSize, kTrailDotSize); }));
            qv_glDisable(GL_TEXTURE_2D);
        }
        markerCentre(demo, frame, x, y);
        const int half = kMarkerSize / 2;
        drawSquare(x - half, y - half, kMarkerSize, 0.1f, 0.1f, 0.12f);
        // Inset by 4 on each side: a 28 pixel square inside the 36 pixel one, which leaves a dark
        // border.
        drawSquare(x - half + 4, y - half + 4, kMarkerSize - 8, 1.0f, 0.55f, 0.1f);
    }
    qv_glColor4f(1, 1, 1, 1);
    char account[112];
    std::snprintf(account, sizeof account, "%d frames: restore %.2f vs redraw %.2f ms; regrab %.2f ms",
                  kMarkerFrames, median(restores), demo.redrawMilliseconds, median(regrabs));
    return account;
}

std::string readWindow(Demo& demo) {
    std::vector<std::uint8_t> frame(static_cast<size_t>(demo.width) * demo.height * 4, 0);
    bindWindow();
    qv_glReadBuffer(GL_BACK);
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    qv_glReadPixels(0, 0, demo.width, demo.height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    // The store put the composite back exactly each frame: only the marker and
    // the trail's dots (which never overlap it) differ from the composite.
    int changed = 0;
    // Steps a pixel at a time and skips alpha, which a window without alpha bits reads back as 1.
    // demo.pixels must hold readBack's picture at the same size.
    for (size_t i = 0; i < frame.size(); i += 4) {
        if (frame[i] != demo.pixels[i] || frame[i + 1] != demo.pixels[i + 1] || frame[i + 2] != demo.pixels[i + 2])
            ++changed;
    }
    // Swapped before the check, so a failed step still leaves the window's picture to be written.
    // It also replaces the reference: a second call would compare the window with itself.
    demo.pixels.swap(frame);
    // 36 * 36 + 7 * 8 * 8 = 1296 + 448 = 1744. The count holds provided the marker and dots differ
    // in colour from the composite under them.
    const int expected = kMarkerSize * kMarkerSize + (kMarkerFrames - 1) * kTrailDotSize * kTrailDotSize;
    char account[96];
    if (changed != expected) {
        std::snprintf(account, sizeof account, "%d pixels differ from the composite, not %d (marker and trail)",
                      changed, expected);
        return fail(demo, account);
    }
    std::snprintf(account, sizeof account, "GL_BACK; %d pixels differ: the marker and its trail", changed);
    return account;
}

std::string writeImage(Demo& demo, const std::string& path) {
    std::string error;
    if (!writePng(path, demo.width, demo.height, demo.pixels, error)) return fail(demo, error);
    // Zeroed first, so if stat fails the account shows 0 KiB. writePng has closed the file by now,
    // so the size is final.
    struct stat info {};
    stat(path.c_str(), &info);
    char account[160];
    std::snprintf(account, sizeof account, "%s (%lld KiB)", path.c_str(),
                  static_cast<long long>(info.st_size / 1024));
    return account;
}

}  // namespace demo
