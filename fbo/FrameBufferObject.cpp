// SPDX-License-Identifier: MIT
#include <qvGL/fbo/FrameBufferObject.h>

#include <algorithm>
#include <iterator>

#include <qvGL/fbo/detail/FrameBufferRules.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/detail/CapabilityCache.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL {

namespace {

// -1, "no maximum", where the context has no multisample frame buffers: it
// does not know the query, which would leave GL_INVALID_ENUM behind. The
// count from the sample bits then stands.
int maxSamples() {
    GLint value = -1;
    if (extensionExists(kFramebufferMultisample)) qv_glGetIntegerv(GL_MAX_SAMPLES_EXT, &value);
    return value;
}

// Error flags are few; the bound only guards against a driver that never
// stops reporting one (a lost context).
void clearGLErrors() {
    for (int i = 0; i < 32 && qv_glGetError() != GL_NO_ERROR; ++i) {
    }
}

// What the bound frame buffer has at its depth point, to put back after a
// borrow that left the frame buffer incomplete.
struct DepthAttachment {
    GLint objectType = GL_NONE;
    GLint name = 0;
};

DepthAttachment currentDepthAttachment() {
    DepthAttachment attachment;
    qv_glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &attachment.objectType);
    // The name may only be asked of an attachment point that holds something.
    if (attachment.objectType != GL_NONE) {
        qv_glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &attachment.name);
    }
    // A buffer deleted while attached here (a lender torn down after a detach)
    // stays attached under a name GL no longer knows: it cannot be attached
    // again, so the point is emptied instead.
    const GLuint name = static_cast<GLuint>(attachment.name);
    bool exists = false;
    if (attachment.objectType == GL_TEXTURE) exists = qv_glIsTexture(name) == GL_TRUE;
    if (attachment.objectType == GL_RENDERBUFFER_EXT) exists = qv_glIsRenderbufferEXT(name) == GL_TRUE;
    if (!exists) attachment = DepthAttachment{};
    return attachment;
}

}  // namespace

FrameBufferObject::FrameBufferObject() : FrameBufferObject(0, 0, 0, false, false) {}

FrameBufferObject::FrameBufferObject(bool multisample) : FrameBufferObject(0, 0, 0, false, multisample) {}

FrameBufferObject::FrameBufferObject(int type, int width, int height, bool mipmap, bool multisample)
    : width(width), height(height), type(type), mipmap(mipmap) {
    if (multisample) {
        if (extensionExists(kTextureMultisample)) {
            multisampleTextures = true;
        } else if (extensionExists(kFramebufferMultisample) && extensionExists(kFramebufferBlit)) {
            multisampleRBs = true;
        }
        samples = detail::FrameBufferRules::sampleCount(type, samples, maxSamples());
    }
    textureTarget = multisampleTextures ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    getLimits();
}

FrameBufferObject::~FrameBufferObject() { teardown(); }

int FrameBufferObject::getWidth() { return width; }

int FrameBufferObject::getHeight() { return height; }

int FrameBufferObject::getType() { return type; }

unsigned int FrameBufferObject::getTextureTarget() { return textureTarget; }

int FrameBufferObject::getSamples() { return grantedSamples; }

unsigned int FrameBufferObject::getFramebuffer() { return multisampleRBs && msFbo != 0 ? msFbo : fbo; }

void FrameBufferObject::setType(int newType) {
    type = newType;
    samples = detail::FrameBufferRules::sampleCount(type, samples, maxSamples());
}

void FrameBufferObject::setSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
}

void FrameBufferObject::createFBO() { genFramebuffer(fbo); }

bool FrameBufferObject::init() {
    if (detail::FrameBufferRules::initRefuses(type)) return false;
    if (detail::FrameBufferRules::sizeRefused(type, width, height, maxWidth)) {
        debugChannel().print("%s", detail::FrameBufferRules::statusMessage(detail::FrameBufferRules::kRefusedSizeStatus));
        return false;
    }
    // A second init would otherwise overwrite, and so leak, the first one's
    // names; and names made from here on must not join former copies' objects.
    if (holdsGLObjects()) teardown();

    createFBO();
    enable();
    if (type & COLOR_TEXTURE) createColorRenderBufferIntoTexture();
    if (type & DEPTH_RB) createDepthRenderBuffer();
    if (type & STENCIL_RB) createStencilRenderBuffer();
    if (type & DEPTH_TEXTURE) createDepthBufferWithTexture();
    if (type & DEPTH_STENCIL_TEXTURE) createDepthStencilTextureRenderBuffer();
    if (type & DEPTH_STENCIL_RB) createDepthStencilRenderBuffer();
    const bool result = getStatus();
    disable();
    return result;
}

