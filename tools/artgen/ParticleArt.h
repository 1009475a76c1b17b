// The particle effects (our particle plist format, docs/particles.md) and their white textures,
// which the particles' colours tint.
#pragma once
#include "tools/artgen/AssetWriter.h"

namespace artgen {

// "share/particle/shengyukuang.plist": a flare over the bubbles-left counter (the game sets its
//   sizes and, for penalties and rewards, its colour; it ends by itself so it can remove itself);
// "share/particle/caiseguanghuan.plist": a burst of coloured sparks where a bubble pops;
// "share/particle/shanliang.plist": golden glitter around an earned star.
void writeParticles(AssetWriter& out);

}  // namespace artgen
