// The pictures of the Up-mode map: its dusk sky, the ladder the rungs are counted on, the plate
// that carries the rung title, the climber and the exchange-offer gift. Loose files under
// "images/up_...".
#pragma once
#include "tools/artgen/AssetWriter.h"

namespace artgen {

// The ladder's rungs are this many pixels apart; the map moves its climber by the same step.
constexpr int kLadderRungSpacing = 46;

void writeLadderPictures(AssetWriter& out);

}  // namespace artgen
