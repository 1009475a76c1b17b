// The driver's `screenshot FILE [SCALE]`: the running scene drawn by the SDL back end's software
// renderer into a PNG of the visible design size times SCALE (1 to 4, default 1). Drawing reads the
// scene and changes nothing, so a run with screenshots replays like one without. Only in builds with
// the SDL back end (BUBBLE_HAVE_SDL).
#pragma once

namespace sim {
class Driver;
void addScreenshotCommand(Driver& driver);
}  // namespace sim
