// The driver's `host …` commands: the desktop host stands in for the phone's, and every command
// reaches the game through the same bridge and exported functions as a real host's calls.
#pragma once

namespace sim {
class Driver;
// Installs the desktop host and adds the commands.
void addHostCommands(Driver& driver);
}  // namespace sim
