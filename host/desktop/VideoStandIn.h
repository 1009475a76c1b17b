// The desktop host's video service for the window: a video is always ready; "startRewardVideo"
// shows a short stand-in "video" over the running scene, then the host credits coins for the
// rewarded-coins dialog's videos (type "1") through the exported addCoins, and replies
// "onAdVideoRewarded" from a thread of its own, as a phone's ad service does.
#pragma once

namespace host {

inline constexpr int kCoinsPerVideo = 20;
inline constexpr float kVideoSeconds = 3;

// Installs the desktop host with the video service. Main thread.
void startDesktopVideos();

}  // namespace host
