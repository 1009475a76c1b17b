/*
 * Keeps raw pointers to listeners it does not own and passes them each share result, with a null
 * message turned into "". A listener must be removed before it is destroyed.
 */
#include "Classes/bridge/ShareCallback.h"

#include <algorithm>

std::vector<ShareCallback*> g_ShareCallbacks;

void addShareCallback(ShareCallback* listener) { g_ShareCallbacks.push_back(listener); }

void removeShareCallback(ShareCallback* listener) {
  g_ShareCallbacks.erase(std::remove(g_ShareCallbacks.begin(), g_ShareCallbacks.end(), listener),
                         g_ShareCallbacks.end());
}

void reportShareResult(int code, const char* message) {
  // Walking a copy lets a reaction add or remove listeners; one added meanwhile waits for the next
  // result.
  std::vector<ShareCallback*> listeners = g_ShareCallbacks;
  for (size_t i = 0; i < listeners.size(); ++i) {
    ShareCallback* listener = listeners[i];
    // Only listeners still registered hear it: an earlier reaction may have destroyed this one.
    if (std::find(g_ShareCallbacks.begin(), g_ShareCallbacks.end(), listener) == g_ShareCallbacks.end()) continue;
    listener->onUmShared(code, message ? message : "");
  }
}
