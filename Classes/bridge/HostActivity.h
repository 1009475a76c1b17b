// The host's activity class, as JNI names it: the static methods the game calls live there and the
// exported native functions are named after it.
#pragma once

inline constexpr const char* kHostActivityClass = "org/nestorly/game/MainActivity";
