/*
 * Turns one line of text into one line of JSON by running a named command against the game. The
 * constructors settle which platform answers for clock and sounds, the driver's own headless
 * session or one attached by a front end, and register the generic commands; callers then add
 * theirs to the same table. handle() splits the line, looks the command up, runs it inside a store
 * write batch and prints its result or error. Commands that let time pass go through runFrames,
 * which also calls the frame observer. Option parsing and the small helpers that other command
 * files use live here too.
 */
#include "apps/driver/Driver.h"

#include <cxxabi.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "engine/base/Director.h"
#include "engine/base/Inspect.h"
#include "engine/base/Log.h"
#include "engine/base/Motion.h"
#include "engine/base/Random.h"
#include "engine/node/Node.h"
#include "engine/storage/UserDefault.h"

namespace sim {
namespace {

using engine::Director;
using Phase = engine::EventDispatcher::TouchPhase;

// The caller owns the returned array; the _new call hands each string's reference over to it, so
// nothing is released here.
json_t* stringArray(const std::vector<std::string>& lines) {
  json_t* array = json_array();
  for (const auto& l : lines) json_array_append_new(array, json_string(l.c_str()));
  return array;
}

bool needArgs(const std::vector<std::string>& args, size_t count, const char* usage, std::string* error) {
  if (args.size() == count) return true;
  *error = std::string("usage: ") + usage;
  return false;
}

}  // namespace

// Takes the dynamic type, so a Node pointer to a derived class gives the derived name:
// "engine::Sprite" becomes "Sprite". The demangled text is malloc'ed, hence the free deleter. If
// demangling fails, the raw type name is used. The node must not be null, since typeid would
// throw; callers check first.
std::string className(const engine::Node* node) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), &std::free);
  std::string text = status == 0 && name ? name.get() : typeid(*node).name();
  auto colon = text.rfind("::");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

json_t* okResult() {
  json_t* result = json_object();
  json_object_set_new(result, "ok", json_true());
  return result;
}

// Accepts the text only if strtod consumes all of it: "12" passes, "12px" does not. "1e999" is
// refused through errno, "inf" and "nan" by the finite check, so callers can compare ranges
// without thinking of NaN. *out is left alone on failure.
bool parseNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

