// Every shipped level can be won: the level bot plays each one on the built game over three
// seeds without aim noise and must win at least one of them.
#include <gtest/gtest.h>
#include <jansson.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(LevelBot, WinsEveryLevelInOneOfThreeSeeds) {
  fs::path tool = fs::path(BUBBLE_BINARY_DIR) / "bin" / "bubble-levels";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  char pattern[] = "/tmp/level-bot-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  fs::path json = fs::path(pattern) / "check.json";
#if defined(__SANITIZE_ADDRESS__)
  // Under the sanitizers a game runs many times slower: a sample of the curve still exercises the
  // bot and the rules it plays through; the normal build plays every level.
  const char* levels = "1-60";
  const size_t count = 60;
#else
  const char* levels = "1-440";
  const size_t count = 440;
#endif
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string command = tool.string() + " check --levels " + levels + " --seeds 3 --noise 0 --jobs " +
                        std::to_string(jobs) + " --json " + json.string() + " > /dev/null 2>&1";
  std::system(command.c_str());  // non-zero when a level misses a tuning target; only wins matter here
  json_error_t error;
  json_t* root = json_load_file(json.c_str(), 0, &error);
  ASSERT_NE(root, nullptr) << error.text;
  json_t* list = json_object_get(root, "levels");
  ASSERT_EQ(json_array_size(list), count);
  for (size_t i = 0; i < json_array_size(list); ++i) {
    json_t* level = json_array_get(list, i);
    int number = static_cast<int>(json_integer_value(json_object_get(level, "level")));
    EXPECT_EQ(number, static_cast<int>(i) + 1);
    EXPECT_GT(json_real_value(json_object_get(level, "winRate")), 0.0) << "the bot never wins level " << number;
  }
  json_decref(root);
  fs::remove_all(pattern);
}

// The bot predicts each shot with the game's own resolver on a copy of its state and random
// source; its shot log shows the prediction beside what the game did once the shot (and a win's
// celebration) had settled. On a sample of 40 levels they agree on every shot: popped, fallen,
// stars, score and board.
TEST(LevelBot, PredictsExactlyWhatTheGameDoes) {
  fs::path tool = fs::path(BUBBLE_BINARY_DIR) / "bin" / "bubble-levels";
  const std::regex shot(
      "popped ([0-9]+), fell ([0-9]+), stars ([0-9]+) \\(expected ([0-9]+)/([0-9]+)/([0-9]+)\\), "
      "score ([0-9]+) \\(\\+[0-9]+, expected ([0-9]+)\\), board (as expected|differs)");
#if defined(__SANITIZE_ADDRESS__)
  // Many times slower under the sanitizers: every fifth level of the sample.
  const int stride = 55, least = 40;
#else
  const int stride = 11, least = 300;
#endif
  int shots = 0;
  for (int level = 1; level <= 440; level += stride) {
    std::string command = tool.string() + " play --level " + std::to_string(level) + " --seed 1";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
      std::cmatch m;
      if (!std::regex_search(line, m, shot)) continue;
      ++shots;
      EXPECT_TRUE(m[1] == m[4] && m[2] == m[5] && m[3] == m[6] && m[7] == m[8] && m[9] == "as expected")
          << "level " << level << ": " << line;
    }
    pclose(out);
  }
  EXPECT_GT(shots, least);
}

// The golden replays are the bot's games typed into the driver: the lines it writes must play the
// very game it played, with its tutorial taps, swaps and props (levels 6 and 8 have all three).
TEST(LevelBot, ItsInputLinesPlayTheSameGameInTheDriver) {
  fs::path bin = fs::path(BUBBLE_BINARY_DIR) / "bin";
  char pattern[] = "/tmp/level-bot-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string lines = (fs::path(pattern) / "lines.txt").string();
  auto lastLine = [](const std::string& command) {
    std::string last;
    FILE* out = popen(command.c_str(), "r");
    char line[4096];
    while (out && std::fgets(line, sizeof line, out)) last = line;
    if (out) pclose(out);
    return last;
  };
  const std::regex score("\"score\":([0-9]+)");
  for (int level : {6, 8}) {
    SCOPED_TRACE("level " + std::to_string(level));
    std::string bot = lastLine((bin / "bubble-levels").string() + " play --level " + std::to_string(level) +
                               " --seed 2 --inputs " + lines);
    ASSERT_NE(bot.find("\"won\":true"), std::string::npos) << bot;
    std::string state = lastLine("(cat " + lines + "; echo state) | " + (bin / "bubble-sim").string() +
                                 " --seed 2 --now 1767225600");
    std::smatch expected, seen;
    ASSERT_TRUE(std::regex_search(bot, expected, score));
    ASSERT_TRUE(std::regex_search(state, seen, score)) << state;
    EXPECT_EQ(seen[1].str(), expected[1].str());
    EXPECT_NE(state.find("\"starsLeft\":0"), std::string::npos) << state;
  }
  fs::remove_all(pattern);
}

// Under aim noise the bot's games vary by seed as a person's do, a seed still fixes its game, and
// the weak policy never swaps (on levels 8 and 12 the default one does).
TEST(LevelBot, NoisyGamesVaryBySeedAndTheWeakPolicyNeverSwaps) {
  fs::path tool = fs::path(BUBBLE_BINARY_DIR) / "bin" / "bubble-levels";
  auto play = [&](const std::string& options) {
    std::string all;
    FILE* out = popen((tool.string() + " play " + options).c_str(), "r");
    char line[512];
    while (out && std::fgets(line, sizeof line, out)) all += line;
    if (out) pclose(out);
    return all;
  };
  auto finalLine = [](const std::string& all) { return all.substr(all.rfind("{\"level\"")); };
  struct Case {
    int level;
    double noise;
  };
  for (Case c : {Case{121, 1.5}, Case{198, 1.5}, Case{55, 0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    std::string base = "--level " + std::to_string(c.level) + " --noise " + std::to_string(c.noise);
    std::set<std::string> scores;
    for (int seed = 1; seed <= 6; ++seed) {
      std::string game = finalLine(play(base + " --seed " + std::to_string(seed)));
      scores.insert(game.substr(game.find("\"score\"")));
      if (seed == 1) {
        EXPECT_EQ(finalLine(play(base + " --seed 1")), game) << "a seed fixes the game";
      }
    }
    if (c.noise > 0) {
      EXPECT_GE(scores.size(), 3u) << "noisy games barely vary";
    }
  }
  for (int level : {9, 22}) {
    std::string base = "--level " + std::to_string(level) + " --seed 2";
    EXPECT_NE(play(base).find(" swap "), std::string::npos) << level;
    EXPECT_EQ(play(base + " --policy weak").find(" swap "), std::string::npos) << level;
  }
}

}  // namespace
