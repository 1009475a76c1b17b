/*
 * Defines an addGameCommands that leaves the driver it is given unchanged.
 */
#include "apps/bubble-sim/GameCommands.h"

#include "apps/bubble-sim/Driver.h"

namespace sim {

void addGameCommands(Driver&) {}

}  // namespace sim
