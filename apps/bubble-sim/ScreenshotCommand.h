// The driver's `screenshot FILE [SCALE]`: the running scene drawn by the SDL back end's software
// renderer into a PNG of the visible design size times SCALE (1 to 4, default 1). Drawing reads the
// scene and changes nothing, so a run with screenshots replays like one without.
//
// The drawing lives in a module of its own (bubble-sim-screenshot.so beside the executable), loaded
// at the first screenshot: most runs never take one, and SDL with its image, font and sound
// libraries is most of what a start would cost. Labels are measured from the start with the fonts
// the module draws with (SystemFonts), so a picture shows what the driver reports. Without the SDL
// back end in the build, `screenshot` answers an error.
#pragma once

namespace sim {
class Driver;
void addScreenshotCommand(Driver& driver);
}  // namespace sim
