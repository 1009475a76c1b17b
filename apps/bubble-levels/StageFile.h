// Rewrites rows of the stage table source in place: one <stage> element per line, as the file is
// kept, with only the named values changed, so comments and the rest of every row stay as written.
#pragma once
#include <map>
#include <string>

struct StageValues {
  int move = 0, onestar = 0, twostar = 0, threestar = 0;
};

// False with the reason when the file cannot be read or written, or a level has no row.
bool rewriteStageFile(const std::string& file, const std::map<int, StageValues>& values, std::string* error);
