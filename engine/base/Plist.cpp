/*
 * Reads property-list XML through tinyxml2 into a tree of PlistValue and gives typed access to it.
 * parsePlist checks the outer elements, then readValue, readDict and readArray recurse through the
 * rest; the first failure writes the error text and ends the whole parse. The accessors convert
 * between kinds and answer with a default or a shared empty value where nothing fits. The point,
 * size and rect parsers are separate and walk brace strings with BraceReader.
 */
#include "engine/base/Plist.h"

#include "engine/base/RealNumbers.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// Deep enough for any sheet or particle file; shallow enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// A static object, so that operator[] and at can return a reference to it that stays valid after
// the call.
const PlistValue& noneValue() {
  static const PlistValue none;
  return none;
}

std::string_view trimmed(std::string_view text) {
  const char* space = " \t\r\n";
  size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// from_chars refuses a leading '+', which hand-written files do use.
std::string_view withoutPlus(std::string_view text) {
  // "+-5" keeps its plus and so fails to parse, instead of being read as -5.
  return (text.size() > 1 && text[0] == '+' && text[1] != '-') ? text.substr(1) : text;
}

// Succeeds only when the number takes up the whole text: "12px" stops at the p and fails, as does
// a value out of range for T. The output is left alone on failure.
template <typename T>
bool parseWhole(std::string_view text, T* out) {
  text = withoutPlus(text);
  if (text.empty()) return false;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *out = value;
  return true;
}

bool parseInteger(std::string_view text, int64_t* out) { return parseWhole(trimmed(text), out); }
bool parsePlistReal(std::string_view text, double* out) { return engine::parseReal(withoutPlus(trimmed(text)), out); }

// Converting a double that does not fit is undefined in C++, hence the limits. NaN would pass both
// tests, so the caller has to sort it out first.
int64_t clampToInt64(double value) {
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return INT64_MAX;
  // The test is strict because -2^63 itself fits.
  if (value < -kLimit) return INT64_MIN;
  return static_cast<int64_t>(value);
}


// GetText returns null for an element without text, so an empty string element reads as "", while
// an empty integer element fails later in the parse.
std::string textOf(const tinyxml2::XMLElement* element) {
  const char* text = element->GetText();
  return text ? std::string(text) : std::string();
}

std::string describe(const tinyxml2::XMLElement* element, const char* problem) {
  return std::string(problem) + " <" + element->Name() + "> at line " + std::to_string(element->GetLineNum());
}

// Declared ahead because containers and values read each other recursively.
bool readValue(const tinyxml2::XMLElement* element, int depth, PlistValue* out, std::string* error);

// Takes the children in pairs, a key and the element after it. The output is assigned only once
// every pair has been read.
bool readDict(const tinyxml2::XMLElement* element, int depth, PlistValue* out, std::string* error) {
  PlistValue::Dict entries;
  for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    if (std::strcmp(child->Name(), "key") != 0) {
      *error = describe(child, "expected <key> in dict, found");
      return false;
    }
    std::string key = textOf(child);
    const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
    if (!valueElement) {
      *error = describe(child, "no value after");
      return false;
    }
    PlistValue value;
    if (!readValue(valueElement, depth + 1, &value, error)) return false;
    // When a key occurs twice, the later value replaces the earlier one.
    entries.insert_or_assign(std::move(key), std::move(value));
    // Moves on to the value, so that the loop's own step lands on the next key.
    child = valueElement;
  }
  *out = PlistValue(std::move(entries));
  return true;
}

bool readArray(const tinyxml2::XMLElement* element, int depth, PlistValue* out, std::string* error) {
  PlistValue::Array items;
  for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    PlistValue value;
    if (!readValue(child, depth + 1, &value, error)) return false;
    items.push_back(std::move(value));
  }
  *out = PlistValue(std::move(items));
  return true;
}

