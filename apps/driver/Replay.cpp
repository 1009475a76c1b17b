/*
 * Records a driver session as one JSON entry per line, and plays such a file back to find the
 * first point where the game behaves differently. ShotWatcher looks at the running game and yields
 * game records and shot checks. ReplayRecorder writes these among the typed inputs; runReplay
 * takes them from its own watcher and compares them, in order, with the recorded ones. Both need a
 * look after each frame and each command, and a replay needs the header's options and stored
 * values in place before the first input.
 */
#include "apps/driver/Replay.h"

#include <cinttypes>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>

#include "Classes/game/GameScene.h"
#include "Classes/services/EncryptedAsset.h"
#include "Classes/services/GameData.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/storage/UserDefault.h"

namespace sim {
namespace {

using engine::Director;

// 64-bit FNV-1a: each byte is xored in before the multiplication, so the order of the data counts.
// Changing the constants or the order of the two steps would make the hashes in existing
// recordings mismatch.
struct Fnv {
  uint64_t value = 0xcbf29ce484222325ULL;
  void add(const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) value = (value ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3ULL;
  }
  // Hashes the four bytes as they lie in memory, so the result depends on the machine's byte
  // order.
  void add(int32_t v) { add(&v, sizeof v); }
};

std::string hex(uint64_t v) {
  // Sixteen digits and the closing zero. Padding keeps the width fixed: 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, v);
  return text;
}

long frameNow() { return static_cast<long>(Director::getInstance().getFrameCount()); }

std::string mapHash(int stageid) {
  std::string xml, error;
  // An unreadable map still gives a comparable value: missing on both sides matches, missing on
  // one side shows up as a map difference.
  if (!readEncryptedAsset("share/map/m" + std::to_string(stageid), 10240, &xml, &error)) return "missing";
  Fnv fnv;
  fnv.add(xml.data(), xml.size());
  return hex(fnv.value);
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Blanks at the end of the line leave start at the end, and this test keeps them from adding
    // an empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

json_t* gameJson(const GameRecord& g) {
  // The outer pack takes over the reference to stage, so it is not released here. The casts to
  // json_int_t are needed because "I" reads an argument of that type.
  json_t* stage = json_pack("{s:i,s:i,s:i,s:i,s:s}", "move", g.move, "onestar", g.onestar, "twostar", g.twostar,
                            "threestar", g.threestar, "ready", g.ready.c_str());
  return json_pack("{s:I,s:i,s:i,s:i,s:o,s:s}", "frame", static_cast<json_int_t>(g.frame), "game", g.game, "level",
                   g.level, "mode", g.mode, "stage", stage, "map", g.map.c_str());
}

// A check belongs to the game written before it, which names the level.
json_t* checkJson(const ShotCheck& c) {
  // The random states go out as hex text, which carries all 64 unsigned bits; a JSON integer here
  // is signed. The shot key is what readRecording recognises a check by.
  return json_pack("{s:I,s:i,s:s,s:i,s:i,s:i,s:s,s:s}", "frame", static_cast<json_int_t>(c.frame), "shot", c.shot,
                   "board", c.board.c_str(), "score", c.score, "left", c.left, "starsLeft", c.starsLeft, "random48",
                   hex(c.random48).c_str(), "random32", hex(c.random32).c_str());
}

bool readGame(json_t* e, GameRecord* g) {
  json_int_t frame = 0;
  const char* ready = nullptr;
  const char* map = nullptr;
  // Fields may be partly filled when this fails, so the caller must drop the record. On success
  // ready and map point into e and are copied below, before e is released.
  if (json_unpack(e, "{s:I,s:i,s:i,s:i,s:{s:i,s:i,s:i,s:i,s:s},s:s}", "frame", &frame, "game", &g->game, "level",
                  &g->level, "mode", &g->mode, "stage", "move", &g->move, "onestar", &g->onestar, "twostar",
                  &g->twostar, "threestar", &g->threestar, "ready", &ready, "map", &map) != 0)
    return false;
  g->frame = static_cast<long>(frame);
  g->ready = ready;
  g->map = map;
  return true;
}

bool readCheck(json_t* e, ShotCheck* c) {
  json_int_t frame = 0;
  const char *board = nullptr, *r48 = nullptr, *r32 = nullptr;
  // Neither game nor level is in the entry; readRecording fills both from the last game it read.
  if (json_unpack(e, "{s:I,s:i,s:s,s:i,s:i,s:i,s:s,s:s}", "frame", &frame, "shot", &c->shot, "board", &board,
                  "score", &c->score, "left", &c->left, "starsLeft", &c->starsLeft, "random48", &r48, "random32",
                  &r32) != 0)
    return false;
  c->frame = static_cast<long>(frame);
  c->board = board;
  // Reverses hex(), hence base 16.
  c->random48 = std::strtoull(r48, nullptr, 16);
  c->random32 = std::strtoull(r32, nullptr, 16);
  return true;
}

// "score 120, recorded 130; board …" for every field that differs; empty when none does.
class Differences {
 public:
  void field(const char* name, const std::string& now, const std::string& then) {
    // Equal values add nothing, so an empty text() is the sign of a full match.
    if (now == then) return;
    if (!text_.empty()) text_ += "; ";
    text_ += std::string(name) + " " + now + ", recorded " + then;
  }
  void field(const char* name, long now, long then) { field(name, std::to_string(now), std::to_string(then)); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Game and shot numbers are missing here because runReplay matches them before it calls this. The
// frame comes last, so a message starts with what changed in the game and ends with when.
std::string differences(const ShotCheck& now, const ShotCheck& then) {
  Differences d;
  d.field("level", now.level, then.level);
  d.field("board hash", now.board, then.board);
  d.field("score", now.score, then.score);
  d.field("shots left", now.left, then.left);
  d.field("stars left", now.starsLeft, then.starsLeft);
  d.field("48-bit random state", hex(now.random48), hex(then.random48));
  d.field("32-bit random state", hex(now.random32), hex(then.random32));
  d.field("ended at frame", now.frame, then.frame);
  return d.text();
}

// The game number is left out: runReplay pairs games by their order of appearance.
std::string gameDifferences(const GameRecord& now, const GameRecord& then) {
  Differences d;
  d.field("level", now.level, then.level);
  d.field("mode", now.mode, then.mode);
  d.field("map hash", now.map, then.map);
  d.field("move", now.move, then.move);
  d.field("onestar", now.onestar, then.onestar);
  d.field("twostar", now.twostar, then.twostar);
  d.field("threestar", now.threestar, then.threestar);
  d.field("ready", now.ready, then.ready);
  d.field("started at frame", now.frame, then.frame);
  return d.text();
}

// The host replies a replay may hold: what the host says back, never what the game asks of it.
const std::set<std::string> kHostReplies = {"reply", "video", "price", "coins", "award", "share", "top"};

}  // namespace

bool isReplayInput(const std::string& line) {
  static const std::set<std::string> inputs = {"play",  "start", "touch",  "tap",    "swipe",      "aim",
                                               "shoot", "button", "key",   "frames", "wait",       "settle",
                                               "clock", "background", "foreground"};
  std::vector<std::string> words = split(line);
  if (words.empty()) return false;
  // A bare `host` and `host calls` are no inputs, as they send nothing to the game.
  if (words[0] == "host") return words.size() > 1 && kHostReplies.count(words[1]);
  return inputs.count(words[0]) > 0;
}

// Not the opposite of isReplayInput: `store set` and `progress import` are neither, since they
// change the game's data but may not stand in a replay. An unknown word counts as touching the
// game.
bool leavesTheGameAlone(const std::string& line) {
  static const std::set<std::string> reads = {"quit", "state", "board", "texts", "ui", "analytics", "sounds",
                                              "log", "screenshot"};
  std::vector<std::string> words = split(line);
  if (words.empty() || reads.count(words[0])) return true;
  if (words[0] == "store") return words.size() < 2 || words[1] != "set";
  if (words[0] == "progress") return words.size() < 2 || words[1] != "import";
  if (words[0] == "host") return words.size() < 2 || !kHostReplies.count(words[1]);
  return false;
}

std::string boardHash(const GameScene& game) {
  // Cells are hashed in the order boardContents() gives them, so that order must stay stable for
  // equal boards to hash alike.
  Fnv fnv;
  for (const PlacedBubble& b : game.boardContents()) {
    fnv.add(b.row);
    fnv.add(b.column);
    fnv.add(static_cast<int32_t>(b.color));
    fnv.add(static_cast<int32_t>(b.type));
    fnv.add(b.countdown);
  }
  PlayState state = game.state();
  // An empty slot adds -1 twice instead of being skipped. Each slot thus takes two values, and a
  // lone ready bubble hashes differently from the same bubble waiting.
  for (const PlacedBubble* b : {state.hasReady ? &state.ready : nullptr, state.hasWait ? &state.wait : nullptr}) {
    fnv.add(b ? static_cast<int32_t>(b->color) : -1);
    fnv.add(b ? static_cast<int32_t>(b->type) : -1);
  }
  return hex(fnv.value);
}

namespace {
// Level and frame are left out on purpose: time passing without any change in the game still
// counts as the same outcome.
bool sameOutcome(const ShotCheck& a, const ShotCheck& b) {
  return a.game == b.game && a.shot == b.shot && a.board == b.board && a.score == b.score && a.left == b.left &&
         a.starsLeft == b.starsLeft && a.random48 == b.random48 && a.random32 == b.random32;
}
}  // namespace

ShotWatcher::Seen ShotWatcher::observe(bool final) {
  Seen seen;
  GameScene* game = headless::runningGame();
  if (!game) return seen;
  PlayState state = game->state();
  // A screen that is still being built gives nothing yet and is not stored in game_, so it is
  // reported as new on a later call.
  if (!state.built) return seen;
  auto check = [&] {
    ShotCheck c;
    c.game = games_;
    c.level = state.stage.stageid;
    c.shot = state.shotCount;
    c.frame = frameNow();
    c.board = boardHash(*game);
    c.score = state.score;
    c.left = state.leftBubbleCount;
    c.starsLeft = state.starsLeft;
    c.random48 = engine::random48State();
    c.random32 = engine::random32State();
    return c;
  };
  // A different screen is a new game, even for the same level. The shot count starts over while
  // games_ goes on, so the pair of game and shot identifies a check within a run.
  if (game_.get() != game) {
    game_ = game;
    checkedShots_ = 0;
    GameRecord g;
    // Raised before check() runs below, because check() stamps its result with games_.
    g.game = ++games_;
    g.frame = frameNow();
    if (state.hasStage) {
      g.level = state.stage.stageid;
      g.move = state.stage.move;
      g.onestar = state.stage.onestar;
      g.twostar = state.stage.twostar;
      g.threestar = state.stage.threestar;
      g.ready = state.stage.ready;
      g.map = mapHash(state.stage.stageid);
    }
    g.mode = GameData::getInstance()->getCurrentMode();
    seen.games.push_back(g);
    seen.checks.push_back(check());  // shot 0: the board as built
  }
  // The end of a run is checked too, so that what the last shot set off (a win's bonus and
  // reward) is pinned; unless nothing moved since the last check, which would only repeat it.
  if (final || (state.shotCount > checkedShots_ && !state.busy)) {
    checkedShots_ = state.shotCount;
    ShotCheck c = check();
    // A final call normally skips a check equal to the last one; repeatFinal_ makes it add one
    // regardless.
    if (!final || repeatFinal_ || !sameOutcome(c, last_)) seen.checks.push_back(c);
  }
  // Kept for the comparison at the end of the run; a call that yields no check leaves the older
  // one in place.
  if (!seen.checks.empty()) last_ = seen.checks.back();
  return seen;
}

// Fixes the two values a run would otherwise take from outside. The clock is settled first because
// the seed falls back to it; values already given are kept.
void makeRepeatable(Options* options) {
  if (options->now < 0) options->now = static_cast<int64_t>(std::time(nullptr));
  if (!options->seeded) options->seeded = true, options->seed = options->now;
}

bool ReplayRecorder::open(const std::string& path, const Options& options, std::string* error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // The header holds what a replay must start from: options, online values and the whole store as
  // it is at this moment. Values stored later are not in it, so this belongs before the first
  // input.
  json_t* online = json_object();
  for (const auto& [key, value] : options.online) json_object_set_new(online, key.c_str(), json_string(value.c_str()));
  json_t* store = json_object();
  for (const auto& [key, value] : engine::UserDefault::getInstance()->dump())
    json_object_set_new(store, key.c_str(), json_string(value.c_str()));
  write(json_pack("{s:s,s:i,s:I,s:I,s:s,s:f,s:o,s:o}", "format", "bubble-replay", "version", kReplayVersion, "seed",
                  static_cast<json_int_t>(options.seed), "now", static_cast<json_int_t>(options.now), "lang",
                  options.lang.c_str(), "windowHeight", static_cast<double>(options.windowHeight), "online", online,
                  "store", store));
  return true;
}

// Takes over the entry in every case: it is released at once when there is nothing to write to,
// kept in pending_ during a command, or written and released.
void ReplayRecorder::write(json_t* entry) {
  if (!file_ || !entry) {
    json_decref(entry);
    return;
  }
  // Frames run inside a command can produce games and checks before its input line is written.
  // Holding them back lets afterCommand put the input first.
  if (inCommand_) {
    pending_.push_back(entry);
    return;
  }
  char* text = json_dumps(entry, JSON_COMPACT | JSON_PRESERVE_ORDER);
  if (text) std::fprintf(file_, "%s\n", text);
  std::free(text);
  json_decref(entry);
  // Flushed line by line, so an aborted run leaves its entries on disk; without the end mark
  // readRecording still refuses that file.
  std::fflush(file_);
}

void ReplayRecorder::flushSeen(bool final) {
  ShotWatcher::Seen seen = watcher_.observe(final);
  // Games go before checks because the reader assigns a check to the latest game above it.
  for (const auto& g : seen.games) write(gameJson(g));
  for (const auto& c : seen.checks) write(checkJson(c));
}

void ReplayRecorder::beforeCommand() {
  commandFrame_ = frameNow();
  inCommand_ = true;
}

void ReplayRecorder::afterCommand(const std::string& line, const std::string& answer) {
  // Must be cleared first, or write() would put the input and the pending entries back into the
  // queue.
  inCommand_ = false;
  // Frames the time took are in the stamps; the other inputs are written even when refused.
  std::vector<std::string> words = split(line);
  static const std::set<std::string> timeOnly = {"frames", "wait", "settle"};
  // words[0] exists here, as isReplayInput refuses an empty line.
  if (isReplayInput(line) && !timeOnly.count(words[0])) {
    // Stamped with the frame it was typed at: the frame count before the command ran.
    json_t* entry = json_pack("{s:I,s:s}", "frame", static_cast<json_int_t>(commandFrame_), "input", line.c_str());
    json_t* answered = json_loads(answer.c_str(), 0, nullptr);
    // The refusal belongs to answered, so it is added with json_object_set, which takes its own
    // reference and survives the release below.
    if (json_t* refusal = answered ? json_object_get(answered, "error") : nullptr)
      json_object_set(entry, "refused", refusal);
    json_decref(answered);
    write(entry);
  }
  for (json_t* entry : pending_) write(entry);
  pending_.clear();
  // Catches what the command changed without running a frame, such as a screen it opened.
  flushSeen(false);
}

void ReplayRecorder::frame() { flushSeen(false); }

void ReplayRecorder::finish() {
  // Makes a second call harmless, which the destructor relies on after an explicit finish().
  if (!file_) return;
  inCommand_ = false;
  // A command cut short by the end of the run has no afterCommand, so its held entries are written
  // here.
  for (json_t* entry : pending_) write(entry);
  pending_.clear();
  flushSeen(true);
  write(json_pack("{s:I}", "end", static_cast<json_int_t>(frameNow())));
  std::fclose(file_);
  file_ = nullptr;
}

ReplayRecorder::~ReplayRecorder() { finish(); }

namespace {

// A header's name of the store, the online configuration or a grant: printable, short.
bool isPlainName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  // Bytes above 0x7f are negative where char is signed and large where it is not; one of the two
  // tests refuses them either way.
  for (char c : name)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

}  // namespace

// The first line must be the header; later entries are told apart by the key they carry. Reading
// stops at the first bad line, and r may be partly filled by then, so it is of use only after
// true.
bool readRecording(const std::string& path, Recording* r, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read it";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    json_error_t jerror;
    // The pointer releases the entry on each of the many returns; all text kept in r is copied out
    // of it.
    std::unique_ptr<json_t, decltype(&json_decref)> entry(json_loads(line.c_str(), 0, &jerror), &json_decref);
    auto bad = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (!entry || !json_is_object(entry.get())) return bad("not a JSON object");
    json_t* e = entry.get();
    if (number == 1) {
      const char* format = nullptr;
      const char* lang = nullptr;
      int version = 0;
      json_int_t seed = 0, now = 0;
      double height = 0;
      json_t *online = nullptr, *store = nullptr;
      // "F" takes whole numbers as well as reals for the height. online and store are borrowed
      // from the entry and must not be released.
      if (json_unpack(e, "{s:s,s:i,s:I,s:I,s:s,s:F,s:o,s:o}", "format", &format, "version", &version, "seed", &seed,
                      "now", &now, "lang", &lang, "windowHeight", &height, "online", &online, "store", &store) != 0 ||
          std::strcmp(format, "bubble-replay") != 0)
        return bad("not the header of a replay");
      if (version < kOldestReplayVersion || version > kReplayVersion)
        return bad("replay version " + std::to_string(version) + ", this driver reads versions " +
                   std::to_string(kOldestReplayVersion) + " to " + std::to_string(kReplayVersion));
      // The values the driver's options accept (--lang, --window-height, --seed, --now).
      if (std::strcmp(lang, "en") != 0 && std::strcmp(lang, "zh") != 0) return bad("the language must be en or zh");
      // Written as a negated range so that a value which compares false with everything would be
      // refused too.
      if (!(height >= 100 && height <= 4000)) return bad("the window height must be between 100 and 4000");
      if (now < 0 || now > (json_int_t{1} << 40)) return bad("the clock is out of range");
      r->version = version;
      r->options.seeded = true;
      r->options.seed = seed;
      r->options.now = now;
      r->options.lang = lang;
      r->options.windowHeight = static_cast<float>(height);
      const char* key;
      json_t* value;
      if (!json_is_object(online) || !json_is_object(store)) return bad("not the header of a replay");
      json_object_foreach(online, key, value) {
        if (!json_is_string(value) || !isPlainName(key) || std::strlen(json_string_value(value)) > 4096)
          return bad("an online value that is not a short text under a plain name");
        r->options.online.emplace_back(key, json_string_value(value));
      }
      json_object_foreach(store, key, value) {
        if (!json_is_string(value) || !isPlainName(key) || std::strlen(json_string_value(value)) > 4096)
          return bad("a stored value that is not a short text under a plain name");
        // Stored values stay apart from the options, because runReplay can write them only once
        // the driver is set up.
        r->store.emplace_back(key, json_string_value(value));
      }
    } else if (json_t* input = json_object_get(e, "input")) {
      json_t* frame = json_object_get(e, "frame");
      json_t* refused = json_object_get(e, "refused");
      if (!json_is_string(input) || !json_is_integer(frame) || (refused && !json_is_string(refused)))
        return bad("an input needs a frame and a line");
      // Only inputs: a line that reads or writes files or the store would run with the player's rights.
      if (!isReplayInput(json_string_value(input)))
        return bad("not an input a replay may hold (play, start, touch, tap, swipe, aim, shoot, button, key, "
                   "frames, wait, settle, clock, background, foreground, host replies)");
      if (json_integer_value(frame) < 0) return bad("an input before the first frame");
      // An empty refusal stands for an input that was taken, which is how runReplay reads it.
      r->inputs.push_back({static_cast<long>(json_integer_value(frame)), json_string_value(input),
                           refused ? json_string_value(refused) : ""});
    } else if (json_object_get(e, "shot")) {
      ShotCheck c;
      if (!readCheck(e, &c)) return bad("a shot check lacks a field");
      // Without a game above it, a check would have no level or game number to take over.
      if (r->games.empty()) return bad("a shot check before any game");
      c.game = r->games.back().game;
      c.level = r->games.back().level;
      r->checks.push_back(c);
    } else if (json_object_get(e, "map")) {
      GameRecord g;
      if (!readGame(e, &g)) return bad("a game lacks a field");
      // json_is_integer is false for null, so an entry without an end, or with one that is no
      // integer, ends as an unknown kind.
      r->games.push_back(g);
    } else if (json_t* end = json_object_get(e, "end"); json_is_integer(end)) {
      r->end = static_cast<long>(json_integer_value(end));
    } else {
      return bad("an entry of no known kind");
    }
  }
  if (number == 0) {
    *error = "empty";
    return false;
  }
  // Relies on end being negative in the Recording passed in until an end mark sets it.
  if (r->end < 0) {
    *error = "no end mark (the recording was cut short)";
    return false;
  }
  return true;
}

// Returns 0 when everything matches, 1 at a difference and 2 when the recording cannot be read or
// the new file cannot be written.
int runReplay(const std::string& path, const Options& base, const std::function<void(Driver&)>& setup,
              const std::string& recordPath) {
  Recording recording;
  std::string error;
  if (!readRecording(path, &recording, &error)) {
    std::printf("%s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  // The recording decides seed, clock, language and window height; the caller supplies just the
  // three settings below.
  Options options = recording.options;
  options.assets = base.assets;
  options.overlay = base.overlay;
  options.reducedMotion = base.reducedMotion;  // decoration only: the outcome must not change
  Driver driver(options);
  setup(driver);
  // Written after setup, so recorded values replace any it stored under the same keys.
  for (const auto& [key, value] : recording.store) engine::UserDefault::getInstance()->setStringForKey(key.c_str(), value);

  // Re-recording types the same inputs at the same frames into a new file and goes on past a
  // difference, so that the new file holds what the inputs do now.
  bool rerecording = !recordPath.empty();
  ReplayRecorder recorder;
  // Opened after the store is filled, so that the new header repeats the recorded starting values.
  if (rerecording && !recorder.open(recordPath, options, &error)) {
    std::printf("%s: %s\n", path.c_str(), error.c_str());
    return 2;
  }
  ShotWatcher watcher(recording.version == 1);
  size_t nextGame = 0, nextCheck = 0;
  std::string failure;
  // A difference ends a plain replay; when re-recording, the inputs continue and just the first
  // difference is kept for the report.
  auto stop = [&] { return !failure.empty() && !rerecording; };
  int level = 0, shots = 0;  // where the replay stands, for the messages
  auto compare = [&](bool final) {
    if (!failure.empty()) return;
    ShotWatcher::Seen seen = watcher.observe(final);
    for (const GameRecord& g : seen.games) {
      level = g.level;
      if (nextGame >= recording.games.size()) {
        failure = "level " + std::to_string(g.level) + ": a game screen the recording does not have";
        return;
      }
      // nextGame moves on with each comparison, so the games of both sides are paired one to one.
      std::string diff = gameDifferences(g, recording.games[nextGame++]);
      if (!diff.empty()) {
        failure = "level " + std::to_string(g.level) + ", game " + std::to_string(g.game) + ": " + diff;
        return;
      }
    }
    for (const ShotCheck& c : seen.checks) {
      shots = c.shot;
      std::string where = "level " + std::to_string(c.level) + ", shot " + std::to_string(c.shot) + ": ";
      if (nextCheck >= recording.checks.size()) {
        failure = where + "landed, but the recording ends before it";
        return;
      }
      const ShotCheck& then = recording.checks[nextCheck++];
      // The two sides are at different points, so comparing scores or boards would only mislead;
      // the message names both positions instead.
      if (then.shot != c.shot || then.game != c.game) {
        failure = "level " + std::to_string(then.level) + ", shot " + std::to_string(then.shot) +
                  ": the recording checks it here, the replay is at game " + std::to_string(c.game) + " shot " +
                  std::to_string(c.shot);
        return;
      }
      std::string diff = differences(c, then);
      if (!diff.empty()) {
        failure = where + diff;
        return;
      }
    }
  };
  driver.setFrameObserver([&] {
    // Compared before recording, though the two use separate watchers and neither takes checks
    // from the other.
    compare(false);
    if (rerecording) recorder.frame();
  });
  // Covers a game already on screen before the first input or frame.
  compare(false);
  for (const auto& input : recording.inputs) {
    while (!stop() && frameNow() < input.frame) driver.runFrames(1);
    if (stop()) break;
    // Names the shot under way: after a check for shot 4, trouble with the next input is reported
    // at shot 5.
    std::string where = "level " + std::to_string(level) + ", shot " + std::to_string(shots + 1) + ": ";
    // Earlier inputs can run frames themselves. An input recorded at frame 120 waits two frames if
    // the replay is at 118, but at 121 its moment has passed.
    if (frameNow() > input.frame && failure.empty()) {
      failure = where + "'" + shortQuote(input.line) + "' was typed at frame " + std::to_string(input.frame) +
                ", the replay is already at frame " + std::to_string(frameNow());
      if (stop()) break;
    }
    // handle() needs the flag, but it is not looked at: readRecording lets no quit line through.
    bool quit = false;
    if (rerecording) recorder.beforeCommand();
    std::string answer = driver.handle(input.line, &quit);
    if (rerecording) recorder.afterCommand(input.line, answer);
    std::unique_ptr<json_t, decltype(&json_decref)> parsed(json_loads(answer.c_str(), 0, nullptr), &json_decref);
    json_t* refusal = parsed ? json_object_get(parsed.get(), "error") : nullptr;
    std::string refusedNow = refusal ? json_string_value(refusal) : "";
    // The texts must be equal, so an input refused for another reason than recorded is a
    // difference too.
    if (refusedNow != input.refused && failure.empty()) {
      failure = where + "'" + shortQuote(input.line) + "' at frame " + std::to_string(input.frame) +
                (refusedNow.empty() ? " was taken" : " was refused (" + refusedNow + ")") + ", recorded " +
                (input.refused.empty() ? "taken" : "refused (" + input.refused + ")");
      if (stop()) break;
    }
    compare(false);
  }
  while (!stop() && frameNow() < recording.end) driver.runFrames(1);
  // The final look can add a closing check, which has to come before the search for recorded
  // checks left over.
  compare(true);
  // Leftover checks are looked at before leftover games, so a missing game that has checks is
  // reported by its first missing shot.
  if (failure.empty() && nextCheck < recording.checks.size()) {
    const ShotCheck& missing = recording.checks[nextCheck];
    failure = "level " + std::to_string(missing.level) + ", shot " + std::to_string(missing.shot) +
              ": never landed (recorded at frame " + std::to_string(missing.frame) + ")";
  }
  if (failure.empty() && nextGame < recording.games.size()) {
    failure = "level " + std::to_string(recording.games[nextGame].level) + ": its game screen never opened";
  }
  // The observer refers to locals that are destroyed before driver, so it is removed while they
  // still exist.
  driver.setFrameObserver(nullptr);
  if (rerecording) recorder.finish();
  // Reached with a finished new file when re-recording: the result is still 1 if that file differs
  // from the old one.
  if (!failure.empty()) {
    std::printf("%s: %s\n", path.c_str(), failure.c_str());
    return 1;
  }
  std::printf("%s: %zu games, %zu shot checks, all match\n", path.c_str(), recording.games.size(),
              recording.checks.size());
  return 0;
}

}  // namespace sim
