// The driver's view of screens and dialogs: `ui` (the running scene's node tree), `texts` (the
// bound labels and the buttons of the topmost dialog, or of the screen), `button PATH` (presses a
// button through the touch dispatch), `where PATH` (the point such a press touches, untouched),
// and the open dialogs in `state`.
#pragma once

namespace sim {
class Driver;
void addUiCommands(Driver& driver);
}  // namespace sim
