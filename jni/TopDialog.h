// The host's message on top of everything: a message dialog added to the running scene at z-order
// 1000. Main thread.
#pragma once
#include <string>

void showTopDialog(const std::string& text);