// Writes into *o as it goes, so after a false return the options may be half filled and should not
// be used. A repeated option overwrites the earlier value, except --online, which collects its
// pairs.
bool parseOptions(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Steps i past the value it takes, so the loop does not read that value as an option of its
    // own.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    double number = 0;
    if (arg == "--assets" || arg == "--overlay") {
      std::string* folder = arg == "--assets" ? &o->assets : &o->overlay;
      if (!value(folder)) return false;
      // Search paths are taken from the asset root unless absolute, so a relative folder is
      // made absolute here, against the directory the driver was started in.
      std::error_code ec;
      std::filesystem::path path = std::filesystem::absolute(*folder, ec);
      if (ec || !std::filesystem::is_directory(path, ec)) {
        *error = arg + " " + *folder + ": no such folder";
        return false;
      }
      *folder = path.lexically_normal().string();
    } else if (arg == "--data") {
      if (!value(&o->data)) return false;
    } else if (arg == "--reduced-motion") {
      o->reducedMotion = true;
    } else if (arg == "--record") {
      if (!value(&o->record)) return false;
    } else if (arg == "--now" || arg == "--seed" || arg == "--window-height") {
      if (!value(&v)) return false;
      if (!parseNumber(v, &number)) {
        *error = arg + " needs a number, not '" + v + "'";
        return false;
      }
      // Beyond the 64-bit range the conversion would be undefined.
      if ((arg == "--now" || arg == "--seed") && !(std::fabs(number) < 9.2e18)) {
        *error = arg + " is out of range: " + v;
        return false;
      }
      // The cast drops any fraction toward zero: 12.9 becomes 12. The range check above must come
      // first.
      if (arg == "--now") o->now = static_cast<int64_t>(number);
      if (arg == "--seed") o->seeded = true, o->seed = static_cast<int64_t>(number);
      if (arg == "--window-height") {
        if (number < 100 || number > 4000) {
          *error = "--window-height must be between 100 and 4000";
          return false;
        }
        o->windowHeight = static_cast<float>(number);
      }
    } else if (arg == "--lang") {
      if (!value(&o->lang)) return false;
      if (o->lang != "en" && o->lang != "zh") {
        *error = "--lang must be en or zh";
        return false;
      }
    } else if (arg == "--online") {
      if (!value(&v)) return false;
      // Splits at the first equals sign, so A=b=c gives key A with value b=c. An empty value is
      // accepted, an empty key is not.
      auto eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        *error = "--online needs KEY=VALUE";
        return false;
      }
      o->online.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

// Adapts the headless platform to the interface the commands use. It keeps only a reference, so
// the session that owns the platform has to outlive it.
class Driver::HeadlessAnswers : public DriverPlatform {
 public:
  explicit HeadlessAnswers(engine::HeadlessPlatform& platform) : platform_(platform) {}
  int64_t wallClockSeconds() override { return platform_.wallClockSeconds(); }
  void advanceClock(double seconds) override { platform_.advanceClock(seconds); }
  std::vector<std::string> takeSoundCalls() override { return platform_.headlessAudio().takeCalls(); }

 private:
  engine::HeadlessPlatform& platform_;
};

// Leaves session_ null, so platform() and session() must not be called on a driver built this way.
// The attached object has to outlive the driver.
Driver::Driver(Options options, DriverPlatform& attached) : options_(std::move(options)), platform_(&attached) {
  addGenericCommands();
}

namespace {
// Passes on just what the session takes; language, online values, recording and reduced motion
// stay with the driver's own options.
headless::SessionOptions sessionOptions(const Options& o) {
  headless::SessionOptions s;
  s.assets = o.assets;
  s.overlay = o.overlay;
  s.data = o.data;
  s.now = o.now;
  s.seeded = o.seeded;
  s.seed = o.seed;
  s.windowHeight = o.windowHeight;
  return s;
}
}  // namespace

// The initialisers depend on the order in which the class declares its members: the options feed
// the session, the session supplies the platform, and the adapter wraps it. Destruction runs in
// reverse, so the adapter goes before the platform it refers to. Reordering the fields would break
// both.
Driver::Driver(Options options)
    : options_(std::move(options)),
      session_(std::make_unique<headless::Session>(sessionOptions(options_))),
      headlessAnswers_(std::make_unique<HeadlessAnswers>(session_->platform())),
      platform_(headlessAnswers_.get()) {
  // The session's folders replace the requested ones, so options() reports those really in use.
  options_.assets = session_->options().assets;
  options_.data = session_->options().data;
  engine::setReducedMotion(options_.reducedMotion);
  addGenericCommands();
}

// The session, when there is one, takes the headless run down; a front end that set the game up
// takes it down itself.
Driver::~Driver() = default;

// A later command with the same name replaces the earlier one. `quit` cannot be replaced, because
// handle() tests for it before it searches the table.
void Driver::addCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

// Every frame has the same fixed length, which keeps runs repeatable. The observer is called after
// each frame, whichever command asked for it. A count of zero or less does nothing.
void Driver::runFrames(long count) {
  for (long i = 0; i < count; ++i) {
    Director::getInstance().drawFrame(engine::HeadlessPlatform::kFrameSeconds);
    if (frameObserver_) frameObserver_();
  }
}

// Words are split at white space with no quoting, so an argument can never contain a space. *quit
// is only ever set to true, never cleared, so the caller has to start it at false.
std::string Driver::handle(const std::string& line, bool* quit) {
  std::istringstream words(line);
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  json_t* result = nullptr;
  std::string error;
  // The command's store writes (its frames' too) commit together before it is answered: an answered
  // command's values are all kept, an unanswered one's all or none.
  unsigned long lostBefore = engine::UserDefault::getLostWriteCount();
  {
    // The inner block exists for this object: its end closes the batch, and the lost write count
    // is compared only after that.
    engine::StoreWriteBatch writes;
    if (args.empty()) {
      error = "empty command";
    } else if (args[0] == "quit") {
      *quit = true;
      result = okResult();
    } else if (auto it = commands_.find(args[0]); it == commands_.end()) {
      error = "unknown command: " + shortQuote(args[0]);
    } else {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      result = it->second(rest, &error);
    }
    // A null result means failure, with "failed" standing in when the command gave no message. If
    // a command returns a result, any text it left in error is ignored.
    if (!result) {
      result = json_object();
      json_object_set_new(result, "error", json_string(error.empty() ? "failed" : error.c_str()));
    }
  }
  // The batch committed when it closed: a command whose writes were lost says so, whatever it did.
  if (engine::UserDefault::getLostWriteCount() != lostBefore && !json_object_get(result, "error")) {
    json_decref(result);
    result = json_object();
    json_object_set_new(result, "error", json_string("the store could not keep this command's writes (see log)"));
  }
  // The game ended the application (the back key on the level map): the run ends with it.
  if (Director::getInstance().hasEnded()) {
    // Added to error answers as well, so the reader learns of the end even when the command itself
    // failed.
    json_object_set_new(result, "ended", json_true());
    *quit = true;
  }
  // Reals are printed with 10 significant digits, so 1/60 reads 0.01666666667 and rounding noise
  // in the last bits stays out of the answers. json_dumps returns null when it fails, and freeing
  // null is harmless.
  char* text = json_dumps(result, JSON_COMPACT | JSON_REAL_PRECISION(10));
  std::string out = text ? text : "{\"error\":\"unprintable result\"}";
  std::free(text);
  json_decref(result);
  return out;
}

// Text of up to 56 bytes is returned whole; the 16 bytes of slack keep the shortened form from
// being longer than the original. At 57 bytes, 40 are kept and the ending adds 14, which makes 54.
std::string shortQuote(const std::string& text) {
  constexpr size_t kShown = 40;
  if (text.size() <= kShown + 16) return text;
  // Cut on a character boundary, so that the message stays valid UTF-8.
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // With three-byte characters throughout, byte 40 lies inside the fourteenth, so the cut moves
  // back to 39 and 13 whole characters remain.
  return text.substr(0, cut) + "\u2026 (" + std::to_string(text.size()) + " bytes)";
}

// Both constructors end with this, so commands added afterwards may replace a generic one. Several
// lambdas capture this and are stored in the driver itself, so they must not be copied out to
// outlive it.
void Driver::addGenericCommands() {
  addCommand("frames", [this](const auto& args, std::string* error) -> json_t* {
    double n = 0;
    if (!needArgs(args, 1, "frames N", error)) return nullptr;
    // The range is tested on the double, before the cast to long, and the floor comparison refuses
    // fractions such as 2.5.
    if (!parseNumber(args[0], &n) || n < 0 || n > 1e7 || n != std::floor(n)) {
      *error = "frames needs a whole number from 0 to 10000000";
      return nullptr;
    }
    runFrames(static_cast<long>(n));
    return okResult();
  });
  addCommand("wait", [this](const auto& args, std::string* error) -> json_t* {
    double seconds = 0;
    if (!needArgs(args, 1, "wait SECONDS", error)) return nullptr;
    if (!parseNumber(args[0], &seconds) || seconds < 0 || seconds > 1e5) {
      *error = "wait needs seconds from 0 to 100000";
      return nullptr;
    }
    // Rounds up to whole frames, so at least the requested time passes: 0.01 seconds is 0.6 of a
    // frame and runs 1. The small subtraction keeps a hair's excess from costing a frame:
    // 0.016666667 gives 1.00000002, which still runs 1 and not 2.
    runFrames(static_cast<long>(std::ceil(seconds * 60 - 1e-6)));
    return okResult();
  });
  // The index says where X stands: 1 after the phase word of `touch`, 0 for `tap`. Both numbers
  // are checked before anything is dispatched, so a bad argument sends no touch at all.
  auto touch = [](Phase phase, const std::vector<std::string>& args, size_t at, std::string* error) {
    double x = 0, y = 0;
    if (args.size() != at + 2 || !parseNumber(args[at], &x) || !parseNumber(args[at + 1], &y)) {
      *error = "a touch needs X Y";
      return false;
    }
    Director::getInstance().getEventDispatcher().dispatchTouch(phase, {static_cast<float>(x), static_cast<float>(y)});
    return true;
  };
  addCommand("touch", [touch](const auto& args, std::string* error) -> json_t* {
    if (args.empty()) {
      *error = "usage: touch down|move|up X Y";
      return nullptr;
    }
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    Phase phase;
    if (args[0] == "down") {
      phase = Phase::Began;
    } else if (args[0] == "move" || args[0] == "up") {
      // Without this check a stray move or up would reach the game with no touch begun.
      if (!dispatcher.isTouchActive()) {
        *error = "no touch is down";
        return nullptr;
      }
      phase = args[0] == "move" ? Phase::Moved : Phase::Ended;
    } else {
      *error = "usage: touch down|move|up X Y";
      return nullptr;
    }
    return touch(phase, args, 1, error) ? okResult() : nullptr;
  });
  addCommand("tap", [touch](const auto& args, std::string* error) -> json_t* {
    // The first call validates the arguments for both, so the result of the second needs no check.
    // No frame runs between press and release.
    if (!touch(Phase::Began, args, 0, error)) return nullptr;
    touch(Phase::Ended, args, 0, error);
    return okResult();
  });
  addCommand("key", [](const auto& args, std::string* error) -> json_t* {
    using engine::KeyCode;
    static const std::map<std::string, KeyCode> names = {
        {"back", KeyCode::Back},   {"menu", KeyCode::Menu},   {"left", KeyCode::Left},   {"right", KeyCode::Right},
        {"up", KeyCode::Up},       {"down", KeyCode::Down},   {"enter", KeyCode::Enter}, {"space", KeyCode::Space},
        {"tab", KeyCode::Tab},     {"1", KeyCode::Digit1},    {"2", KeyCode::Digit2},    {"3", KeyCode::Digit3}};
    // Without arguments the iterator is set to the end, so a bare `key` falls into the same usage
    // error as an unknown name.
    auto it = args.empty() ? names.end() : names.find(args[0]);
    bool fine = args.size() == 2 && args[1] == "fine";
    if (it == names.end() || args.size() > 2 || (args.size() == 2 && !fine)) {
      *error = "usage: key back|menu|left|right|up|down|enter|space|tab|1|2|3 [fine]";
      return nullptr;
    }
    auto& dispatcher = Director::getInstance().getEventDispatcher();
    // The modifier is set around this one press and release and cleared again, so that it does not
    // leak into later keys.
    dispatcher.setFineModifier(fine);
    dispatcher.dispatchKey(it->second, true);
    dispatcher.dispatchKey(it->second, false);
    dispatcher.setFineModifier(false);
    return okResult();
  });
  addCommand("clock", [this](const auto& args, std::string* error) -> json_t* {
    double seconds = 0;
    if (!needArgs(args, 1, "clock SECONDS", error)) return nullptr;
    if (!parseNumber(args[0], &seconds) || seconds < 0 || seconds > 1e9) {
      *error = "clock needs seconds from 0 to 1000000000";
      return nullptr;
    }
    // Moves the wall clock without running a frame here. Negative seconds are refused above, so
    // the command cannot set it back.
    platform_->advanceClock(seconds);
    json_t* result = json_object();
    json_object_set_new(result, "clock", json_integer(platform_->wallClockSeconds()));
    return result;
  });
  addCommand("state", [this](const auto& args, std::string* error) -> json_t* {
    if (!needArgs(args, 0, "state", error)) return nullptr;
    auto& director = Director::getInstance();
    json_t* state = json_object();
    engine::Scene* scene = director.getRunningScene();
    // A screen is the scene's first child (scenes wrap the screen's layer).
    engine::Node* screen = scene && scene->getChildrenCount() ? scene->getChildren().front() : scene;
    // With no running scene the screen is null and the field becomes JSON null; the cast below
    // then yields null as well, and inspect is skipped.
    json_object_set_new(state, "scene", screen ? json_string(className(screen).c_str()) : json_null());
    json_object_set_new(state, "time", json_real(director.getTotalTime()));
    json_object_set_new(state, "frames", json_integer(static_cast<json_int_t>(director.getFrameCount())));
    json_object_set_new(state, "clock", json_integer(platform_->wallClockSeconds()));
    if (auto* inspectable = dynamic_cast<const engine::Inspectable*>(screen)) inspectable->inspect(state);
    // Sections run last, in the order they were added. Setting a key again replaces its value, so
    // a section that reuses a name overrides the screen's field.
    for (const auto& section : stateSections_) section(state);
    return state;
  });
  addCommand("store", [](const auto& args, std::string* error) -> json_t* {
    auto* store = engine::UserDefault::getInstance();
    if (args.size() == 1 && args[0] == "dump") {
      json_t* all = json_object();
      for (auto& [key, value] : store->dump()) json_object_set_new(all, key.c_str(), json_string(value.c_str()));
      json_t* result = json_object();
      json_object_set_new(result, "store", all);
      return result;
    }
    if (args.size() == 2 && args[0] == "get") {
      json_t* result = json_object();
      json_object_set_new(result, "key", json_string(args[1].c_str()));
      // A missing key answers null, which keeps it apart from a key that holds an empty string.
      json_object_set_new(result, "value", store->hasKey(args[1].c_str())
                                               ? json_string(store->getStringForKey(args[1].c_str()).c_str())
                                               : json_null());
      return result;
    }
    if (args.size() == 3 && args[0] == "set") {
      // Catches a write refused at once; one lost later, when the batch commits, is noticed by
      // handle().
      if (store->setStringForKey(args[1].c_str(), args[2])) return okResult();
      *error = "the store could not keep it (see log)";
      return nullptr;
    }
    *error = "usage: store get KEY | store set KEY VALUE | store dump";
    return nullptr;
  });
  addCommand("sounds", [this](const auto& args, std::string* error) -> json_t* {
    if (!needArgs(args, 0, "sounds", error)) return nullptr;
    json_t* result = json_object();
    // Taking the calls empties the record, so each `sounds` reports only what was played since the
    // one before.
    json_object_set_new(result, "sounds", stringArray(platform_->takeSoundCalls()));
    return result;
  });
  addCommand("log", [](const auto& args, std::string* error) -> json_t* {
    if (!needArgs(args, 0, "log", error)) return nullptr;
    json_t* result = json_object();
    json_object_set_new(result, "log", stringArray(engine::takeLogLines()));
    return result;
  });
}

}  // namespace sim
