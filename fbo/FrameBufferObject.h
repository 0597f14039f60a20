// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// An off-screen render target: one EXT frame buffer object whose attachments a
/// type mask chooses, optionally multisampled, whose colour result is a texture.

#include <qvGL/base/Export.h>
#include <qvGL/gl/GLObjects.h>

#include <initializer_list>

namespace qvGL {

/// Every operation needs a current context whose entry points are resolved;
/// even the constructors query GL. Only the EXT frame-buffer calls are used.
///
/// Copies (copy construction and assignment) name the same GL objects as their
/// source. Those objects belong to all the copies together and are released by
/// the last of them to tear down or be destroyed, so no GL object is released
/// twice or while another copy still names it. Only that last one unbinds an
/// enabled target, and only with the creating context current: with another
/// context current the objects are left undeleted (the same numbers there
/// name that context's objects) and one line on the debug channel says so.
class QVGL_API FrameBufferObject {
public:
    /// The type mask. The same bits name textures in useTexture and the kind
    /// of sharing in attachSharedRenderBuffer; bits 0x0001 and 0x0020 are refused.
    enum TypeBit : int {
        COLOR_TEXTURE = 0x0002,
        DEPTH_RB = 0x0004,
        DEPTH_TEXTURE = 0x0008,
        STENCIL_RB = 0x0010,
        DEPTH_STENCIL_RB = 0x0040,
        DEPTH_STENCIL_TEXTURE = 0x0080,
        SHARED_DEPTH_RB = 0x0100,       ///< state bit: a borrowed render buffer is the depth
        SHARED_DEPTH_TEXTURE = 0x0200,  ///< state bit: a borrowed texture is the depth
        SAMPLES_4 = 0x4000,
        SAMPLES_8 = 0x8000,             ///< wins over SAMPLES_4
    };

    /// Each constructor creates no GL object; it reads GL_MAX_RENDERBUFFER_SIZE_EXT
    /// and prints it on the debug channel. With multisample set, the mode is
    /// chosen once from the context: multisample textures if it has them, else
    /// multisample render buffers resolved by blits, else none; the sample
    /// count comes from the type's sample bits, lowered to GL_MAX_SAMPLES_EXT
    /// (asked only of a context with multisample frame buffers, so that no
    /// GL_INVALID_ENUM is left behind; setType alike).
    FrameBufferObject();
    /// The default type and size, multisampled when `multisample` is set; see
    /// FrameBufferObject().
    explicit FrameBufferObject(bool multisample);
    /// The given type (the flags above), size and mipmapping, multisampled when
    /// `multisample` is set; see FrameBufferObject().
    FrameBufferObject(int type, int width, int height, bool mipmap, bool multisample);
    /// Copies every field, GL names included: the copy shares the GL objects.
    FrameBufferObject(const FrameBufferObject& other) = default;
    /// Copies every field, GL names included; this object's earlier GL objects
    /// are released when no other copy names them.
    FrameBufferObject& operator=(const FrameBufferObject& other) = default;
    ~FrameBufferObject();  ///< teardown()

    /// The width last set, by a constructor or setSize().
    int getWidth();
    /// The height last set, by a constructor or setSize().
    int getHeight();
    int getType();  ///< including the shared-depth state bits
    /// GL_TEXTURE_2D, or GL_TEXTURE_2D_MULTISAMPLE in the multisample-texture mode.
    unsigned int getTextureTarget();
    /// The sample count GL gave the multisample colour texture or render
    /// buffer made by the last init or resize (it may exceed the one asked
    /// for); 0 for a single-sample object and after teardown.
    int getSamples();
    /// The frame buffer that enable() binds (the multisample one in the
    /// render-buffer multisample mode); 0 before init and after teardown.
    unsigned int getFramebuffer();

    /// Take effect at the next init or resize; no GL object is made. setType
    /// recomputes the sample count (a type without sample bits keeps it).
    void setType(int type);
    /// The size of the next init or resize; no GL object is made.
    void setSize(int width, int height);

    /// Makes the frame buffer and the attachments the type asks for, reports an
    /// incomplete result on the debug channel and returns whether it is
    /// complete. Leaves frame buffer 0 bound, the last texture made bound to the
    /// texture target and the last render buffer to GL_RENDERBUFFER_EXT. A type
    /// with bit 0x0001 or 0x0020 returns false with no GL call; so does a width
    /// or height outside 1 to GL_MAX_RENDERBUFFER_SIZE_EXT (as read by the
    /// constructor) for a type with any attachment, after printing the status
    /// a driver gives such an attachment, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT.
    /// Otherwise an object that already holds GL objects is torn down first.
    /// The multisample side is made by resize only.
    bool init();
    /// Unbinds (with the resolve) if bound, releases every owned GL object and
    /// zeroes its name; forgets a borrowed depth buffer without releasing it.
    /// While another copy names the objects it only forgets them (no GL call).
    /// The configuration stays. Repeating it releases nothing.
    void teardown();
    /// The same size returns true with no GL call, even when the last init at
    /// that size failed (call init() to try again). Otherwise teardown, the new
    /// size, init, and in the render-buffer multisample mode the multisample side.
    bool resize(int width, int height);

