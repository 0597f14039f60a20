// SPDX-License-Identifier: MIT
#include <qvGL/composite/FBOCompositor.h>

#include <qvGL/base/CString.h>
#include <qvGL/composite/detail/CompositingPrograms.h>
#include <qvGL/gl/detail/FixedFunction.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/shader/ShaderFunctions.h>

#include <algorithm>
#include <cstdint>

namespace qvGL {

namespace {

constexpr unsigned int kMaxLayers = 3;  // the programs have samplers Layer0 to Layer2
constexpr GLsizei kLinkLogCapacity = 5120;

GLint objectParameter(GLhandleARB object, GLenum pname) {
    GLint value = 0;  // a status that is not written counts as failure
    qv_glGetObjectParameterivARB(object, pname, &value);
    return value;
}

GLint integer(GLenum pname) {
    GLint value = 0;
    qv_glGetIntegerv(pname, &value);
    return value;
}

// Layer 0 stands for all in the program (its target picks the sampler type,
// its size scales the lookups), so layers that differ would be sampled wrongly.
bool refusesLayers(const qv::vector<FrameBufferObject*>& list, qvString::CString& problem) {
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        if (list[i] == nullptr) {
            problem.format("layer %u is null", i);
            return true;
        }
    }
    if (list.empty()) return false;
    FrameBufferObject& first = *list[0];
    const bool multisampled = first.getTextureTarget() == GL_TEXTURE_2D_MULTISAMPLE;
    for (std::uint32_t i = 1; i < list.count(); ++i) {
        FrameBufferObject& layer = *list[i];
        if ((layer.getTextureTarget() == GL_TEXTURE_2D_MULTISAMPLE) != multisampled) {
            problem.format("layer %u is %s but layer 0 is %s", i, multisampled ? "single-sample" : "multisampled",
                           multisampled ? "multisampled" : "single-sample");
            return true;
        }
        if (layer.getWidth() != first.getWidth() || layer.getHeight() != first.getHeight()) {
            problem.format("layer %u is %dx%d but layer 0 is %dx%d", i, layer.getWidth(), layer.getHeight(),
                           first.getWidth(), first.getHeight());
            return true;
        }
    }
    return false;
}

}  // namespace

FBOCompositor::FBOCompositor(qv::Reference<LayerCompositionPolicy> policy)
    : drawBuffer(GL_BACK), textureTarget(GL_TEXTURE_2D), policy(policy) {
    supported = extensionExists(kShaderObjects) && extensionExists(kFramebufferObject);
    blitSupported = extensionExists(kFramebufferBlit);
    noFixedFunction = detail::fixedFunctionRemoved();
    if (noFixedFunction) {
        // Every pass enables texture targets and sets texture environments,
        // which such a context refuses; the program is never used there.
        debugChannel().print("qvGL::FBOCompositor::FBOCompositor(): the context is a core profile; compositing "
                             "needs a compatibility profile, so nothing will be drawn.\n");
        return;
    }
    compileShaderProgams(false);
}

FBOCompositor::FBOCompositor(const FBOCompositor&) = default;

// Member by member: the policy reference is taken before the old one goes,
// and the program's owners are shared as the handle is.
FBOCompositor& FBOCompositor::operator=(const FBOCompositor&) = default;

FBOCompositor::~FBOCompositor() = default;

void FBOCompositor::setDestination(FrameBufferObject& target) {
    destination = &target;
    drawBuffer = GL_NONE;
}

void FBOCompositor::setDestination(unsigned int buffer) {
    drawBuffer = buffer;
    destination = nullptr;
}