void FrameBufferObject::createColorRenderBufferIntoTexture() {
    genTexture(colorTexture);
    qv_glBindTexture(textureTarget, colorTexture);
    if (multisampleTextures) {
        qv_glTexImage2DMultisample(textureTarget, samples, GL_RGBA8, width, height, GL_FALSE);
        qv_glGetTexLevelParameteriv(textureTarget, 0, GL_TEXTURE_SAMPLES, &grantedSamples);
    } else {
        qv_glTexImage2D(textureTarget, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    if (hasSamplerState()) {
        if (mipmap) {
            qv_glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            qv_glTexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            qv_glGenerateMipmapEXT(textureTarget);
        } else {
            qv_glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            qv_glTexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
    }
    qv_glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, textureTarget, colorTexture, 0);
}

bool FrameBufferObject::getStatus() {
    const GLenum status = qv_glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
    if (const char* message = detail::FrameBufferRules::statusMessage(status)) debugChannel().print("%s", message);
    return false;
}

void FrameBufferObject::getLimits() {
    GLint value = 0;
    qv_glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &value);
    maxWidth = value;
    maxHeight = value;
    debugChannel().print("GL_MAX_RENDERBUFFER_SIZE_EXT = %d\n", value);
}

void FrameBufferObject::teardown() {
    if (enabled) {
        // A copy that still names the frame buffer may be drawing into it,
        // and in another context the binding is that context's own.
        if (objects_.soleHolder() && objects_.inCreatingContext())
            disable();
        else
            enabled = false;
    }
    if (sharedDepthBuffer != 0) {
        type = detail::FrameBufferRules::withoutSharedDepth(type);
        sharedDepthBuffer = 0;
    }
    grantedSamples = 0;
    // The last holder deletes them, in the order made.
    objects_.releaseAndZero(depthRB, stencilRB, colorTexture, depthStencilRB, depthTexture, depthStencilTexture, fbo,
                            msColorRB, msDepthRB, msDepthStencilRB, msFbo);
}

bool FrameBufferObject::resize(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height) return true;
    teardown();
    width = newWidth;
    height = newHeight;
    bool result = init();
    if (result) result = initMS();
    return result;
}

void FrameBufferObject::enable() {
    enabled = true;
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, getFramebuffer());
}

void FrameBufferObject::disable() {
    enabled = false;
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (multisampleRBs) blitMultisampleRBsToRBsWithTextures();
}

void FrameBufferObject::useTexture(int which) {
    if (hasSamplerState()) {
        qv_glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        qv_glTexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    if (which & COLOR_TEXTURE) {
        qv_glBindTexture(textureTarget, colorTexture);
        if (mipmap && hasSamplerState()) qv_glGenerateMipmapEXT(textureTarget);
    }
    if (which & DEPTH_TEXTURE) {
        qv_glBindTexture(textureTarget, depthTexture);
        return;
    }
    if (which & DEPTH_STENCIL_TEXTURE) qv_glBindTexture(textureTarget, depthStencilTexture);
}

void FrameBufferObject::resetViewport() { qv_glViewport(0, 0, width, height); }

void FrameBufferObject::createRenderbuffer(unsigned int& name, unsigned int format, AttachmentPoints points) {
    genRenderbuffer(name);
    qv_glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
    qv_glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
    for (unsigned int point : points)
        qv_glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, point, GL_RENDERBUFFER_EXT, name);
}

void FrameBufferObject::createDepthRenderBuffer() {
    createRenderbuffer(depthRB, GL_DEPTH_COMPONENT24, {GL_DEPTH_ATTACHMENT_EXT});
}

void FrameBufferObject::createStencilRenderBuffer() {
    createRenderbuffer(stencilRB, GL_STENCIL_INDEX8_EXT, {GL_STENCIL_ATTACHMENT_EXT});
}

void FrameBufferObject::createDepthStencilRenderBuffer() {
    createRenderbuffer(depthStencilRB, GL_DEPTH24_STENCIL8_EXT, {GL_DEPTH_ATTACHMENT_EXT, GL_STENCIL_ATTACHMENT_EXT});
}

