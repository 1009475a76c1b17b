// The game's own driver commands (play, board, progress, …) on top of the generic ones.
#pragma once

namespace sim {
class Driver;
void addGameCommands(Driver& driver);
}  // namespace sim