bool readValue(const tinyxml2::XMLElement* element, int depth, PlistValue* out, std::string* error) {
  std::string_view name = element->Name();
  if (name == "dict" || name == "array") {
    // The top value has depth 1, so 64 containers may be nested and the 65th is refused. Plain
    // values add no recursion and are not checked.
    if (depth > kMaxDepth) {
      *error = describe(element, "containers nested too deeply at");
      return false;
    }
    return name == "dict" ? readDict(element, depth, out, error) : readArray(element, depth, out, error);
  }
  // Dates and data stay as the text found in the file; data is not decoded from its Base64 form
  // here.
  if (name == "string" || name == "date" || name == "data") {
    *out = PlistValue(textOf(element));
    return true;
  }
  if (name == "integer") {
    int64_t number;
    if (!parseInteger(textOf(element), &number)) {
      *error = describe(element, "not a 64-bit integer in");
      return false;
    }
    *out = PlistValue(number);
    return true;
  }
  if (name == "real") {
    double number;
    if (!parsePlistReal(textOf(element), &number)) {
      *error = describe(element, "not a number in");
      return false;
    }
    *out = PlistValue(number);
    return true;
  }
  if (name == "true" || name == "false") {
    *out = PlistValue(name == "true");
    return true;
  }
  *error = describe(element, "unknown element");
  return false;
}

