// SPDX-License-Identifier: MIT
#pragma once
// The steps of the demo and what they share. Each step does one thing on
// the current context and returns a short account of it for the step's line;
// one that fails sets Demo::failure and returns why. A step may leave lines
// in Demo::details, which are printed under its own.

#include <qvGL/backing/DrawBackingStore.h>
#include <qvGL/base/Reference.h>
#include <qvGL/composite/FBOCompositor.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/state/StateLeakCheck.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace demo {

struct Demo {
    int width = 960;
    int height = 540;
    std::string failure;  // empty while every step succeeded

    // Layer 0 (bottom) to 2 (top), and the target they are composited into.
    std::vector<std::unique_ptr<qvGL::FrameBufferObject>> layers;
    std::unique_ptr<qvGL::FrameBufferObject> destination;
    std::unique_ptr<qvGL::FBOCompositor> compositor;
    std::vector<std::uint8_t> pixels;  // the last picture read back, bottom row first

    // The fixed-function state taken before the compositing pass.
    std::unique_ptr<qvGL::StateLeakCheck> check;
    std::vector<std::string> details;  // printed indented under the step's line, then cleared

    // The composite as drawn into GL_BACK of frame buffer 0, and the time of
    // one such pass.
    std::unique_ptr<qvGL::DrawBackingStore> store;
    double redrawMilliseconds = 0;
};

// The three layer targets (multisampled where the driver allows), the
// destination and the compositor with its policy.
std::string makeTargets(Demo& demo);
// Layer 0: an opaque vertical gradient.
std::string drawBackground(Demo& demo);
// Layer 1: lit, depth-tested solids; a spiral of cubes nests its matrices
// deeper than the driver's modelview stack (qvGLPushMatrix/qvGLPopMatrix).
std::string drawSolids(Demo& demo);
// Layer 2: translucent panels over a transparent clear.
std::string drawOverlay(Demo& demo);
// A StateLeakCheck: the snapshot of the whole fixed-function state the
// comparison after the pass starts from.
std::string captureState(Demo& demo);
// FBOCompositor's one pass into the destination.
std::string composite(Demo& demo);
// The check's differences from the live state; each value's difference
// line, as the capsules write it, goes to Demo::details.
std::string compareState(Demo& demo);
// The destination's pixels into Demo::pixels.
std::string readBack(Demo& demo);
std::string writeImage(Demo& demo, const std::string& path);

// The composite again, into GL_BACK of frame buffer 0 (the context's own
// pbuffer, the demo's size), timed a few passes.
std::string drawToWindow(Demo& demo);
// A DrawBackingStore of GL_BACK takes the picture (regrab()).
std::string grabWindow(Demo& demo);
// A marker moves over the picture for a few frames. Before each frame the
// store puts the picture back (draw()); the trail the marker leaves becomes
// part of the picture through subAreaRegrab of each dot's rectangle.
std::string moveMarker(Demo& demo);
// GL_BACK of frame buffer 0 into Demo::pixels: the last frame, marker
// included. Fails unless it differs from the composite read back before in
// the pixels of the marker and the trail's dots alone, which shows that each
// restore put the picture back exactly.
std::string readWindow(Demo& demo);

}  // namespace demo
