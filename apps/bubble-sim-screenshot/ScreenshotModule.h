// What bubble-sim asks of its drawing module (bubble-sim-screenshot.so), which holds the SDL back
// end (and, where OpenGL ES and EGL are installed, the OpenGL ES renderer on an offscreen EGL
// context) and resolves the engine from the executable that loads it, so that both see one director,
// one set of search paths and one font layout. The name carries the version of this contract: a
// module of another build is refused at loading, not called.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

#define BUBBLE_SCREENSHOT_ENTRY "bubbleSimScreenshotV1"

// Draws `scene` as the director draws its running scene, in a design area of `visible`, into a
// width × height PNG at `file`. False with the reason in *error.
using BubbleSimScreenshot = bool(engine::Node& scene, engine::Size visible, int width, int height,
                                 const std::string& file, std::string* error);

#define BUBBLE_SCREENSHOT_GLES_ENTRY "bubbleSimScreenshotGlesV1"

// What the OpenGL ES renderer drew for a screenshot.
struct BubbleSimGlesDrawn {
  int drawCalls = 0, batches = 0;
  int pictures = 0, rectangles = 0, polygons = 0, textLines = 0, glyphs = 0, additive = 0;
  int clips = 0, stencilClips = 0;
  // x, y, width, height in pixels from the top-left: the text lines, the pictures drawn turned
  std::vector<std::array<int, 4>> textBoxes, turnedBoxes;
  std::string gl;                             // the GL's version and renderer
};

// As BubbleSimScreenshot, drawn by the OpenGL ES renderer into an offscreen framebuffer.
using BubbleSimGlesScreenshot = bool(engine::Node& scene, engine::Size visible, int width, int height,
                                     const std::string& file, BubbleSimGlesDrawn* drawn, std::string* error);
