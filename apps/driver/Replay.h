// Replays of driver runs (docs/replay-format.md): `--record FILE` writes every input stamped with
// its frame, the level each game played and a check after every shot; `replay FILE` plays the
// inputs back on a fresh driver and compares the checks, so that a change to any rule shows up as
// the first shot whose outcome moved.
#pragma once
#include <jansson.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "apps/driver/Driver.h"
#include "engine/base/Ref.h"

class GameScene;

namespace sim {

inline constexpr int kReplayVersion = 2;
// Version 1 also named the game and level in every check and repeated an unchanged end check;
// its files still play back.
inline constexpr int kOldestReplayVersion = 1;

// The state pinned after a shot (or when a game is first seen, as shot 0).
struct ShotCheck {
  int game = 0;   // 1 for the first game screen of the run
  int level = 0;  // the stage id it plays
  int shot = 0;   // shots landed in that game
  long frame = 0;
  std::string board;  // hash of the board's bubbles and the shooter's two
  int score = 0;
  int left = 0;  // shots left
  int starsLeft = 0;
  uint64_t random48 = 0, random32 = 0;
};

// What a game screen played: its stage row and a hash of its decrypted map.
struct GameRecord {
  int game = 0;
  long frame = 0;
  int level = 0, mode = 0;
  int move = 0, onestar = 0, twostar = 0, threestar = 0;
  std::string ready;
  std::string map;
};

// Watches the running game screen after every frame and command; reports a new game screen and
// every shot whose chain has ended. Recording and replaying share it, so both take their checks
// at exactly the same moments.
class ShotWatcher {
 public:
  // `repeatFinal`: the end check is taken even when it repeats the last one (as version 1 did).
  explicit ShotWatcher(bool repeatFinal = false) : repeatFinal_(repeatFinal) {}
  struct Seen {
    std::vector<GameRecord> games;
    std::vector<ShotCheck> checks;
  };
  // What is new since the last call. `final` also checks a shot whose chain is still running
  // (the end of a run).
  Seen observe(bool final = false);

 private:
  engine::WeakPtr<GameScene> game_;
  int games_ = 0;
  int checkedShots_ = 0;
  ShotCheck last_;
  bool repeatFinal_;
};

class ReplayRecorder {
 public:
  // Opens FILE and writes the header (the options that make a run repeatable and the store as it
  // is now). False with a reason in *error.
  bool open(const std::string& path, const Options& options, std::string* error);
  // Around every command the driver handles: the line before, its answer after.
  void beforeCommand();
  void afterCommand(const std::string& line, const std::string& answer);
  void frame();
  // Writes the last checks and the end mark; the file is complete afterwards.
  void finish();
  ~ReplayRecorder();

 private:
  void write(json_t* entry);
  void flushSeen(bool final);
  std::FILE* file_ = nullptr;
  ShotWatcher watcher_;
  long commandFrame_ = 0;
  // What a command's own frames bring is written after the command's line.
  bool inCommand_ = false;
  std::vector<json_t*> pending_;
};

// The options a recording must run with: a fixed seed and clock (the real ones when not given).
void makeRepeatable(Options* options);

// What a replay may hold as an input: play, start, touch, tap, swipe, aim, shoot, button, key,
// frames, wait, settle, clock, background, foreground, and the host's replies (host reply, video,
// price, coins, award, share, top). Nothing that reads or writes a file or the store.
bool isReplayInput(const std::string& line);
// Whether a command leaves the game as it was (reads, and files written from it), so that a run
// being recorded may use it without the replay missing anything.
bool leavesTheGameAlone(const std::string& line);

// A replay file as read: its header's options and store, its inputs, and the checks it pins.
struct Recording {
  int version = kReplayVersion;
  Options options;
  std::vector<std::pair<std::string, std::string>> store;
  struct Input {
    long frame;
    std::string line, refused;
  };
  std::vector<Input> inputs;
  std::vector<GameRecord> games;
  std::vector<ShotCheck> checks;
  long end = -1;
};
// Reads FILE, refusing it (with the number of the first bad line in *error, never its contents)
// when a line is not an entry of a replay, an input is not one a replay may hold, or a header
// field lies outside what the driver's options accept.
bool readRecording(const std::string& path, Recording* r, std::string* error);

// Plays FILE back and prints the outcome; 0 when every shot matches, 1 on the first difference
// (naming the level, `shot N` and what differs), 2 when the file cannot be read. `base` supplies
// what a replay does not pin (the asset tree, an overlay); `setup` adds the driver's commands.
// With `recordPath`, the same inputs at the same frames are recorded there as a new replay, to
// the end even past a difference (how the golden replays follow a change of the rules).
int runReplay(const std::string& path, const Options& base, const std::function<void(Driver&)>& setup,
              const std::string& recordPath = "");

// Hash of the board and the shooter as the checks use it (16 hex digits).
std::string boardHash(const GameScene& game);

}  // namespace sim
