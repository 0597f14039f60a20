// SPDX-License-Identifier: MIT
#include <qvGL/fbo/detail/FrameBufferRules.h>

#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL::detail::FrameBufferRules {

namespace {

// Bits that no attachment stands for.
constexpr int kRefusedBits = 0x0001 | 0x0020;

// One row of the table that statusMessage scans.
struct StatusLine {
    unsigned int status;
    const char* message;
};

// Each message ends in its own newline, so a caller can print it as it stands. A status without a
// row here gets null from statusMessage.
constexpr StatusLine kStatusLines[] = {
    {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n"},
    {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n"},
    {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT\n"},
    {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, "GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT\n"},
    {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT\n"},
    {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT\n"},
    {GL_FRAMEBUFFER_UNSUPPORTED_EXT, "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n"},
    {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE_EXT, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n"},
};

}  // namespace

// The result points to a string literal: it stays valid for the whole process and must not be
// freed.
const char* statusMessage(unsigned int status) {
    for (const StatusLine& line : kStatusLines) {
        if (line.status == status) return line.message;
    }
    return nullptr;
}

int sampleCount(int type, int current, int maxSamples) {
    int count = current;
    if (type & FrameBufferObject::SAMPLES_4) count = 4;
    // Tested after SAMPLES_4, so with both bits set the count is 8.
    if (type & FrameBufferObject::SAMPLES_8) count = 8;
    // With SAMPLES_8, a maximum of 4 gives 4, a maximum of 0 gives 0, and -1 leaves 8.
    if (maxSamples >= 0 && count > maxSamples) count = maxSamples;
    return count;
}

// One call clears at most one of the two bits: if both are set, SHARED_DEPTH_RB is still there
// afterwards.
int withoutSharedDepth(int type) {
    if (type & FrameBufferObject::SHARED_DEPTH_TEXTURE) return type & ~FrameBufferObject::SHARED_DEPTH_TEXTURE;
    return type & ~FrameBufferObject::SHARED_DEPTH_RB;
}

bool initRefuses(int type) { return (type & kRefusedBits) != 0; }

bool multisampleRenderbuffersRefuse(int type) {
    // Only COLOR_TEXTURE, DEPTH_TEXTURE and DEPTH_STENCIL_TEXTURE have a
    // multisample render buffer to resolve from.
    return (type & (kRefusedBits | FrameBufferObject::DEPTH_RB | FrameBufferObject::STENCIL_RB |
                    FrameBufferObject::DEPTH_STENCIL_RB)) != 0;
}

bool sizeRefused(int type, int width, int height, int maxSize) {
    // Shared-depth and sample bits are not in this mask, so a type made only of them passes with
    // whatever size it has.
    constexpr int kStoredAttachments = FrameBufferObject::COLOR_TEXTURE | FrameBufferObject::DEPTH_RB |
                                       FrameBufferObject::DEPTH_TEXTURE | FrameBufferObject::STENCIL_RB |
                                       FrameBufferObject::DEPTH_STENCIL_RB | FrameBufferObject::DEPTH_STENCIL_TEXTURE;
    if ((type & kStoredAttachments) == 0) return false;
    // The limit itself is allowed: with maxSize 4096, a side of 4096 passes while 0 and 4097 are
    // refused.
    const auto outside = [maxSize](int side) { return side <= 0 || side > maxSize; };
    return outside(width) || outside(height);
}

// The header writes the value as a bare number, so it needs no GL header; this ties that number to
// GL's constant.
static_assert(kRefusedSizeStatus == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT);

}  // namespace qvGL::detail::FrameBufferRules