bool FBOCompositor::setLayers(const qv::vector<FrameBufferObject*>& newLayers) {
    qvString::CString problem;
    if (refusesLayers(newLayers, problem)) {
        // Without layers every pass is a no-op, until a list is accepted.
        layers.clear();
        textureTarget = GL_TEXTURE_2D;
        debugChannel().print("qvGL::FBOCompositor::setLayers(): %s; the list is refused and nothing will be "
                             "drawn.\n",
                             problem.asChar());
        return false;
    }
    layers = newLayers;
    textureTarget = layers.empty() ? GL_TEXTURE_2D : layers[0]->getTextureTarget();
    // Such a compositor never holds a program (nor do the ones it is copied from).
    if (noFixedFunction) return true;
    compileShaderProgams(textureTarget == GL_TEXTURE_2D_MULTISAMPLE);
    return true;
}

// A target whose init was refused or never ran has frame buffer 0: binding
// it would draw into (or read from) the window instead.
bool FBOCompositor::targetsMissing(const char* operation, unsigned int layerCount) {
    for (unsigned int i = 0; i < layerCount; ++i) {
        if (layers[i]->getFramebuffer() != 0) continue;
        debugChannel().print("qvGL::FBOCompositor::%s(): layer %u has no frame buffer (its init failed or has "
                             "not run); nothing drawn.\n",
                             operation, i);
        return true;
    }
    if (destination && destination->getFramebuffer() == 0) {
        debugChannel().print("qvGL::FBOCompositor::%s(): the destination has no frame buffer (its init failed or "
                             "has not run); nothing drawn.\n",
                             operation);
        return true;
    }
    return false;
}

void FBOCompositor::setPassThrough(bool on) { passThrough = on; }

void FBOCompositor::getSize(int& width, int& height) {
    width = layers.empty() ? 0 : layers[0]->getWidth();
    height = layers.empty() ? 0 : layers[0]->getHeight();
}

bool FBOCompositor::isMultisampleComposite() { return textureTarget == GL_TEXTURE_2D_MULTISAMPLE; }

// Fixed at the first capability question, so asking each time costs nothing.
bool FBOCompositor::haveShaderObjects() { return extensionExists(kShaderObjects); }

// Fixed-function texturing knows no multisample target: GL refuses its
// enable and its sampler parameters, and a refused disable would leave an
// error behind the pass.
bool FBOCompositor::texturingTargetIsFixedFunction() { return !isMultisampleComposite(); }

void FBOCompositor::compileShaderProgams(bool multisample) {
    if (program != 0) {
        objects_.releaseAndZero(program);  // deletes it unless a copy still uses it
    }
    // The shader-object entry points are not there to call.
    if (!haveShaderObjects()) {
        debugChannel().print("Compositor program not built: the context has no shader objects.\n");
        return;
    }

    const GLhandleARB vertexShader =
        createShaderObject("Compositing Vertex Shader", detail::kCompositingVertexProgram, GL_VERTEX_SHADER_ARB);
    if (objectParameter(vertexShader, GL_OBJECT_COMPILE_STATUS_ARB) != 1) {
        if (vertexShader != 0) qv_glDeleteObjectARB(vertexShader);
        return;
    }
    const char* fragmentText = multisample ? detail::kCompositingMultisampleFragmentProgram
                                           : detail::kCompositingFragmentProgram;
    const GLhandleARB fragmentShader =
        createShaderObject("Compositing Fragment Shader", fragmentText, GL_FRAGMENT_SHADER_ARB);
    if (objectParameter(fragmentShader, GL_OBJECT_COMPILE_STATUS_ARB) != 1) {
        qv_glDeleteObjectARB(vertexShader);
        if (fragmentShader != 0) qv_glDeleteObjectARB(fragmentShader);
        return;
    }

    program = qv_glCreateProgramObjectARB();
    objects_.adopt(GLObjectKind::HandleARB, program);
    qv_glAttachObjectARB(program, vertexShader);
    qv_glAttachObjectARB(program, fragmentShader);
    qv_glLinkProgramARB(program);
    // Attached shaders are only flagged: GL frees them with the program.
    qv_glDeleteObjectARB(vertexShader);
    qv_glDeleteObjectARB(fragmentShader);
    if (objectParameter(program, GL_OBJECT_LINK_STATUS_ARB) == 1) return;

    // A fixed buffer of kLinkLogCapacity rather than InfoLog's sized one: the
    // capacity passed to GL is fixed, pinned by a test.
    GLcharARB log[kLinkLogCapacity] = "";
    GLsizei length = 0;
    qv_glGetInfoLogARB(program, kLinkLogCapacity, &length, log);
    log[kLinkLogCapacity - 1] = '\0';
    debugChannel().print("Compositor program link failed.\n");
    debugChannel().print("program infolog: %s\n", log);
    objects_.releaseAndZero(program);
}

