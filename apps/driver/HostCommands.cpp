/*
 * Turns the words of a `host` command into calls on the desktop host, and lists the calls that
 * host has collected. hostCommand picks a form by its first word and the number of words; a form
 * parses its numbers and flags before it touches the host, so a refused command changes nothing
 * there. Words that fit no form get the usage text. addHostCommands resets and installs the host
 * before it adds the command.
 */
#include "apps/driver/HostCommands.h"

#include <cmath>
#include <optional>

#include "apps/driver/Driver.h"
#include "host/desktop/DesktopHost.h"

namespace sim {
namespace {

using host::DesktopHost;

constexpr const char* kUsage =
    "usage: host calls | host reply NAME [JSON-PARAMS] | host video READY [STATUS] | host price INDEX TEXT | "
    "host price none | host coins N | host award KEY N | host share CODE MESSAGE | host top [TEXT]";

bool parseInt(const std::string& text, int* out) {
  double v = 0;
  // The limits are those of a 32-bit int, tested while the value is still a double, since casting
  // one outside them is undefined.
  if (!parseNumber(text, &v) || v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) return false;
  *out = static_cast<int>(v);
  return true;
}

bool parseFlag(const std::string& text, bool* out) {
  // The comma stores the flag and then returns true for "parsed": for "0" *out becomes false but
  // the result is still true.
  if (text == "1" || text == "true") return *out = true, true;
  if (text == "0" || text == "false") return *out = false, true;
  return false;
}

// The words from `from` on, joined by single spaces.
std::string rest(const std::vector<std::string>& args, size_t from) {
  // A `from` at or past the end gives an empty text, which callers use for an optional last part.
  std::string text;
  for (size_t i = from; i < args.size(); ++i) text += (i > from ? " " : "") + args[i];
  return text;
}

json_t* calls() {
  json_t* array = json_array();
  for (const auto& call : DesktopHost::getInstance().takeCalls()) {
    // JSON_DECODE_ANY lets bare values through as well, so a call recorded as 5 is listed as a
    // number; text that does not parse is listed as a string.
    json_t* value = json_loads(call.c_str(), JSON_DECODE_ANY, nullptr);
    json_array_append_new(array, value ? value : json_string(call.c_str()));
  }
  json_t* result = json_object();
  json_object_set_new(result, "calls", array);
  return result;
}

json_t* hostCommand(const std::vector<std::string>& args, std::string* error) {
  auto fail = [error](const std::string& message) -> json_t* {
    *error = message;
    return nullptr;
  };
  const std::string what = args.empty() ? "" : args[0];
  int number = 0, code = 0;
  if (what == "calls" && args.size() == 1) return calls();
  if (what == "reply" && args.size() >= 2) {
    std::string params = rest(args, 2);
    // Parameters may be left out, so only a text that is present must parse. A failed parse gives
    // null, which json_is_object refuses and json_decref accepts.
    if (!params.empty()) {
      json_t* parsed = json_loads(params.c_str(), 0, nullptr);
      if (!json_is_object(parsed)) {
        json_decref(parsed);
        return fail("host reply: JSON-PARAMS must be a JSON object");
      }
      json_decref(parsed);
    }
    // The parsed value served only as a check; the host gets the typed words joined again.
    DesktopHost::reply(args[1], params);
    return okResult();
  }
  if (what == "video" && (args.size() == 2 || args.size() == 3)) {
    bool ready = false;
    // Without STATUS the host is given 0.
    int status = 0;
    if (!parseFlag(args[1], &ready)) return fail("host video: READY is 1 or 0");
    if (args.size() == 3 && !parseInt(args[2], &status)) return fail("host video: STATUS is a whole number");
    DesktopHost::getInstance().setVideo(ready, status);
    return okResult();
  }
  if (what == "price" && args.size() == 2 && args[1] == "none") {
    DesktopHost::getInstance().setPricesAvailable(false);
    return okResult();
  }
  if (what == "price" && args.size() >= 3) {
    if (!parseInt(args[1], &number)) return fail("host price: INDEX is a whole number");
    // Setting a price also ends an earlier `host price none`; the index has been parsed by now, so
    // a bad one leaves availability as it was.
    DesktopHost::getInstance().setPricesAvailable(true);
    DesktopHost::getInstance().setPrice(number, rest(args, 2));
    return okResult();
  }
  if (what == "coins" && args.size() == 2) {
    if (!parseInt(args[1], &number)) return fail("host coins: N is a whole number");
    DesktopHost::addCoins(number);
    return okResult();
  }
  if (what == "award" && args.size() == 3) {
    if (!parseInt(args[2], &number)) return fail("host award: N is a whole number");
    DesktopHost::awardCoins(args[1], number);
    return okResult();
  }
  if (what == "share" && args.size() >= 2) {
    if (!parseInt(args[1], &code)) return fail("host share: CODE is a whole number");
    DesktopHost::shareComplete(code, rest(args, 2));
    return okResult();
  }
  if (what == "top") {
    // A bare `host top` passes no text at all, which is distinct from passing an empty one.
    DesktopHost::showTopDialog(args.size() > 1 ? std::optional<std::string>(rest(args, 1)) : std::nullopt);
    return okResult();
  }
  // Also reached by a known first word with the wrong number of words, such as `host coins`
  // without N.
  return fail(kUsage);
}

}  // namespace

void addHostCommands(Driver& driver) {
  DesktopHost::getInstance().reset();
  DesktopHost::getInstance().install();
  driver.addCommand("host", hostCommand);
}

}  // namespace sim
