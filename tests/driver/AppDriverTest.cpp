// The driver's launch and lifecycle commands, as a tester runs them.
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/Prerequisite.h"

namespace {

// Runs the built simulator as a separate process and checks the text it prints. The commands go
// through a temporary file to its standard input, and each line that comes back is kept as one
// string, so an answer is found by its command's index. Single fields are read by parsing such a
// line again; short answers are compared whole.
const std::string kSimulator = std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-sim";

// The answers of one run, as compact JSON texts.
std::vector<std::string> answersOf(const std::string& options, const std::vector<std::string>& commands) {
  TempDir io;
  std::string input = io / "commands.txt";
  {
    // The block closes the stream, so the commands are written out before the shell opens the
    // file.
    std::ofstream in(input);
    for (const auto& c : commands) in << c << "\n";
  }
  std::vector<std::string> answers;
  FILE* pipe = popen((kSimulator + " " + options + " < " + input + " 2>/dev/null").c_str(), "r");
  if (!pipe) return answers;
  char line[1 << 16];
  while (std::fgets(line, sizeof line, pipe)) answers.emplace_back(line, std::strlen(line) - 1);
  pclose(pipe);
  return answers;
}

// One field (or a field of a field) of an answer, as JSON text.
std::string field(const std::string& answer, const char* name, const char* inner = nullptr) {
  json_t* root = json_loads(answer.c_str(), 0, nullptr);
  // Lookups borrow from root and pass null along, so one decref is enough and a missing field
  // gives "".
  json_t* value = json_object_get(root, name);
  if (inner) value = json_object_get(value, inner);
  // The flag lets a bare number or string be dumped; a string keeps its quotes.
  char* text = value ? json_dumps(value, JSON_ENCODE_ANY) : nullptr;
  std::string out = text ? text : "";
  std::free(text);
  json_decref(root);
  return out;
}

TEST(AppDriver, StartLandsOnTheMapAndTheLifecycleTalksToTheHost) {
  BUBBLE_NEEDS(std::filesystem::exists(kSimulator), "bubble-sim is not built");
  auto answers = answersOf("--now 1700000000", {"background", "store set life 2", "store set lst 1700000000", "start",
                                                "state", "swipe 250 300 150 300", "frames 20", "state", "host calls",
                                                "background", "frames 10", "host calls", "foreground", "host calls",
                                                "key back", "state"});
  // Of the 16 commands, the key at index 14 is the last one answered.
  ASSERT_EQ(answers.size(), 15u) << "the back key on the map ends the run";
  EXPECT_NE(answers[0].find("not started"), std::string::npos);
  EXPECT_EQ(field(answers[4], "scene"), "\"LevelLayer\"");
  EXPECT_EQ(field(answers[4], "map", "page"), "0");
  EXPECT_EQ(field(answers[7], "map", "page"), "1");
  EXPECT_EQ(answers[8], R"({"calls":[]})");
  EXPECT_EQ(answers[11], R"({"calls":[{"calling_method_name":"canncelAllAlarm"},)"
                         R"({"calling_method_name":"startAlarm","calling_method_params":{"delaySeconds":"4500"}}]})");
  // Listing the calls empties the list, so the two from answer 11 don't return here.
  EXPECT_EQ(answers[13], R"({"calls":[{"calling_method_name":"canncelAllAlarm"}]})");
  EXPECT_EQ(answers[14], R"({"ok":true,"ended":true})");
}

}  // namespace