void FrameBufferObject::createDepthTexture(unsigned int& name, unsigned int format, unsigned int pixelFormat,
                                           unsigned int pixelType, AttachmentPoints points) {
    genTexture(name);
    qv_glBindTexture(textureTarget, name);
    if (hasSamplerState()) qv_glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    if (multisampleTextures) {
        qv_glTexImage2DMultisample(textureTarget, samples, format, width, height, GL_FALSE);
    } else {
        qv_glTexImage2D(textureTarget, 0, format, width, height, 0, pixelFormat, pixelType, nullptr);
    }
    for (unsigned int point : points) qv_glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, point, textureTarget, name, 0);
}

// 24-bit depth like the depth render buffers, so that the resolve blit from
// the GL_DEPTH_COMPONENT24 multisample render buffer finds matching formats.
void FrameBufferObject::createDepthBufferWithTexture() {
    createDepthTexture(depthTexture, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                       {GL_DEPTH_ATTACHMENT_EXT});
}

void FrameBufferObject::createDepthStencilTextureRenderBuffer() {
    createDepthTexture(depthStencilTexture, GL_DEPTH24_STENCIL8_EXT, GL_DEPTH_STENCIL_EXT, GL_UNSIGNED_INT_24_8_EXT,
                       {GL_DEPTH_ATTACHMENT_EXT, GL_STENCIL_ATTACHMENT_EXT});
}

unsigned int FrameBufferObject::getDepthRB(FrameBufferObject& other) {
    for (unsigned int name : {other.depthRB, other.depthTexture, other.depthStencilRB, other.depthStencilTexture}) {
        if (name != 0) return name;
    }
    return 0;
}

// Whether getDepthRB(other) names a texture rather than a render buffer.
bool FrameBufferObject::lendsTexture(const FrameBufferObject& other) {
    if (other.depthRB != 0) return false;
    if (other.depthTexture != 0) return true;
    if (other.depthStencilRB != 0) return false;
    return other.depthStencilTexture != 0;
}

bool FrameBufferObject::attachSharedRenderBuffer(FrameBufferObject& other, int, int kind) {
    // Refused before any binding changes, so that a refusal leaves GL as it was.
    if (kind != SHARED_DEPTH_RB && kind != SHARED_DEPTH_TEXTURE) return false;
    if (type & (DEPTH_RB | SHARED_DEPTH_RB | DEPTH_TEXTURE | SHARED_DEPTH_TEXTURE)) return false;

    FrameBufferObject* restore = enabled ? this : other.enabled ? &other : nullptr;
    if (restore) restore->disable();
    enable();

    const unsigned int name = getDepthRB(other);
    const bool asTexture = kind == SHARED_DEPTH_TEXTURE && !multisampleRBs;
    clearGLErrors();
    bool ok = false;
    // Textures and render buffers have separate name spaces: a name of the
    // other kind would attach whatever unrelated object has that number.
    if (name != 0 && lendsTexture(other) == asTexture) {
        const DepthAttachment previous = currentDepthAttachment();
        if (asTexture) {
            qv_glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, textureTarget, name, 0);
        } else {
            qv_glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, name);
        }
        if (qv_glGetError() == GL_NO_ERROR) {
            ok = getStatus();
            // An incomplete frame buffer is no use: give it back its own depth.
            if (!ok) {
                if (previous.objectType == GL_TEXTURE) {
                    qv_glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, textureTarget,
                                                 static_cast<GLuint>(previous.name), 0);
                } else {
                    qv_glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                                    static_cast<GLuint>(previous.name));
                }
            }
        }
    }

    disable();
    if (restore) restore->enable();
    if (ok) {
        type |= kind;
        sharedDepthBuffer = name;
    }
    return ok;
}

void FrameBufferObject::detachSharedRenderBuffer(int kind) {
    if (kind != SHARED_DEPTH_RB && kind != SHARED_DEPTH_TEXTURE) return;
    type = detail::FrameBufferRules::withoutSharedDepth(type);
    sharedDepthBuffer = 0;
}

bool FrameBufferObject::initMS() {
    if (!multisampleRBs) return true;
    if (detail::FrameBufferRules::multisampleRenderbuffersRefuse(type)) return false;
    genFramebuffer(msFbo);
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, msFbo);
    if (type & COLOR_TEXTURE) createMultisampleColorRenderBuffer();
    if (type & DEPTH_TEXTURE) createMultisampleDepthRenderBuffer();
    if (type & DEPTH_STENCIL_TEXTURE) createMultisampleDepthStencilRenderBuffer();
    const bool result = getStatus();
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return result;
}

