// Runs bubble-sim as its users do: commands on standard input, one JSON answer per line.
#pragma once
#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Prerequisite.h"
#include "tests/support/TempDir.h"

inline const std::string kSim = std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-sim";
inline const std::string kCrypt = std::string(BUBBLE_BINARY_DIR) + "/bin/bubble-crypt";

// Runs the driver with `options` in the folder `cwd` (the current one when empty), feeding it
// `commands`; one parsed answer per command. `exitStatus`, when given, takes the driver's exit
// status (under the sanitizers a leak or an error found at exit makes it non-zero).
inline std::vector<json_t*> run(const std::string& options, const std::vector<std::string>& commands,
                                const std::string& cwd = "", int* exitStatus = nullptr) {
  TempDir io;
  std::string input = io / "in.txt";
  {
    std::ofstream in(input);
    for (const auto& c : commands) in << c << "\n";
  }
  std::string command = (cwd.empty() ? "" : "cd '" + cwd + "' && ") + kSim + " " + options + " < " + input +
                        " 2>/dev/null";
  std::vector<json_t*> answers;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return answers;
  // Lines of any length: a `ui` tree of a deep board runs past any fixed buffer.
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, pipe) > 0) {
    json_error_t error;
    json_t* value = json_loads(line, 0, &error);
    EXPECT_NE(value, nullptr) << "not one JSON line: " << line;
    if (value) answers.push_back(value);
  }
  free(line);
  int status = pclose(pipe);
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answers;
}

inline void release(std::vector<json_t*>& answers) {
  for (json_t* a : answers) json_decref(a);
}

inline bool isOk(json_t* answer) { return json_is_true(json_object_get(answer, "ok")); }
inline std::string errorOf(json_t* answer) {
  json_t* e = json_object_get(answer, "error");
  return e ? json_string_value(e) : "";
}

// A label's text in a `texts` answer by its member name, and a button's title by its tag path; ""
// when there is none (or, with `shownOnly`, when the label is hidden).
inline std::string labelText(json_t* texts, const char* member, bool shownOnly = false) {
  size_t i;
  json_t* label;
  json_array_foreach(json_object_get(texts, "labels"), i, label) {
    if (std::string(json_string_value(json_object_get(label, "member"))) == member &&
        (!shownOnly || json_is_true(json_object_get(label, "visible"))))
      return json_string_value(json_object_get(label, "text"));
  }
  return "";
}
inline std::string buttonTitle(json_t* texts, const char* path) {
  size_t i;
  json_t* button;
  json_array_foreach(json_object_get(texts, "buttons"), i, button) {
    if (std::string(json_string_value(json_object_get(button, "path"))) == path)
      return json_string_value(json_object_get(button, "title"));
  }
  return "";
}

// The pictures of a `ui` tree that show `frame` inside the subtree of a node whose `field`
// ("name", "class") reads `value`.
inline int framesUnder(json_t* node, const char* field, const std::string& value, const std::string& frame,
                       bool inside = false) {
  if (!json_is_object(node)) return 0;
  json_t* own = json_object_get(node, field);
  inside |= json_is_string(own) && json_string_value(own) == value;
  json_t* f = json_object_get(node, "frame");
  int count = inside && json_is_string(f) && json_string_value(f) == frame;
  size_t i;
  json_t* child;
  json_array_foreach(json_object_get(node, "children"), i, child) {
    count += framesUnder(child, field, value, frame, inside);
  }
  return count;
}

// The running scene's class in a `state` answer, and its open dialogs' classes, top first.
inline std::string sceneOf(json_t* state) {
  json_t* scene = json_object_get(state, "scene");
  return scene ? json_string_value(scene) : "";
}
inline std::vector<std::string> dialogsOf(json_t* state) {
  std::vector<std::string> classes;
  size_t i;
  json_t* dialog;
  json_array_foreach(json_object_get(state, "dialogs"), i, dialog) {
    classes.push_back(json_string_value(json_object_get(dialog, "class")));
  }
  return classes;
}

// Encrypts `plain` into `path` with the container tool, as the asset pipeline does.
inline void writeEncrypted(const std::filesystem::path& path, const std::string& plain) {
  std::filesystem::create_directories(path.parent_path());
  std::string source = path.string() + ".plain";
  std::ofstream(source) << plain;
  ASSERT_EQ(std::system((kCrypt + " encrypt '" + source + "' '" + path.string() + "'").c_str()), 0);
  std::filesystem::remove(source);
}

// A driver test on levels of its own: its SetUp calls this one's first (bubble-sim must be built),
// then puts the levels into `overlay`; runOwn plays them on a fixed seed and clock (and `options`).
class OwnLevels : public ::testing::Test {
 protected:
  void SetUp() override { BUBBLE_NEEDS(std::filesystem::exists(kSim), "bubble-sim is not built"); }
  std::vector<json_t*> runOwn(const std::vector<std::string>& commands,
                              const std::string& options = "") const {
    return run("--seed 5 --now 1700000000 --overlay " + overlay.path() + options, commands);
  }
  TempDir overlay;
};
