// The desktop host's video service for the window: a video is always ready; "startRewardVideo"
// shows a short stand-in "video" over the running scene, then the host credits coins for the
// rewarded-coins dialog's videos (type "1") through the exported addCoins, and replies
// "onAdVideoRewarded" from a thread of its own, as a phone's ad service does. A build without threads
// (the web page) replies from the main loop instead: the bridge takes both ways alike.
#pragma once

namespace host {

inline constexpr int kCoinsPerVideo = 20;
inline constexpr float kVideoSeconds = 3;

enum class VideoReplies { FromOwnThread, FromMainLoop };

// Installs the desktop host with the video service. Main thread.
void startDesktopVideos(VideoReplies replies = VideoReplies::FromOwnThread);

}  // namespace host
