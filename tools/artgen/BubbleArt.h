// The bubble pictures: one per colour (0 to 24), one per colour and modifier type (1, 2, 3, 4, 7),
// the open-box overlay and the flying star, plus the guide dots. Every bubble picture is
// kBubbleSize square; the ball inside has the board's radius, 14.5.
#pragma once
#include <vector>

#include "tools/artgen/Paint.h"

namespace artgen {

constexpr int kBubbleSize = 30;
constexpr int kColorCount = 25;                    // colours 0 to 24 have a picture
constexpr int kModifierTypes[] = {1, 2, 3, 4, 7};  // types drawn as "bubble_%d_%d"
constexpr int kBasicColors = 7;

// Every bubble frame of the sheet "bubbles.plist".
std::vector<Picture> bubblePictures();
// "images/small_ball_%d.png" (0 to 6) and "images/small_ball_silver.png".
std::vector<Picture> guideDotPictures();

// Draws bubble `color` (as the board shows it) centred on (cx, cy) with radius r.
void drawBubble(cairo_t* cr, int color, double cx, double cy, double r);

}  // namespace artgen
