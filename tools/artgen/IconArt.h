// Every picture that is not a bubble: the small icons the screens use as sprite frames, the level
// map's frames, the loose pictures that are loaded as image files (banners, tutorial cards, the
// toast, the hand, ...) and a kit of backgrounds and buttons for the layout files.
#pragma once
#include <vector>

#include "tools/artgen/AssetWriter.h"
#include "tools/artgen/Paint.h"

namespace artgen {

// "images/..." frames used on several screens: star icons, hearts, toggles, the shooter arrow.
// They go into both sprite sheets, since either may be the one loaded when a dialog shows them.
std::vector<Picture> sharedImagePictures();
// "level/..." frames of the level map.
std::vector<Picture> levelMapPictures();
// Pictures loaded as files: the loose copies of the shared images, "share/...", the localized text
// banners, "title_bg.png", "level_current_light.png", the tutorial cards and the "ui/..." kit.
void writeLoosePictures(AssetWriter& out);

// The tutorial cards that exist ("share/yd/%d.png"): 0 is the general hint, 4, 6 and 8 introduce
// the guide line, the bomb and the colour bubble.
constexpr int kTutorialCards[] = {0, 4, 6, 8};

}  // namespace artgen
