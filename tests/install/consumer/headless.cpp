// SPDX-License-Identifier: MIT
// An application's smoke test built against the installed libraries only: a
// headless context from libqvGL-headless, and every public class of libqvGL
// called once on it with a small result read back from GL. The classes the
// application derives from (the compositor's policy, a backing store) and the
// casts between counted objects need the library's type information, so a
// missing export fails the link here. The state capsules write to standard
// error; that output is not checked.
#include <qvGL/headless/HeadlessContext.h>
#include <qvGL/qvGL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs a fixed sequence of small checks on one 16x16 context. main() first provokes a refused
// context, then makes the real one, loads the entry points and directs the library's debug channel
// into a string before the groups run. The groups share the context's GL state and that string, so
// they put back state or clear the text where a later check relies on it. A failed check is
// counted and the run goes on; the count decides the exit status and whether the collected channel
// text is printed.
int failures = 0;

// Reports and returns, so the caller goes on after a failure and one run can show several.
void check(bool condition, const char* what) {
    if (!condition) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// Everything the library says on its debug channel, so checks can read it.
std::string channel;

using Pixel = std::array<int, 4>;

// Reads from whichever framebuffer is bound at the time, so callers check a render target before
// disabling it. If GL rejects the read, the zeros remain and fail the comparisons below, which
// expect a non-zero alpha.
Pixel readPixel(int x, int y) {
    unsigned char bytes[4] = {};
    qv_glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Each channel within `tolerance` of the expected 8-bit value.
bool within(const Pixel& pixel, Pixel expected, int tolerance = 1) {
    // The channels are ints, so the difference may be negative. With a tolerance of 1, 127 and 129
    // both match 128.
    for (int i = 0; i < 4; ++i)
        if (std::abs(pixel[i] - expected[i]) > tolerance) return false;
    return true;
}

// A clear ignores the viewport and fills the whole bound buffer.
void clearTo(float r, float g, float b, float a) {
    qv_glClearColor(r, g, b, a);
    qv_glClear(GL_COLOR_BUFFER_BIT);
}

// The whole viewport, with texture coordinates 0..1 on unit 0.
void drawFullQuad() {
    // The corners are at -1 and 1, so without a shader they cover the viewport only while the
    // modelview and projection matrices are identity. Each texture coordinate precedes its vertex,
    // because glVertex takes the coordinate that is current at that moment.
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

// Reading the error also clears it, so a group that ends with this does not pass its error on to
// the next.
bool noGLError() { return qv_glGetError() == GL_NO_ERROR; }

// Side of the window and of the render targets, so one viewport fits both and pixel coordinates
// run from 0 to 15.
constexpr int kSize = 16;

// Passes the vertex through without the matrices, so drawFullQuad() fills the viewport whatever
// they hold.
const char* const kVertexSource = "void main() { gl_Position = gl_Vertex; }\n";
// The output depends on `tint`, so the linker has to keep the uniform active; setUniform and
// printUniformDiagnostics rely on that.
const char* const kFragmentSource = "uniform vec4 tint;\nvoid main() { gl_FragColor = tint; }\n";

// The application's compositing policy: layer n on unit n, one quad over the
// destination.
class AppPolicy : public qvGL::LayerCompositionPolicy {
public:
    // The plain index, whereas getTextureUnit() gives the matching GL name: layer 1 is 1 here and
    // GL_TEXTURE1 there.
    int getTextureUnitIndex(int layer) override { return layer; }
    unsigned int getTextureUnit(int layer) override { return GL_TEXTURE0 + layer; }
    // Called back from the compositor. The counter shows that the library reached this override.
    void drawComposite() override {
        ++draws;
        drawFullQuad();
    }
    int draws = 0;
};

// The application's backing store, counting what it draws back.
class AppStore : public qvGL::DrawBackingStore {
public:
    using DrawBackingStore::DrawBackingStore;
    // Counts and then hands over to the library's drawing, so a call through a base reference can
    // be told from a direct base call.
    void draw() override {
        ++draws;
        DrawBackingStore::draw();
    }
    // Copied along with the store, so a copy starts from the source's count.
    int draws = 0;
};

// Runs before the real context exists, so a refusal cannot disturb it.
void contextErrors() {
    qvGL::HeadlessContext::Options options;
    options.majorVersion = 9;
    options.minorVersion = 9;
    qvGL::HeadlessContext impossible(options);
    check(!impossible.valid() && !impossible.error().empty(), "HeadlessContext reports a context it cannot make");
}

void capabilities() {
    check(qvGL::isInitialized(), "isInitialized after initializeExtensions");
    check(qvGL::extensionExists(qvGL::kFramebufferObject) && qvGL::extensionExists(qvGL::kShaderObjects) &&
              qvGL::extensionExists(qvGL::kMultitexture),
          "extensionExists on llvmpipe");
    // 99 lies outside the known extensions and must give false, not an out-of-range lookup.
    check(!qvGL::extensionExists(static_cast<qvGL::GLExtension>(99)), "extensionExists of an unknown value");
    check(qvGL::isFBOSupported(), "isFBOSupported");
    // Wrapping in std::string compares the characters and not the pointers. -1 is no blend factor
    // and must give the fallback name.
    check(std::string(qvGL::getBlendStr(GL_ONE_MINUS_SRC_ALPHA)) == "GL_ONE_MINUS_SRC_ALPHA" &&
              std::string(qvGL::getUniformType(GL_FLOAT_VEC4_ARB)) == "GL_FLOAT_VEC4_ARB" &&
              std::string(qvGL::getBufferStr(GL_BACK)) == "GL_BACK" &&
              std::string(qvGL::getDepthFuncStr(GL_LEQUAL)) == "GL_LEQUAL" &&
              std::string(qvGL::getBlendStr(-1)) == "UNKNOWN",
          "enumerant names");
}

bool underWine() {
#if defined(_WIN32)
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's ntdll exports this function and the one in Windows does not, so its presence tells
    // the two apart.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// Provokes a known GL error with capture on and looks for the driver's text on the debug channel.
void driverMessages() {
    // Drops earlier text, because the check below expects the driver's message at the very start.
    channel.clear();
    check(qvGL::captureDriverMessages(true), "captureDriverMessages on a KHR_debug context");
    qv_glEnable(0x1234);
    // Besides checking the error this consumes it, so a later noGLError() does not find it.
    check(qv_glGetError() == GL_INVALID_ENUM, "the driver raised the error");
    check(channel.rfind("GL driver message: source API, type error, id ", 0) == 0 &&
              channel.find("GL_INVALID_ENUM in glEnable(0x1234)") != std::string::npos,
          "a driver message on the debug channel");
    // Wine's opengl32 hands the driver a callback of its own for the
    // library's, so the callback reads back as Wine's and the release is
    // refused there; the release is checked everywhere else.
    if (underWine()) {
        qvGL::releaseDriverMessages();
        return;
    }
    check(qvGL::releaseDriverMessages(), "releaseDriverMessages");
    // The first release ended the capture, so a second one has nothing to release and must say so.
    check(!qvGL::releaseDriverMessages(), "releaseDriverMessages when nothing is captured");
}

// Pushes further than the driver's own stack allows. Each level moves x by 1, so the x translation
// equals the number of levels: with a driver depth of 32 there are 40 levels, and it climbs to 40
// and falls back to 0.
void deepMatrixStack() {
    int depth = 0;
    qv_glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glLoadIdentity();
    const int levels = depth + 8;  // past the driver's stack
    for (int i = 0; i < levels; ++i) {
        qvGLPushMatrix();
        qv_glTranslatef(1, 0, 0);
    }
    float matrix[16] = {};
    // Matrices are stored by column, which puts the x translation at index 12.
    qv_glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    check(static_cast<int>(matrix[12]) == levels, "pushes past the driver's depth keep translating");
    bool popsRestore = true;
    // The first pop returns to levels - 1, as the translation of the topmost level is undone. The
    // last one leaves the identity loaded above, which later groups need.
    for (int i = levels - 1; i >= 0; --i) {
        qvGLPopMatrix();
        qv_glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        popsRestore = popsRestore && static_cast<int>(matrix[12]) == i;
    }
    check(popsRestore, "each pop restores its level's matrix");
    // Plain glPushMatrix calls past the limit would raise GL_STACK_OVERFLOW, and the matching pops
    // GL_STACK_UNDERFLOW.
    check(noGLError(), "the deep matrix stack neither overflows nor underflows");
}

void glObjects() {
    unsigned int name = 0;
    qv_glGenTextures(1, &name);
    // glGenTextures only reserves a name. The texture exists from its first binding, and until
    // then glIsTexture would be false.
    qv_glBindTexture(GL_TEXTURE_2D, name);
    qv_glBindTexture(GL_TEXTURE_2D, 0);
    qvGL::GLObjects owner;
    // From here on the owner deletes the texture, so the name is not deleted by hand.
    owner.adopt(qvGL::GLObjectKind::Texture, name);
    {
        // The scope ends the copy's life early, so the next check sees what its destructor did to
        // the shared texture.
        qvGL::GLObjects copy = owner;
        check(copy.sameAs(owner) && !owner.soleHolder(), "GLObjects copies share");
    }
    check(owner.soleHolder() && qv_glIsTexture(name), "GLObjects: a copy's end deletes nothing");
    owner.release();
    check(owner.empty() && !qv_glIsTexture(name), "GLObjects: the last holder deletes the texture");
}

// A program drawing its `tint` uniform into a render target.
void shadersAndTarget() {
    // The colour goes into a texture, so that it can be drawn back below.
    qvGL::FrameBufferObject target(qvGL::FrameBufferObject::COLOR_TEXTURE | qvGL::FrameBufferObject::DEPTH_RB, kSize,
                                   kSize, false, false);
    check(target.init(), "FrameBufferObject::init");
    // The copy stands for the same GL objects. It is used further down to texture from what was
    // drawn through the original.
    qvGL::FrameBufferObject copy = target;
    check(copy.getWidth() == kSize && copy.getHeight() == kSize && copy.getTextureTarget() == GL_TEXTURE_2D,
          "FrameBufferObject copy");

    qv::Reference<qvGL::ShaderObject> vs = new qvGL::ShaderObject(qvGL::ShaderObject::VERTEX_SHADER);
    qv::Reference<qvGL::ShaderObject> fs = new qvGL::ShaderObject(qvGL::ShaderObject::FRAGMENT_SHADER);
    // The `compiled` member is read directly to show that compile() recorded its success.
    check(vs->compile(kVertexSource, "smoke.vert") && fs->compile(kFragmentSource, "smoke.frag") && fs->compiled,
          "ShaderObject::compile");
    qv::Reference<qvGL::ShaderProgram> program = new qvGL::ShaderProgram;
    // Attaches once from the program's side and once from the shader's, which exercises both
    // directions before linking.
    program->attach(*vs);
    fs->attach(*program);
    check(program->link("smoke") && program->linked && program->validate(), "ShaderProgram::link");
    program->objects.push_back(fs);
    // The list holds base-class references, so the cast works only if the application and the
    // library agree on the type information.
    check(dynamic_cast<qvGL::ShaderObject*>(program->objects[0].get()) == fs.get(),
          "dynamic_cast from qv::ReferenceCount to ShaderObject");

    target.enable();
    // Fits the viewport to the target, which must be done after enabling it and before drawing.
    target.resetViewport();
    clearTo(0, 0, 0, 1);
    program->enable();
    // A uniform is set on the program in use, so this follows enable().
    program->setUniform("tint", 0.0f, 1.0f, 0.0f, 1.0f);
    drawFullQuad();
    // Fixed-function texturing comes next and would have no effect on fragments while the program
    // is in use.
    program->disable();
    check(within(readPixel(8, 8), {0, 255, 0, 255}), "the program's tint in the render target");
    target.disable();

    // Drawn back from the target's colour texture.
    qv_glViewport(0, 0, kSize, kSize);
    // Black first, so green can come only from the textured quad.
    clearTo(0, 0, 0, 1);
    qv_glEnable(GL_TEXTURE_2D);
    copy.useTexture(qvGL::FrameBufferObject::COLOR_TEXTURE);
    // GL_REPLACE takes the texture's colour as it is, without multiplying in the current colour.
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawFullQuad();
    qv_glDisable(GL_TEXTURE_2D);
    qv_glBindTexture(GL_TEXTURE_2D, 0);
    check(within(readPixel(3, 12), {0, 255, 0, 255}), "FrameBufferObject::useTexture");
    check(noGLError(), "render target and program");
}

// Takes the same two sources through the free functions that return bare GL handles, so the status
// queries and the deletion are done by hand here.
void shaderFunctions() {
    const unsigned int vs = qvGL::createShaderObject("smoke vertex", kVertexSource, GL_VERTEX_SHADER_ARB);
    const unsigned int fs = qvGL::createShaderObject("smoke fragment", kFragmentSource, GL_FRAGMENT_SHADER_ARB);
    int compiled[2] = {};
    qv_glGetObjectParameterivARB(vs, GL_OBJECT_COMPILE_STATUS_ARB, &compiled[0]);
    qv_glGetObjectParameterivARB(fs, GL_OBJECT_COMPILE_STATUS_ARB, &compiled[1]);
    check(vs != 0 && fs != 0 && compiled[0] && compiled[1], "createShaderObject");
    unsigned int program = qv_glCreateProgramObjectARB();
    qv_glAttachObjectARB(program, vs);
    qv_glAttachObjectARB(program, fs);
    qvGL::linkProgram(program);
    int linked = 0;
    qv_glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    check(linked == 1, "linkProgram");
    // Keeps text from earlier groups, which also used `tint`, from satisfying the search below.
    channel.clear();
    qvGL::printUniformDiagnostics(program);
    check(channel.find("has the following active uniforms") != std::string::npos &&
              channel.find("tint") != std::string::npos,
          "printUniformDiagnostics");
    // GL keeps a deleted shader for as long as it is attached, so these go away together with the
    // program.
    qv_glDeleteObjectARB(vs);
    qv_glDeleteObjectARB(fs);
    qv_glDeleteObjectARB(program);
    check(noGLError(), "shader functions");
}

// Opaque red under half-transparent blue.
void compositor() {
    using qvGL::FrameBufferObject;
    FrameBufferObject bottom(FrameBufferObject::COLOR_TEXTURE, kSize, kSize, false, false);
    FrameBufferObject top(FrameBufferObject::COLOR_TEXTURE, kSize, kSize, false, false);
    FrameBufferObject picture(FrameBufferObject::COLOR_TEXTURE, kSize, kSize, false, false);
    check(bottom.init() && top.init() && picture.init(), "compositor targets");
    bottom.enable();
    clearTo(1, 0, 0, 1);
    top.enable();
    clearTo(0, 0, 1, 0.5f);
    top.disable();

    // The raw pointer is for reading the counter and comparing addresses; the references created
    // next own the object.
    AppPolicy* policy = new AppPolicy;
    qv::Reference<qvGL::LayerCompositionPolicy> held = policy;
    qv::Reference<qv::ReferenceCount> counted = held;
    check(dynamic_cast<AppPolicy*>(counted.get()) == policy,
          "dynamic_cast from qv::ReferenceCount to the application's policy");
    {
        // The scope makes the compositor's destructor run before the reference count is checked
        // again.
        qvGL::FBOCompositor compositor(held);
        compositor.setLayers({&bottom, &top});
        compositor.setDestination(picture);
        qv_glViewport(0, 0, kSize, kSize);
        compositor.compositeToTarget();
        check(policy->draws == 1, "the compositor called the application's policy");
        // The three are `held`, `counted` and the compositor's own. When the compositor goes, two
        // are left.
        check(held->refCount() == 3, "the compositor holds one reference to its policy");
    }
    check(held->refCount() == 2, "the compositor let go of its policy");
    // Binds the destination again so that readPixel() reads it and not the window.
    picture.enable();
    // Blue has alpha 0.5, so red is 1 x 0.5 and blue 1 x 0.5, each about 128. Alpha is 0.5 x 0.5 +
    // 1 x 0.5 = 0.75, about 191. The wider tolerance leaves room for rounding both in the stored
    // layer and in the blend.
    check(within(readPixel(8, 8), {128, 0, 128, 191}, 2), "blue over red, weighted by blue's alpha");
    picture.disable();
    check(noGLError(), "compositor");
}

// Grabs of the window's back buffer, drawn back over another picture.
void backingStores() {
    // The stores grab from GL_BACK, which belongs to the window's framebuffer and not to a
    // framebuffer object.
    qv_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    AppStore saved(GL_BACK, kSize, kSize);
    clearTo(1, 1, 0, 1);
    saved.regrab();
    // Covers the yellow with blue, so yellow at the check proves that the store drew it.
    clearTo(0, 0, 1, 1);
    saved.draw();
    check(within(readPixel(8, 8), {255, 255, 0, 255}), "DrawBackingStore puts back what it grabbed");

    AppStore copy = saved;  // shares the texture
    // The copy took over the count of 1 from `saved`, so it is reset to make the next draw the
    // first.
    copy.draws = 0;
    clearTo(0, 0, 0, 1);
    // Drawing through the base type reaches AppStore::draw() only by virtual dispatch, which the
    // counter confirms.
    qvGL::DrawBackingStore& base = copy;
    base.draw();
    check(copy.draws == 1 && within(readPixel(2, 13), {255, 255, 0, 255}),
          "a copied store draws the shared texture through the application's override");
    check(dynamic_cast<AppStore*>(&base) == &copy, "dynamic_cast to the application's store");

    clearTo(1, 0, 1, 1);
    // Refreshes the 4x4 corner with magenta. Pixel 1,1 lies inside it and changes; pixel 8,8 lies
    // outside and keeps the earlier yellow.
    saved.subAreaRegrab(0, 0, 4, 4);
    clearTo(0, 0, 0, 1);
    saved.draw();
    check(within(readPixel(1, 1), {255, 0, 255, 255}) && within(readPixel(8, 8), {255, 255, 0, 255}),
          "subAreaRegrab refreshes only its rectangle");

    // Neither 12 nor 10 is a power of two, and the store is smaller than the window: pixel 5,5
    // falls inside it and 14,14 outside, where the black clear must remain.
    qvGL::BasicBackingStore basic(GL_BACK, 12, 10);
    check(basic.ceilPowerOfTwo(12) == 16, "ceilPowerOfTwo");
    clearTo(0, 1, 1, 1);
    basic.regrab();
    clearTo(0, 0, 0, 1);
    basic.draw();
    check(within(readPixel(5, 5), {0, 255, 255, 255}) && within(readPixel(14, 14), {0, 0, 0, 255}),
          "BasicBackingStore puts back its rectangle only");
    qvGL::BasicBackingStore basicCopy = basic;
    qvGL::DrawBackingStore* asBase = &basicCopy;
    check(dynamic_cast<qvGL::BasicBackingStore*>(asBase) == &basicCopy, "dynamic_cast to BasicBackingStore");
    check(noGLError(), "backing stores");
}

void stateUtility() {
    int viewport[4] = {};
    qvGL::StateUtility::getGLIntStateVariable(GL_VIEWPORT, viewport);
    // The viewport still has the size that earlier groups set, which is the window's.
    check(viewport[2] == kSize && viewport[3] == kSize, "StateUtility::getGLIntStateVariable");
    qvGL::StateUtility::stateEnableDisable(GL_CULL_FACE, 1);
    check(qv_glIsEnabled(GL_CULL_FACE), "StateUtility::stateEnableDisable");
    // Culling is put back to its initial, disabled state for the groups that follow.
    qvGL::StateUtility::stateEnableDisable(GL_CULL_FACE, 0);

    float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // The third argument is the matrix mode to leave behind. The matrix must land in the
    // projection stack while the mode ends as GL_MODELVIEW.
    qvGL::StateUtility::loadMatrix(GL_PROJECTION, scale, GL_MODELVIEW);
    float projection[16] = {};
    qvGL::StateUtility::getGLFloatStateVariable(GL_PROJECTION_MATRIX, projection);
    int mode = 0;
    qvGL::StateUtility::getGLIntStateVariable(GL_MATRIX_MODE, &mode);
    check(projection[0] == 2 && mode == GL_MODELVIEW, "StateUtility::loadMatrix");
    qvGL::StateUtility::printGLProjectionMatrix();
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Undoes the scale, which would otherwise stay in force for later groups.
    qvGL::StateUtility::loadMatrix(GL_PROJECTION, identity, GL_MODELVIEW);
    check(noGLError(), "StateUtility");
}

// Captures known values, changes them, and expects the reset to bring the captured ones back.
void basicStateCapsule() {
    qv_glDisable(GL_BLEND);
    qv_glClearColor(0.25f, 0, 0, 1);
    qvGL::BasicStateCapsule capsule;
    capsule.captureBasicState();
    check(capsule.stored.viewport[2] == kSize && capsule.stored.blend == 0 && capsule.stored.colorClearValue[0] == 0.25f,
          "BasicStateCapsule::captureBasicState");
    qv_glEnable(GL_BLEND);
    qv_glClearColor(0.75f, 0, 0, 1);
    // Called while the state differs from the capture, so that there is something to compare; it
    // has to come before the reset.
    capsule.compareToBasicState();
    capsule.resetBasicState();
    float clear[4] = {};
    qv_glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    check(!qv_glIsEnabled(GL_BLEND) && clear[0] == 0.25f, "BasicStateCapsule::resetBasicState");
    check(noGLError(), "BasicStateCapsule");
}

// Sets one unusual value in each family of state, so that a capture holding only defaults would
// not pass.
void stateCapsule() {
    double plane[4] = {1, 0, 0, 0.5};
    // GL transforms a clip plane by the inverse of the modelview matrix when it is set. That
    // matrix is identity here, so the 0.5 is stored unchanged.
    qvGL::ClipPlaneStateCapsule::setGLDoubleClipPlaneState(GL_CLIP_PLANE0, plane);
    float shininess = 10;
    qvGL::MaterialStateCapsule::setGLFloatMaterialState(GL_FRONT, GL_SHININESS, &shininess);
    float diffuse[4] = {0.5f, 0.25f, 0, 1};
    qvGL::LightStateCapsule::setGLFloatLightState(GL_LIGHT1, GL_DIFFUSE, diffuse);
    int envMode = GL_DECAL;
    qvGL::TextureStateCapsule::setGLIntTexEnvState(GL_TEXTURE_ENV_MODE, &envMode);

    qvGL::StateCapsule capsule;
    capsule.captureState();
    // diffuse[1][1] is the green channel of light 1, and equation[0][3] is the last coefficient of
    // plane 0. Eight lights is the minimum that OpenGL guarantees.
    check(capsule.lightState.stored.numberOfLights == 8 && capsule.lightState.stored.diffuse[1][1] == 0.25f &&
              capsule.clipPlaneState.stored.equation[0][3] == 0.5 && capsule.materialState.stored.shininess[0] == 10 &&
              capsule.textureState.stored.envMode == GL_DECAL && capsule.basicState.stored.viewport[2] == kSize,
          "StateCapsule::captureState");

    // Changes only the light and the material after the capture; these are the two values read
    // back after the reset.
    float otherDiffuse[4] = {1, 1, 1, 1};
    qvGL::LightStateCapsule::setGLFloatLightState(GL_LIGHT1, GL_DIFFUSE, otherDiffuse);
    shininess = 20;
    qvGL::MaterialStateCapsule::setGLFloatMaterialState(GL_FRONT, GL_SHININESS, &shininess);
    capsule.compareToState();
    capsule.resetState();
    float readDiffuse[4] = {};
    qvGL::LightStateCapsule::getGLFloatLightState(GL_LIGHT1, GL_DIFFUSE, readDiffuse);
    float readShininess = 0;
    qvGL::MaterialStateCapsule::getGLFloatMaterialState(GL_FRONT, GL_SHININESS, &readShininess);
    check(readDiffuse[1] == 0.25f && readShininess == 10, "StateCapsule::resetState");
    check(noGLError(), "StateCapsule");
}

}  // namespace

void stateLeakCheck() {
    // Takes its snapshot on construction, so the changes below count as leaks against it.
    qvGL::StateLeakCheck leaks;
    check(!leaks.refused(), "StateLeakCheck: the snapshot is taken");
    // The colour is changed on purpose further down. With its label ignored, the line width must
    // be the single difference found.
    check(leaks.ignoreLabel("GL_CURRENT_COLOR"), "StateLeakCheck::ignoreLabel");
    qv_glLineWidth(3);
    qv_glColor4f(0.5f, 0, 0, 1);
    const std::vector<qvGL::StateDifference> found = leaks.differences();
    check(found.size() == 1 && found[0].label == "GL_LINE_WIDTH" && found[0].after == std::vector<double>{3} &&
              leaks.report(found) == "GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 3.000000\n",
          "StateLeakCheck::differences");
    // Both values return to what the snapshot recorded, since a new snapshot is about to be
    // compared with leaks.before().
    qv_glLineWidth(1);
    qv_glColor4f(1, 1, 1, 1);
    const qvGL::StateSnapshot snapshot = qvGL::StateSnapshot::capture();
    const qvGL::StateSnapshot copy = snapshot;
    check(copy == snapshot && qvGL::differences(leaks.before(), snapshot).empty(), "StateSnapshot: copies compare");
    check(snapshot.toJson().find("\"label\": \"GL_LINE_WIDTH\"") != std::string::npos &&
              qvGL::toJson(found).find("\"after\"") != std::string::npos,
          "StateSnapshot::toJson");
    check(noGLError(), "StateLeakCheck");
}

int main() {
    contextErrors();

    qvGL::HeadlessContext::Options options;
    options.width = kSize;
    options.height = kSize;
    options.depthStencil = true;
    qvGL::HeadlessContext context(options);
    // The remaining checks all call GL, so there is nothing to continue with.
    if (!context.valid()) {
        std::printf("FAIL: no context: %s\n", context.error().c_str());
        return 1;
    }
    // Released and taken back before the entry points are loaded, which leaves the context current
    // for the loading and the groups.
    qvGL::HeadlessContext::releaseCurrent();
    check(!context.isCurrent(), "HeadlessContext::releaseCurrent");
    check(context.makeCurrent() && context.isCurrent(), "HeadlessContext::makeCurrent");
    // Extension queries need a current context, and capabilities() then checks what was found.
    qvGL::initializeExtensions();

    // Appends without limit; groups that search the text clear it first.
    qvGL::debugChannel().setSink([](const char* message) { channel += message; });
    qvGL::debugChannel().enable();
    // The capsules compare, print and reset only with the variable set.
#if defined(_WIN32)
    _putenv_s("TOLVEN_DEBUG", "1");
#else
    // Set before the first capsule group runs, and set in code so the result does not depend on
    // the caller's environment.
    setenv("TOLVEN_DEBUG", "1", 1);
#endif

    capabilities();
    driverMessages();
    deepMatrixStack();
    glObjects();
    shadersAndTarget();
    shaderFunctions();
    compositor();
    backingStores();
    stateUtility();
    basicStateCapsule();
    stateCapsule();
    stateLeakCheck();

    // Disconnects the channel before its text is printed, so that nothing more is appended.
    qvGL::debugChannel().enable(false);
    qvGL::debugChannel().setSink({});
    if (failures != 0) std::fprintf(stderr, "debug channel:\n%s", channel.c_str());
    std::printf("%s: %s\n", context.description().c_str(), failures == 0 ? "smoke test ok" : "smoke test failed");
    return failures == 0 ? 0 : 1;
}
