// Listeners for the share results that the host reports. The win dialogs listen for as long as
// they exist: each adds itself on construction and removes itself on destruction.
#pragma once
#include <vector>

class ShareCallback {
 public:
  virtual ~ShareCallback() = default;
  virtual void onUmShared(int code, const char* message) {
    (void)code;
    (void)message;
  }
};

// The live listeners in the order they were added; a listener may be in it more than once.
extern std::vector<ShareCallback*> g_ShareCallbacks;

void addShareCallback(ShareCallback* listener);
// Removes every entry of this listener.
void removeShareCallback(ShareCallback* listener);
// Tells every listener, in list order. A listener removed by an earlier one's reaction is not called.
void reportShareResult(int code, const char* message);
