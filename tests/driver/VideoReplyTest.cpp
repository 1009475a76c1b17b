// The host plays one rewarded video at a time and answers it with one reply that does not say
// which request it answers: the reply goes to the latest request, in whichever order the continue
// dialog and the coins dialog asked, and nobody is rewarded for a video that was not the last one.
#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>

#include "tests/driver/DriverRun.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/TempDir.h"

namespace {

using VideoReply = OwnLevels;

TEST_F(VideoReply, ReachesTheLatestRequestInEitherOrder) {
  // One bubble, and a shot at 90 degrees misses the stars: the continue dialog opens.
  writeOverlayStages(overlay, {{1, 1, 100, 200, 300, "2"}});
  writeOverlayMap(overlay, 1, {{10, 10}});
  struct Case {
    const char* what;
    std::vector<std::string> requests;  // on the continue dialog, a video ready and no coins
    int bubbles;                        // the continue's reward, if it got the reply
    std::vector<std::string> dialogs;   // top first, after the reply
  };
  const Case cases[] = {
      {"the continue asks, then the coins dialog it led to",
       {"button 3", "button 1", "frames 40", "button 1"},
       0,
       {"UpModeLockLayer", "RewardCoinsLayer", "GameBack"}},
      {"the coins dialog asks and is closed, then the continue asks",
       {"button 1", "frames 40", "button 1", "button 0", "frames 30", "button 3"},
       3,
       {}},
      {"the continue asks twice", {"button 3", "button 3"}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> commands = {"store set coins 0", "host video 1", "play 1", "shoot 90", "settle",
                                         "frames 20"};
    commands.insert(commands.end(), c.requests.begin(), c.requests.end());
    for (const char* tail : {"host reply onAdVideoRewarded", "frames 2", "state"}) commands.push_back(tail);
    auto answers = runOwn(commands);
    ASSERT_EQ(answers.size(), commands.size());
    for (size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_EQ(errorOf(answers[i]), "") << commands[i];
    json_t* state = answers.back();
    EXPECT_EQ(json_integer_value(json_object_get(state, "leftBubbleCount")), c.bubbles);
    EXPECT_EQ(dialogsOf(state), c.dialogs);
    release(answers);
  }
}

}  // namespace
