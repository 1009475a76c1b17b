// Registers the factories of the full screens (Classes/services/Screens.h) that exist: the level
// map, the Up-mode map and the game screen. Called at launch and by the tools that run the game.
#pragma once

void registerScreens();
