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

// Writes `bytes` to `path`, making its folders.
inline void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The classes of the dialogs open in a `state` answer.
inline std::vector<std::string> dialogsOf(json_t* state) {
  std::vector<std::string> classes;
  size_t i;
  json_t* dialog;
  json_array_foreach(json_object_get(state, "dialogs"), i, dialog) {
    classes.push_back(json_string_value(json_object_get(dialog, "class")));
  }
  return classes;
}

inline void release(std::vector<json_t*>& answers) {
  for (json_t* a : answers) json_decref(a);
}

inline bool isOk(json_t* answer) { return json_is_true(json_object_get(answer, "ok")); }
inline std::string errorOf(json_t* answer) {
  json_t* e = json_object_get(answer, "error");
  return e ? json_string_value(e) : "";
}

