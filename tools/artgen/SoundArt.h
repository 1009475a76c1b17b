// Synthesized sounds: 16-bit mono PCM WAV at 44.1 kHz. Two short music loops (they loop without a
// click: every note's tail that runs past the end is folded back onto the start) and the effects.
#pragma once
#include <map>
#include <string>

#include "tools/artgen/AssetWriter.h"

namespace artgen {

// Writes every sound under "sounds/" and answers the file-name lookup entries for the names the
// game asks for that are not the names of the files (".mp3" names, served by ".wav" files).
std::map<std::string, std::string> writeSounds(AssetWriter& out);

}  // namespace artgen
