// SPDX-License-Identifier: MIT
#pragma once
// The decisions of FrameBufferObject that need no GL, kept apart so they can
// be checked without a context. Internal to the library.

namespace qvGL::detail::FrameBufferRules {

// The debug-channel line for a completeness status, or null for
// GL_FRAMEBUFFER_COMPLETE_EXT and for statuses that get no message.
const char* statusMessage(unsigned int status);

// SAMPLES_4 gives 4, then SAMPLES_8 gives 8; without a sample bit the
// current count stays. Lowered to maxSamples when larger; a negative
// maxSamples means the context gave no maximum.
int sampleCount(int type, int current, int maxSamples);

// The type once a borrowed depth buffer is forgotten: SHARED_DEPTH_TEXTURE
// cleared when set, otherwise SHARED_DEPTH_RB.
int withoutSharedDepth(int type);

// Bits with which init, and the render-buffer multisample set-up, refuse to start.
bool initRefuses(int type);
bool multisampleRenderbuffersRefuse(int type);

// Whether init must refuse the size: the type asks for an attachment with
// storage and a side is not in 1 to maxSize (GL_MAX_RENDERBUFFER_SIZE_EXT).
// Drivers fail such storage, and some abort the process on huge sizes.
bool sizeRefused(int type, int width, int height, int maxSize);
// The status that the driver reports for such an attachment.
constexpr unsigned int kRefusedSizeStatus = 0x8CD6;  // GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT

}  // namespace qvGL::detail::FrameBufferRules
