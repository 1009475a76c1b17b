// The headless driver: reads one command per line and answers each with one line of JSON.
// Generic engine commands live here; the game adds its own through addCommand.
#pragma once
#include <jansson.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/shared/HeadlessSession.h"

namespace engine {
class Node;
}

namespace sim {

struct Options {
  std::string assets;   // runtime asset tree
  std::string overlay;  // searched before everything else
  std::string data;     // progress store folder; empty = a fresh temporary one
  int64_t now = -1;     // wall clock at start; -1 = the real time
  bool seeded = false;
  int64_t seed = 0;
  std::string lang = "en";
  float windowHeight = 480;
  std::vector<std::pair<std::string, std::string>> online;
  std::string record;  // --record FILE: write a replay of the run there
  bool reducedMotion = false;
};

// What the commands need of the platform under the game beyond the engine's own interface. The
// headless run answers from its virtual clock and recorded sounds; a front end that brings its
// own platform (the web page) answers for it.
class DriverPlatform {
 public:
  virtual ~DriverPlatform() = default;
  virtual int64_t wallClockSeconds() = 0;
  virtual void advanceClock(double seconds) = 0;
  // Audio calls since the last take, as the headless audio writes them.
  virtual std::vector<std::string> takeSoundCalls() = 0;
};

// Parses the command line; false with a message in *error for a bad option.
bool parseOptions(int argc, char** argv, Options* options, std::string* error);

class Driver {
 public:
  // A command gets its arguments (words after the name) and answers a JSON object (owned by the
  // caller) or sets *error.
  using Command = std::function<json_t*(const std::vector<std::string>& args, std::string* error)>;

  // The headless run: installs its own platform and the asset and data folders of the options.
  explicit Driver(Options options);
  // Commands for a game that a front end has set up and runs on `attached` (not owned).
  Driver(Options options, DriverPlatform& attached);
  ~Driver();
  void addCommand(const std::string& name, Command command);
  // Adds fields to every `state` answer, after the running screen's own.
  void addStateSection(std::function<void(json_t* state)> section) { stateSections_.push_back(std::move(section)); }
  // One input line to one output line (no newline). Sets *quit for `quit`.
  std::string handle(const std::string& line, bool* quit);

  void runFrames(long count);
  // The headless run's platform and session (only there).
  engine::HeadlessPlatform& platform() { return session_->platform(); }
  headless::Session& session() { return *session_; }
  // Called after every frame the driver runs (replays watch the shots through it).
  void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
  const Options& options() const { return options_; }

 private:
  void addGenericCommands();

  class HeadlessAnswers;

  Options options_;
  std::unique_ptr<headless::Session> session_;
  std::unique_ptr<DriverPlatform> headlessAnswers_;
  DriverPlatform* platform_ = nullptr;
  std::map<std::string, Command> commands_;
  std::vector<std::function<void(json_t*)>> stateSections_;
  std::function<void()> frameObserver_;
};

// Helpers for commands.
bool parseNumber(const std::string& text, double* out);
// At most the first few dozen bytes of an outside text, for a message that names it: a huge line is
// never echoed whole ("abc… (104857600 bytes)").
std::string shortQuote(const std::string& text);
// A node's class name without namespaces ("GameWinLayer", "Sprite").
std::string className(const engine::Node* node);
json_t* okResult();

}  // namespace sim
