// The page's own pictures, outside the game's asset tree: the icons a phone shows for the
// installed game (icon-192.png, icon-512.png; drawn to keep their shape inside the central safe
// circle, so that a launcher may crop them to any mask) and the browser tab's favicon.ico.
#pragma once
#include "tools/artgen/AssetWriter.h"

namespace artgen {

void writeAppIcons(AssetWriter& out);

}  // namespace artgen
