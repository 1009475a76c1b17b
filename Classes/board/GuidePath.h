// The aiming guide's dots. The short guide is a fixed line of dots along the aim; the long guide
// simulates the shot with the flight's own rules and shows where it would stick.
#pragma once
#include <array>
#include <vector>

#include "Classes/board/BoardGrid.h"
#include "engine/base/Types.h"

// x positions of the short guide's dots on the guide node's local x axis (y = 0); the caller
// rotates the node to the aim.
constexpr std::array<float, 7> shortGuideDots() { return {66, 88, 110, 132, 154, 176, 198}; }

// The long guide's dots in board-layer coordinates: a dot every second flight step (every 22 pixels)
// from the fourth step on, bouncing off the side walls, and a last dot at the centre of the cell
// where the shot would stick (getAdjustBubbleRowCol). No dots at all when the shot would already
// touch a bubble or pass the top line within its first three steps. A path that never lands (no
// upward component) ends after kMaxGuideSteps steps with no landing dot.
// Only whether a step touches any of the bubble centres matters, not which or in what order; the
// centres are banded by height once per call so that a step tests only the bubbles near it.
constexpr int kMaxGuideSteps = 2000;
std::vector<engine::Vec2> longGuidePath(const BoardGrid& grid,
                                        const std::vector<engine::Vec2>& bubbleCentresNewestFirst,
                                        engine::Vec2 start, engine::Vec2 direction, float boardHeight,
                                        float windowWidth);
