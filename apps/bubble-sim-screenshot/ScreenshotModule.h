// What bubble-sim asks of its drawing module (bubble-sim-screenshot.so), which holds the SDL back
// end and resolves the engine from the executable that loads it, so that both see one director,
// one set of search paths and one font layout. The name carries the version of this contract: a
// module of another build is refused at loading, not called.
#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

#define BUBBLE_SCREENSHOT_ENTRY "bubbleSimScreenshotV1"

// Draws `scene` as the director draws its running scene, in a design area of `visible`, into a
// width × height PNG at `file`. False with the reason in *error.
using BubbleSimScreenshot = bool(engine::Node& scene, engine::Size visible, int width, int height,
                                 const std::string& file, std::string* error);