void FrameBufferObject::createMultisampleRenderbuffer(unsigned int& name, unsigned int format,
                                                      AttachmentPoints points) {
    genRenderbuffer(name);
    qv_glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
    qv_glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, format, width, height);
    for (unsigned int point : points)
        qv_glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, point, GL_RENDERBUFFER_EXT, name);
}

void FrameBufferObject::createMultisampleColorRenderBuffer() {
    createMultisampleRenderbuffer(msColorRB, GL_RGBA8, {GL_COLOR_ATTACHMENT0_EXT});
    qv_glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_SAMPLES_EXT, &grantedSamples);
}

void FrameBufferObject::createMultisampleDepthRenderBuffer() {
    createMultisampleRenderbuffer(msDepthRB, GL_DEPTH_COMPONENT24, {GL_DEPTH_ATTACHMENT_EXT});
}

void FrameBufferObject::createMultisampleDepthStencilRenderBuffer() {
    createMultisampleRenderbuffer(msDepthStencilRB, GL_DEPTH24_STENCIL8_EXT,
                                  {GL_DEPTH_ATTACHMENT_EXT, GL_STENCIL_ATTACHMENT_EXT});
}

void FrameBufferObject::blitMultisampleRBsToRBsWithTextures() {
    struct ResolvePair {
        unsigned int FrameBufferObject::*source;
        unsigned int FrameBufferObject::*destination;
        GLbitfield mask;
    };
    // Stencil is not resolved: the depth-stencil pair copies depth only.
    static constexpr ResolvePair kPairs[] = {
        {&FrameBufferObject::msColorRB, &FrameBufferObject::colorTexture, GL_COLOR_BUFFER_BIT},
        {&FrameBufferObject::msDepthRB, &FrameBufferObject::depthTexture, GL_DEPTH_BUFFER_BIT},
        {&FrameBufferObject::msDepthStencilRB, &FrameBufferObject::depthStencilTexture, GL_DEPTH_BUFFER_BIT},
    };
    const auto resolves = [this](const ResolvePair& pair) {
        return this->*pair.source != 0 && this->*pair.destination != 0;
    };
    if (std::none_of(std::begin(kPairs), std::end(kPairs), resolves)) return;

    // Blits honour the scissor test and, from GL 3.0 (before it the enum is
    // unknown), rasterizer discard: the caller's state would resolve only part
    // of the target, or nothing.
    const bool scissor = qv_glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    const bool discard = detail::getGLVersionCode() >= detail::versionCodeOf("3.0") &&
                         qv_glIsEnabled(GL_RASTERIZER_DISCARD) == GL_TRUE;
    if (scissor) qv_glDisable(GL_SCISSOR_TEST);
    if (discard) qv_glDisable(GL_RASTERIZER_DISCARD);
    for (const ResolvePair& pair : kPairs) {
        if (!resolves(pair)) continue;
        qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, msFbo);
        qv_glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, fbo);
        qv_glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, pair.mask, GL_NEAREST);
        qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
        qv_glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
    }
    if (discard) qv_glEnable(GL_RASTERIZER_DISCARD);
    if (scissor) qv_glEnable(GL_SCISSOR_TEST);
}

// Multisample textures have no filters or mipmaps; setting them is an error.
bool FrameBufferObject::hasSamplerState() const { return textureTarget != GL_TEXTURE_2D_MULTISAMPLE; }

// Every name is adopted as it is made, so the owner knows whether there are any.
bool FrameBufferObject::holdsGLObjects() const { return !objects_.empty(); }

// Each name is owned from the moment it exists.
void FrameBufferObject::genRenderbuffer(unsigned int& name) {
    qv_glGenRenderbuffersEXT(1, &name);
    objects_.adopt(GLObjectKind::Renderbuffer, name);
}

void FrameBufferObject::genTexture(unsigned int& name) {
    qv_glGenTextures(1, &name);
    objects_.adopt(GLObjectKind::Texture, name);
}

void FrameBufferObject::genFramebuffer(unsigned int& name) {
    qv_glGenFramebuffersEXT(1, &name);
    objects_.adopt(GLObjectKind::Framebuffer, name);
}

bool isFBOSupported() { return extensionExists(kFramebufferObject) && extensionExists(kTextureNonPowerOfTwo); }

}  // namespace qvGL
