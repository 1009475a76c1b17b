// The contact sheet: the starting board of each level as the game draws it, side by side, for
// people who review levels. Needs the desktop renderer.
#pragma once
#include <string>
#include <vector>

namespace headless {
class Session;
}

// False with the reason. `columns` pictures per row, each `width` pixels wide.
bool writeContactSheet(headless::Session& session, const std::vector<int>& levels, int columns, int width,
                       const std::string& file, std::string* error);