// A cursor over the brace notation of sprite sheets; whitespace is allowed between tokens.
class BraceReader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit BraceReader(std::string_view text) : text_(text) {}

  // Moves past the character only when it matches; on a mismatch just the space before it is
  // consumed.
  bool expect(char c) {
    skipSpace();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool number(float* out) {
    skipSpace();
    // Takes the longest run of characters that can occur in a number and lets the parser judge it,
    // so "1-2" is one token and not two numbers.
    size_t end = text_.find_first_not_of("+-0123456789.eE", pos_);
    if (end == std::string_view::npos) end = text_.size();
    double value = 0;
    // The check is made on the float: 1e39 is finite as a double but infinite once narrowed.
    if (!parsePlistReal(text_.substr(pos_, end - pos_), &value) || !std::isfinite(static_cast<float>(value)))
      return false;
    *out = static_cast<float>(value);
    pos_ = end;
    return true;
  }
  // The && chain reads the tokens from left to right and stops at the first mismatch, by which
  // time the first number may already be stored.
  bool pair(float* a, float* b) {
    return expect('{') && number(a) && expect(',') && number(b) && expect('}');
  }
  bool atEnd() {
    skipSpace();
    return pos_ == text_.size();
  }

 private:
  void skipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

// A missing key and a value that is not a dict give the same none value, so callers cannot tell
// them apart by the result.
const PlistValue& PlistValue::operator[](const std::string& key) const {
  const auto* entries = std::get_if<Dict>(&value_);
  if (!entries) return noneValue();
  auto found = entries->find(key);
  return found == entries->end() ? noneValue() : found->second;
}

const PlistValue& PlistValue::at(size_t index) const {
  const auto* items = std::get_if<Array>(&value_);
  return (items && index < items->size()) ? (*items)[index] : noneValue();
}

size_t PlistValue::size() const {
  if (const auto* items = std::get_if<Array>(&value_)) return items->size();
  if (const auto* entries = std::get_if<Dict>(&value_)) return entries->size();
  return 0;
}

// Gives an empty dict for other kinds, so that callers can loop over the result without checking
// the type.
const PlistValue::Dict& PlistValue::dict() const {
  static const Dict empty;
  const auto* entries = std::get_if<Dict>(&value_);
  return entries ? *entries : empty;
}

const PlistValue::Array& PlistValue::array() const {
  static const Array empty;
  const auto* items = std::get_if<Array>(&value_);
  return items ? *items : empty;
}

// Numbers and booleans are turned into text; containers give the default.
std::string PlistValue::asString(const std::string& def) const {
  switch (type()) {
    case Type::String:
      return std::get<std::string>(value_);
    case Type::Integer:
      return std::to_string(std::get<int64_t>(value_));
    case Type::Real:
      return formatReal(std::get<double>(value_));
    case Type::Bool:
      return std::get<bool>(value_) ? "true" : "false";
    default:
      return def;
  }
}

int64_t PlistValue::asInt(int64_t def) const {
  switch (type()) {
    case Type::Integer:
      return std::get<int64_t>(value_);
    case Type::Bool:
      return std::get<bool>(value_) ? 1 : 0;
    case Type::String: {
      int64_t whole;
      // Integers are tried first to keep every digit: 9007199254740993 would become
      // 9007199254740992 on its way through a double. Other text falls through and is read as a
      // real.
      if (parseInteger(std::get<std::string>(value_), &whole)) return whole;
      [[fallthrough]];
    }
    case Type::Real: {
      // NaN as the default marks text that is no number, which then yields the caller's default.
      // Fractions are cut toward zero, so 2.7 gives 2.
      double number = asFloat(NAN);
      return std::isnan(number) ? def : clampToInt64(number);
    }
    default:
      return def;
  }
}

double PlistValue::asFloat(double def) const {
  switch (type()) {
    case Type::Real:
      return std::get<double>(value_);
    case Type::Integer:
      // Integers beyond 2^53 may be rounded here.
      return static_cast<double>(std::get<int64_t>(value_));
    case Type::Bool:
      return std::get<bool>(value_) ? 1 : 0;
    case Type::String: {
      double number;
      return parsePlistReal(std::get<std::string>(value_), &number) ? number : def;
    }
    default:
      return def;
  }
}

// Numbers are true when not zero, but text must match one of the listed spellings exactly, apart
// from space around it: the integer 2 is true, while the string "2" gives the default.
bool PlistValue::asBool(bool def) const {
  switch (type()) {
    case Type::Bool:
      return std::get<bool>(value_);
    case Type::Integer:
      return std::get<int64_t>(value_) != 0;
    case Type::Real:
      return std::get<double>(value_) != 0;
    case Type::String: {
      std::string_view text = trimmed(std::get<std::string>(value_));
      if (text == "true" || text == "YES" || text == "1") return true;
      if (text == "false" || text == "NO" || text == "0") return false;
      return def;
    }
    default:
      return def;
  }
}

// Each branch tests one more condition, and a name declared in one branch stays in scope for those
// after it. Reaching the end with no branch taken, or with readValue successful, leaves the reason
// empty.
PlistValue parsePlist(const std::string& xmlText, std::string* error) {
  std::string reason;
  PlistValue result;
  tinyxml2::XMLDocument document;
  if (document.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
    reason = std::string("malformed XML: ") + document.ErrorStr();
  } else if (const tinyxml2::XMLElement* root = document.RootElement(); !root) {
    reason = "no root element";
  } else if (std::strcmp(root->Name(), "plist") != 0) {
    reason = std::string("root element is <") + root->Name() + ">, not <plist>";
  } else if (const tinyxml2::XMLElement* top = root->FirstChildElement(); !top) {
    reason = "the plist holds no value";
  } else if (top->NextSiblingElement()) {
    reason = describe(top->NextSiblingElement(), "more than one top-level value:");
  } else if (!readValue(top, 1, &result, &reason)) {
    result = PlistValue();
  }
  // Written on success too, as an empty string, so an old message does not linger. Callers may
  // pass null.
  if (error) *error = reason;
  return result;
}

// Text left after the closing brace makes the parse fail, and the output is set only on success.
// The size and rect parsers do the same.
bool parsePlistPoint(const std::string& text, Vec2* out) {
  BraceReader reader(text);
  float x, y;
  if (!reader.pair(&x, &y) || !reader.atEnd()) return false;
  *out = Vec2(x, y);
  return true;
}

bool parsePlistSize(const std::string& text, Size* out) {
  BraceReader reader(text);
  float width, height;
  if (!reader.pair(&width, &height) || !reader.atEnd()) return false;
  *out = Size(width, height);
  return true;
}

// Expects two pairs inside outer braces: "{{2,3},{40,50}}" gives x 2, y 3, width 40 and height 50.
bool parsePlistRect(const std::string& text, Rect* out) {
  BraceReader reader(text);
  float x, y, width, height;
  if (!reader.expect('{') || !reader.pair(&x, &y) || !reader.expect(',') || !reader.pair(&width, &height) ||
      !reader.expect('}') || !reader.atEnd()) {
    return false;
  }
  *out = Rect(x, y, width, height);
  return true;
}

}  // namespace engine
