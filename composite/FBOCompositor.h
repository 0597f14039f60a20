// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Blends up to three layer render targets into one destination in a single
/// pass, with a GLSL program built for the layers' sampler type, under the
/// direction of an application's LayerCompositionPolicy.

#include <qvGL/base/Export.h>
#include <qvGL/base/Reference.h>
#include <qvGL/base/Vector.h>
#include <qvGL/composite/LayerCompositionPolicy.h>
#include <qvGL/gl/GLObjects.h>

namespace qvGL {

class FrameBufferObject;

/// Layer 0 is the bottom one and stands for all: its texture target picks the
/// program variant and its size scales the lookups, so the layers share one
/// target and one size, and a destination of that size receives one texel per
/// pixel. Each pass blends c0, then c1 over it weighted by c1.a, then c2 over
/// that weighted by c2.a, on all four channels alike; a multisampled layer's
/// colour is the average of its samples.
///
/// The compositor owns neither its layers nor its destination (the caller
/// keeps them alive while they are set) and holds one reference to its policy.
/// Construction and every setLayers build a program, so they need a current
/// context; the passes run in that context, on its thread.
///
/// The program between copies: copies are plain member copies and share the
/// program, which belongs to all of them together and is deleted by the last
/// one to let go of it (by destruction, assignment or a rebuild). A rebuild in
/// one copy builds that copy a new program and leaves the others theirs, so no
/// compositor ever uses a program another has deleted and none is deleted
/// twice. Destroyed in a context other than the one it was built in, the last
/// holder leaves the program undeleted rather than delete another context's
/// object (and says so on the debug channel).
///
/// Edge cases: an empty layer list is allowed and makes every pass a no-op
/// without a GL call; more than three layers cannot be composited (the program
/// blends three) and compositeToTarget then draws nothing and says so on the
/// debug channel. On a context without shader objects no program is built
/// (one debug-channel line says so) and no shader-object entry point is called:
/// the passes run as with a program that failed to build.
///
/// The multisample fragment text is handed to GL behind "#version 130" and
/// "#extension GL_ARB_texture_multisample : require": texelFetch is a GLSL
/// 1.30 function and the extension brings sampler2DMS; 1.30 keeps
/// gl_FragColor. Mesa would take the extension line alone, but the text would
/// then rest on a leniency of its compiler. On a GL whose GLSL is below 1.30
/// the multisample program therefore fails to compile.
///
/// What no pass draws (each makes no GL call after its checks, leaves no GL
/// error and, but for the first, says so in one debug-channel line naming the
/// pass): anything on a context without the fixed-function pipeline (a core
/// profile, said once by the constructor, which then builds no program; the
/// flag stays with the compositor and its copies); a pass whose destination
/// or whose layers have frame buffer 0 (an init that was refused or has not
/// run, which would otherwise draw into the window); multisampled layers
/// without the multisample program, or without the blit in the pass-through,
/// since fixed-function texturing cannot sample them.
///
/// Multisample textures have no fixed-function enable and no sampler state:
/// for multisampled layers the passes leave out glEnable, glTexParameteri and
/// glDisable of GL_TEXTURE_2D_MULTISAMPLE, which GL would refuse (a refused
/// glDisable after the pass would leave its error behind).
class QVGL_API FBOCompositor {
public:
    /// Draw buffer GL_BACK, no destination, no layers, the pass-through off;
    /// the support flag (shader objects and frame buffer objects) and the blit
    /// flag from the capabilities; then builds the single-sample program
    /// (GL calls as in compileShaderProgams; no binding changes).
    explicit FBOCompositor(qv::Reference<LayerCompositionPolicy> policy);
    /// No GL call: the copy shares the policy, the layers, the destination and the program.
    FBOCompositor(const FBOCompositor& other);
    /// No GL call unless this was the last holder of its old program, which is
    /// then deleted. Takes the new policy reference before releasing the old one.
    FBOCompositor& operator=(const FBOCompositor& other);
    /// Releases the policy reference and the program as assignment does;
    /// deletes no layer or destination.
    ~FBOCompositor();

    /// @name Destination
    ///@{

    /// Composite into `target` (draw buffer cleared to GL_NONE), or into the
    /// draw buffer `drawBuffer` (GL_BACK, GL_FRONT, ...) of the frame buffer
    /// bound at the time of the pass (destination cleared). No GL call.
    void setDestination(FrameBufferObject& target);
    void setDestination(unsigned int drawBuffer);
    ///@}

    /// Copies the list (bottom first), takes layer 0's texture target
    /// (GL_TEXTURE_2D for an empty list) and rebuilds the program: the
    /// multisample variant for GL_TEXTURE_2D_MULTISAMPLE, else the single-sample
    /// one. Returns true, also when the build fails (the program is then 0 and
    /// the reason is on the debug channel). GL calls as in
    /// compileShaderProgams; no binding changes.
    /// Refused, with no GL call, false and one debug-channel line naming the
    /// problem: a list holding a null layer, layers of different sizes, or
    /// single-sample and multisampled layers together. The compositor then
    /// has no layers (its program stays), so every pass draws nothing and
    /// makes no GL call until a list is accepted.
    bool setLayers(const qv::vector<FrameBufferObject*>& layers);

