// `solve`: a simple greedy search that plays the running level to a win, for recording replays of
// the shipped levels. Each candidate aim is tried in a forked copy of the driver; the best one is
// then played for real through the driver's own commands, which are returned so that a recording
// run can type exactly the same lines.
#pragma once

namespace sim {
class Driver;
void addSolveCommand(Driver& driver);
}  // namespace sim