void FBOCompositor::setupShaderParameters() {
    const int count = static_cast<int>(layers.count());
    qv_glUniform1iARB(qv_glGetUniformLocationARB(program, "nLayers"), count);
    qvString::CString name;
    for (int i = 0; i < count; ++i) {
        const int unit = policy->getTextureUnitIndex(i);
        name.format("Layer%d", i);
        qv_glUniform1iARB(qv_glGetUniformLocationARB(program, name.asChar()), unit);
    }
    if (isMultisampleComposite()) {
        // Fetching past the samples a texture has gives undefined texels, so
        // the average is over the count GL really allocated (at least one).
        qv_glUniform1iARB(qv_glGetUniformLocationARB(program, "samples"), std::max(layers[0]->getSamples(), 1));
        return;
    }
    int width = 0;
    int height = 0;
    getSize(width, height);
    qv_glUniform1fARB(qv_glGetUniformLocationARB(program, "layerSizes[0]"), 0.0f);
    qv_glUniform1fARB(qv_glGetUniformLocationARB(program, "layerSizes[1]"), 0.0f);
    qv_glUniform1fARB(qv_glGetUniformLocationARB(program, "layerSizes[2]"), static_cast<float>(width));
    qv_glUniform1fARB(qv_glGetUniformLocationARB(program, "layerSizes[3]"), static_cast<float>(height));
}

