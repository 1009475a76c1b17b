// The stage table file: an XML document whose root holds one element per stage, in play order,
// each with the children "stageid", "move", "onestar", "twostar", "threestar" and "ready".
#pragma once
#include <string>
#include <vector>

#include "Classes/services/StageInfo.h"

// Leading white space and sign, then decimal digits up to the first other character; text without
// digits reads as 0. Values beyond 32 bits are clamped, and *clamped (when given) says so.
int parseLenientInt(const char* text, bool* clamped = nullptr);

// False with the reason when the text is not well-formed XML or has no root element.
// A stage without "ready" keeps the previous stage's text. A "move" below 1 or beyond 32 bits is
// read into 0 .. INT_MAX with a log line naming the stage.
bool parseStageTable(const std::string& xml, std::vector<StageInfo>* stages, std::string* error);

// Loads "share/stage" into the progress store unless it holds stages already. A missing,
// undecryptable or malformed table is logged and leaves the table empty.
void loadStageTableOnce();
