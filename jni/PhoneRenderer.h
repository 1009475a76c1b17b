// The renderer the phone's glue draws with, and the text layout that goes with it: the GLES
// renderer where the build has one; otherwise the game runs on the surface without drawing.
#pragma once

namespace engine {
class ActivityGlue;
}

void installPhoneRenderer(engine::ActivityGlue& glue);
