#pragma once
// The steps of the demo and what they share. Each step does one thing on
// the current context and returns a short account of it for the step's line;
// one that fails sets Demo::failure and returns why.

#include <qvGL/base/Reference.h>
#include <qvGL/composite/FBOCompositor.h>
#include <qvGL/fbo/FrameBufferObject.h>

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
    std::vector<std::uint8_t> pixels;  // the composite, bottom row first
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
// FBOCompositor's one pass into the destination.
std::string composite(Demo& demo);
std::string readBack(Demo& demo);
std::string writeImage(Demo& demo, const std::string& path);

}  // namespace demo
