// The search paths that select a language's assets: the tree itself, then the language's own
// folder (Chinese falls back to the English one), and the file lookup dictionary when the tree
// has one. The application, the desktop game and the headless driver install the same list.
#pragma once
#include <string>

// language is "zh" or anything else for English.
void installLanguageSearchPaths(const std::string& language);