    /// Binds the multisample frame buffer once it exists, else the frame
    /// buffer, to GL_FRAMEBUFFER_EXT. Saves no binding, sets no viewport.
    void enable();
    /// Binds frame buffer 0, then in the render-buffer multisample mode blits
    /// each multisample buffer into its texture (read and draw bindings end at
    /// 0), with the scissor test and (GL 3.0 and later) rasterizer discard
    /// switched off around the blits and back on after them.
    void disable();
    /// Sets linear filters on the texture bound to the texture target when
    /// called, then binds the colour texture (COLOR_TEXTURE, regenerating its
    /// mipmaps), then the depth texture (DEPTH_TEXTURE) or else the
    /// depth-stencil texture (DEPTH_STENCIL_TEXTURE). Multisample textures get
    /// no filter or mipmap call: they have no sampler state.
    void useTexture(int which);
    void resetViewport();  ///< glViewport(0, 0, width, height)

    /// Borrows other's depth buffer (its depth render buffer, else depth
    /// texture, else depth-stencil render buffer, else depth-stencil texture)
    /// as this object's depth attachment; kind is SHARED_DEPTH_RB or
    /// SHARED_DEPTH_TEXTURE, the second argument has no effect. Refused (false,
    /// no GL call) for another kind or when this object already has a depth
    /// source. False, with the depth attachment unchanged, when other has no
    /// depth buffer of the kind to be attached (always a render buffer in the
    /// render-buffer multisample mode), on a GL error, or when the frame buffer
    /// would be incomplete (reported on the debug channel; the earlier depth
    /// attachment is put back, or the depth point emptied when that buffer has
    /// been deleted since). The attachment lands in the frame buffer that
    /// enable() binds. The frame-buffer binding and both enabled states end as
    /// they were; the lender keeps ownership.
    bool attachSharedRenderBuffer(FrameBufferObject& other, int, int kind);
    /// Forgets the borrowed depth buffer (clearing whichever shared bit the type
    /// holds) when kind is a sharing kind; no GL call.
    void detachSharedRenderBuffer(int kind);

private:
    void createFBO();
    void createColorRenderBufferIntoTexture();
    bool getStatus();
    void getLimits();

    void createDepthRenderBuffer();
    void createStencilRenderBuffer();
    void createDepthBufferWithTexture();
    void createDepthStencilTextureRenderBuffer();
    void createDepthStencilRenderBuffer();
    unsigned int getDepthRB(FrameBufferObject& other);
    static bool lendsTexture(const FrameBufferObject& other);

    bool initMS();
    void createMultisampleColorRenderBuffer();
    void createMultisampleDepthRenderBuffer();
    void createMultisampleDepthStencilRenderBuffer();
    void blitMultisampleRBsToRBsWithTextures();

    /// Attachment points in the order attached: depth before stencil.
    using AttachmentPoints = std::initializer_list<unsigned int>;
    void createRenderbuffer(unsigned int& name, unsigned int format, AttachmentPoints points);
    void createMultisampleRenderbuffer(unsigned int& name, unsigned int format, AttachmentPoints points);
    void createDepthTexture(unsigned int& name, unsigned int format, unsigned int pixelFormat,
                            unsigned int pixelType, AttachmentPoints points);
    bool hasSamplerState() const;
    bool holdsGLObjects() const;
    void genRenderbuffer(unsigned int& name);
    void genTexture(unsigned int& name);
    void genFramebuffer(unsigned int& name);

    unsigned int fbo = 0;
    unsigned int depthRB = 0;
    unsigned int stencilRB = 0;
    unsigned int colorTexture = 0;
    unsigned int depthTexture = 0;
    unsigned int depthStencilTexture = 0;
    unsigned int depthStencilRB = 0;
    unsigned int sharedDepthBuffer = 0;  ///< borrowed, never released here
    int maxWidth = 0;
    int maxHeight = 0;
    int width = 0;
    int height = 0;
    int type = 0;
    bool mipmap = false;
    bool multisampleTextures = false;
    bool multisampleRBs = false;
    int samples = 0;
    unsigned int textureTarget = 0;  ///< set by the constructors
    bool enabled = false;
    unsigned int msFbo = 0;
    unsigned int msColorRB = 0;
    unsigned int msDepthRB = 0;
    unsigned int msDepthStencilRB = 0;
    int grantedSamples = 0;  ///< read back from GL when the colour storage is made

    /// Every name above but sharedDepthBuffer, shared by all copies that name
    /// them; the last of those deletes them.
    GLObjects objects_;
};

/// True when the context has EXT frame buffer objects and non-power-of-two textures.
QVGL_API bool isFBOSupported();

}  // namespace qvGL