unsigned int FBOCompositor::setupLayerTexture(int layer) {
    const unsigned int unit = policy->getTextureUnit(layer);
    const bool fixedFunction = texturingTargetIsFixedFunction();
    qv_glActiveTexture(unit);
    if (fixedFunction) qv_glEnable(textureTarget);
    layers[static_cast<std::uint32_t>(layer)]->useTexture(FrameBufferObject::COLOR_TEXTURE);
    qv_glDisable(GL_TEXTURE_GEN_S);
    qv_glDisable(GL_TEXTURE_GEN_T);
    qv_glDisable(GL_TEXTURE_GEN_Q);
    qv_glDisable(GL_TEXTURE_GEN_R);
    qv_glDisable(GL_TEXTURE_CUBE_MAP);
    qv_glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (fixedFunction) {
        qv_glTexParameteri(textureTarget, GL_TEXTURE_WRAP_S, GL_CLAMP);
        qv_glTexParameteri(textureTarget, GL_TEXTURE_WRAP_T, GL_CLAMP);
        qv_glTexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        qv_glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    qv_glMatrixMode(GL_TEXTURE);
    qv_glLoadIdentity();
    qv_glMatrixMode(GL_MODELVIEW);
    // What the steps above raised (a unit beyond the fixed-function ones, say)
    // is of no use to the caller.
    qv_glGetError();
    qv_glActiveTexture(GL_TEXTURE0);
    return unit;
}

void FBOCompositor::disableLayerTexture(int layer) {
    qv_glActiveTexture(policy->getTextureUnit(layer));
    if (texturingTargetIsFixedFunction()) qv_glDisable(textureTarget);
    qv_glActiveTexture(GL_TEXTURE0);
}

void FBOCompositor::enableFP() { qv_glUseProgramObjectARB(program); }

void FBOCompositor::beginDestination() {
    if (destination) {
        destination->enable();
    } else {
        qv_glDrawBuffer(drawBuffer);
    }
}

void FBOCompositor::endDestination() {
    if (destination) destination->disable();
}

void FBOCompositor::disableFP() { qv_glUseProgramObjectARB(0); }

void FBOCompositor::compositeToTarget() {
    const unsigned int count = layers.count();
    if (count == 0 || !policy || noFixedFunction) return;
    if (count > kMaxLayers) {
        // The program would write no colour, which leaves the destination undefined.
        debugChannel().print("Compositor cannot composite %u layers (at most %u); nothing drawn.\n", count,
                             kMaxLayers);
        return;
    }
    if (count == 1 && passThrough) {
        compositeToTargetNoOp();
        return;
    }
    if (targetsMissing("compositeToTarget", count)) return;
    if (isMultisampleComposite() && program == 0) {
        // Fixed-function texturing cannot sample a multisample texture: it
        // would draw the geometry's plain colour over the destination.
        debugChannel().print("qvGL::FBOCompositor::compositeToTarget(): the multisample program could not be "
                             "built; nothing drawn.\n");
        return;
    }

    beginDestination();
    const bool shaders = haveShaderObjects();
    if (shaders) enableFP();
    for (unsigned int i = 0; i < count; ++i) setupLayerTexture(static_cast<int>(i));
    // Without a program GL would refuse every uniform call with an error.
    if (shaders && program != 0) setupShaderParameters();
    policy->drawComposite();
    for (unsigned int i = 0; i < count; ++i) disableLayerTexture(static_cast<int>(i));
    if (shaders) disableFP();
    endDestination();
}

void FBOCompositor::compositeToTargetNoOp() {
    if (layers.empty() || !policy || noFixedFunction) return;
    if (blitSupported) {
        compositeToTargetNoOpBlit();
        return;
    }
    if (targetsMissing("compositeToTargetNoOp", 1)) return;
    if (isMultisampleComposite()) {
        debugChannel().print("qvGL::FBOCompositor::compositeToTargetNoOp(): a multisampled layer is copied only "
                             "by the blit, which this context lacks; nothing drawn.\n");
        return;
    }

    qv_glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_VIEWPORT_BIT |
                    GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    if (haveShaderObjects()) disableFP();
    setupLayerTexture(0);
    qv_glDisable(GL_DEPTH_TEST);
    qv_glDisable(GL_STENCIL_TEST);
    qv_glDisable(GL_LIGHTING);
    qv_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    qv_glDisable(GL_BLEND);
    qv_glDepthFunc(GL_ALWAYS);
    beginDestination();
    policy->drawComposite();
    disableLayerTexture(0);
    endDestination();
    qv_glPopAttrib();
}

void FBOCompositor::compositeToTargetNoOpBlit() {
    // Without the capability the blit entry point may be unresolved.
    if (layers.empty() || !blitSupported || noFixedFunction) return;
    if (targetsMissing("compositeToTargetNoOpBlit", 1)) return;
    FrameBufferObject& source = *layers[0];
    int width = 0;
    int height = 0;
    getSize(width, height);

    const GLint savedRead = integer(GL_READ_FRAMEBUFFER_BINDING_EXT);
    const GLint savedDraw = integer(GL_DRAW_FRAMEBUFFER_BINDING_EXT);
    const GLuint sourceFramebuffer = source.getFramebuffer();

    GLint savedDrawBuffer = GL_NONE;
    if (!destination) {
        // The draw buffer belongs to the frame buffer that was bound for drawing.
        qv_glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, static_cast<GLuint>(savedDraw));
        savedDrawBuffer = integer(GL_DRAW_BUFFER);
    }
    beginDestination();
    qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, sourceFramebuffer);
    qv_glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    endDestination();
    if (!destination) qv_glDrawBuffer(static_cast<GLenum>(savedDrawBuffer));
    qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(savedRead));
    qv_glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, static_cast<GLuint>(savedDraw));
}

}  // namespace qvGL