    /// With the pass-through on, compositeToTarget of a single layer copies it
    /// (compositeToTargetNoOp) instead of running the program. No GL call.
    void setPassThrough(bool passThrough);

    /// The program pass. With a destination: its enable() ... disable();
    /// otherwise glDrawBuffer(draw buffer), which stays selected. Then the
    /// program is made current, each layer's colour texture is bound on the
    /// unit the policy names (setupLayerTexture), the uniforms are set, the
    /// policy draws, each unit's texture target is switched off again and
    /// program 0 is made current. Leaves GL_TEXTURE0 active, GL_MODELVIEW the
    /// matrix mode, frame buffer 0 bound after a destination, and on each
    /// layer's unit: the layer's texture bound with clamped, nearest sampling,
    /// GL_REPLACE, the identity texture matrix, texture generation and
    /// GL_TEXTURE_CUBE_MAP off (and the texture the unit held before with
    /// linear filters, from useTexture); the texture-coordinate array of the
    /// client-active unit is off. The rest of the state (blending, depth test,
    /// viewport) stays as the caller set it. A program that failed to
    /// build draws the policy's geometry with fixed-function texturing and sets
    /// no uniform. No layers: no GL call. More than three: no GL call and one
    /// debug-channel line naming the count.
    void compositeToTarget();
    /// The one-layer pass-through: copies layer 0 into the destination. With
    /// the blit flag, compositeToTargetNoOpBlit. Without it, a fixed-function
    /// pass between glPushAttrib and glPopAttrib: no program, depth and
    /// stencil tests, lighting and blending off, all colour channels written,
    /// depth function GL_ALWAYS, and the policy draws with layer 0's texture
    /// replacing the colour (nearest texel, clamped). The attribute groups bring
    /// back the enables, depth function, colour mask, blending, draw buffer,
    /// viewport and texture state; after it no program is current, the matrix
    /// mode is GL_MODELVIEW, frame buffer 0 is bound after a destination,
    /// layer 0's unit has the identity texture matrix and the client-active
    /// unit no texture-coordinate array. Multisample textures cannot be sampled by
    /// fixed-function texturing, so only the blit copies a multisampled layer.
    /// No layers: no GL call.
    void compositeToTargetNoOp();
    /// Copies layer 0's colour (resolving a multisampled layer) into the
    /// destination, or into the draw buffer of the frame buffer bound for
    /// drawing, with one glBlitFramebufferEXT of the layer's size at the
    /// origin (nearest filtering; the scissor test applies as to any drawing).
    /// The read and draw frame-buffer bindings and the draw buffer it selects
    /// are put back; the layer is read from its getFramebuffer(), and the
    /// destination is reached through its enable()/disable(), so in the
    /// render-buffer multisample mode its resolve blits run too. No layers, or
    /// a GL without blits: no GL call.
    void compositeToTargetNoOpBlit();

private:
    void getSize(int& width, int& height);  ///< layer 0's; 0 and 0 without layers
    bool isMultisampleComposite();

    /// Deletes (lets go of) the program held, then builds "Compositing Vertex
    /// Shader" and "Compositing Fragment Shader" (the multisample variant when
    /// `multisample`) with createShaderObject, links them and keeps the program.
    /// A compile failure ends the build with no program; a link failure prints
    /// "Compositor program link failed." and the log, and deletes the program.
    /// (The name, misspelt as it is, is fixed, pinned by a test.)
    void compileShaderProgams(bool multisample);
    /// Sets the current program's uniforms, each location looked up by name:
    /// "nLayers", "Layer<i>" to the policy's unit numbers, then "samples" to
    /// layer 0's real sample count (multisample) or "layerSizes[0..3]" to 0, 0
    /// and layer 0's width and height.
    void setupShaderParameters();
    /// Binds layer i's colour texture on the policy's unit with the sampling
    /// state above and returns the unit's enumerant; leaves GL_TEXTURE0 active
    /// and any GL error raised on the way cleared.
    unsigned int setupLayerTexture(int layer);
    void disableLayerTexture(int layer);
    void enableFP();   ///< glUseProgramObjectARB(program); the name is fixed, pinned by a test
    void disableFP();  ///< glUseProgramObjectARB(0)
    /// The destination's enable(), or glDrawBuffer(draw buffer) on the frame
    /// buffer bound now; then the destination's disable(), if there is one.
    void beginDestination();
    void endDestination();

    bool haveShaderObjects();
    bool texturingTargetIsFixedFunction();
    /// True, with one debug-channel line naming `operation`, when one of the
    /// first `layerCount` layers or the destination has no frame buffer.
    bool targetsMissing(const char* operation, unsigned int layerCount);

    FrameBufferObject* destination = nullptr;
    unsigned int drawBuffer;
    unsigned int program = 0;  ///< 0 when none could be built
    qv::vector<FrameBufferObject*> layers;
    unsigned int textureTarget;
    bool supported = false;      ///< shader objects and frame buffer objects; informative only
    bool blitSupported = false;  ///< compositeToTargetNoOp hands over to the blit
    bool passThrough = false;
    bool noFixedFunction = false;  ///< a core profile at construction: no pass draws
    qv::Reference<LayerCompositionPolicy> policy;
    GLObjects objects_;  ///< owns `program` together with the copies that share it
};

}  // namespace qvGL
