/*
 * Turns the progress in the key-value store into checksummed JSON text and back. Exporting walks
 * the fixed keys from StoredKeys, then the store's dump for numbered keys and grants, and adds the
 * checksum last. Importing parses the text, checks the envelope, then each entry against the same
 * key rules, and gathers the accepted values in a map that reaches the store in one call at the
 * end. The two file functions only wrap the text ones.
 */
#include "Classes/services/ProgressTransfer.h"

#include <jansson.h>
#include <openssl/evp.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Classes/bridge/HostGrants.h"
#include "Classes/services/GameData.h"
#include "Classes/services/StoredKeys.h"
#include "engine/storage/UserDefault.h"

namespace {

using Json = std::unique_ptr<json_t, decltype(&json_decref)>;

// A grant key as the host may choose it: printable ASCII, not empty, not too long.
bool isGrantName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  // Both bounds are needed: a byte above 0x7f is negative where char is signed and large where it
  // is unsigned, and is refused either way.
  for (char c : name)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

std::string sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// The checksum covers the canonical text of everything but itself.
std::string checksumOf(json_t* document) {
  // Works on a copy because importProgress still compares against the document's own checksum
  // string after this returns; deleting it from the original would free that string.
  Json copy(json_deep_copy(document), &json_decref);
  json_object_del(copy.get(), "checksum");
  // Compact form with sorted keys makes the hash independent of white space and member order, so
  // the indented file that exportProgress writes still matches once parsed. The order of the
  // grants array does count.
  char* text = json_dumps(copy.get(), JSON_COMPACT | JSON_SORT_KEYS);
  std::string canonical = text ? text : "";
  std::free(text);
  return "sha256:" + sha256Hex(canonical);
}

json_t* value(bool flag, int v) { return flag ? json_boolean(v != 0) : json_integer(v); }

std::string storedText(bool flag, int v) { return flag ? (v ? "1" : "0") : std::to_string(v); }

}  // namespace

std::string exportProgress() {
  auto* store = engine::UserDefault::getInstance();
  json_t* progress = json_object();
  // A fixed key absent from the store is written with its default, because importProgress refuses
  // a file that lacks one.
  for (const auto& k : fixedKeys()) {
    int v = k.flag ? store->getBoolForKey(k.key, k.defaultValue != 0) : store->getIntegerForKey(k.key, k.defaultValue);
    json_object_set_new(progress, k.key, value(k.flag, v));
  }
  json_t* grants = json_array();
  for (const auto& [key, text] : store->dump()) {
    if (const NumberedKey* k = numberedKey(key)) {
      // A numbered key at its default says nothing; leaving it out keeps files small and exact.
      int v = k->flag ? store->getBoolForKey(key.c_str(), false) : store->getIntegerForKey(key.c_str(), 0);
      if (v != 0) json_object_set_new(progress, key.c_str(), value(k->flag, v));
    } else if (key.rfind(kHostGrantKeyPrefix, 0) == 0 && store->getBoolForKey(key.c_str(), false)) {
      json_array_append_new(grants, json_string(key.substr(std::strlen(kHostGrantKeyPrefix)).c_str()));
    }
  }
  Json document(json_object(), &json_decref);
  json_object_set_new(document.get(), "format", json_string("bubble-progress"));
  json_object_set_new(document.get(), "version", json_integer(kProgressFileVersion));
  // The set_new calls take over the references, so progress and grants are freed with the
  // document.
  json_object_set_new(document.get(), "progress", progress);
  json_object_set_new(document.get(), "grants", grants);
  json_object_set_new(document.get(), "checksum", json_string(checksumOf(document.get()).c_str()));
  char* text = json_dumps(document.get(), JSON_INDENT(2) | JSON_SORT_KEYS);
  std::string out = text ? text : "";
  std::free(text);
  return out + "\n";
}

bool exportProgressToFile(const std::string& path, std::string* error) {
  std::string text = exportProgress();
  // Beside the target, so that the rename below stays within one file system.
  std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    *error = "cannot write " + temporary + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The call stands before && so that the file is flushed and closed even after a failed write;
  // buffered data may first fail here.
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool importProgress(const std::string& text, std::string* error) {
  json_error_t jsonError;
  // Without the duplicates flag the later of two equal keys would silently win.
  Json document(json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &jsonError), &json_decref);
  if (!document || !json_is_object(document.get())) {
    // Never the parser's text: it quotes the file, which may be anything (a password file).
    *error = document ? "not a progress file" : "not JSON (line " + std::to_string(jsonError.line) + ")";
    return false;
  }
  json_t* d = document.get();
  json_t* format = json_object_get(d, "format");
  if (!json_is_string(format) || std::strcmp(json_string_value(format), "bubble-progress") != 0) {
    *error = "not a progress file";
    return false;
  }
  json_t* version = json_object_get(d, "version");
  // Only the exact version is read; an older or newer file is refused before its checksum is
  // looked at.
  if (!json_is_integer(version) || json_integer_value(version) != kProgressFileVersion) {
    *error = "progress file version " + (json_is_integer(version) ? std::to_string(json_integer_value(version)) : "?") +
             ", this game reads version " + std::to_string(kProgressFileVersion);
    return false;
  }
  json_t* checksum = json_object_get(d, "checksum");
  if (!json_is_string(checksum) || checksumOf(d) != json_string_value(checksum)) {
    *error = "the checksum does not match: the file was changed or damaged";
    return false;
  }
  const char* name;
  json_t* v;
  json_object_foreach(d, name, v) {
    if (!std::set<std::string>{"format", "version", "checksum", "progress", "grants"}.count(name)) {
      *error = "a field that progress files do not have";
      return false;
    }
  }
  json_t* progress = json_object_get(d, "progress");
  json_t* grants = json_object_get(d, "grants");
  if (!json_is_object(progress) || !json_is_array(grants)) {
    *error = "the file lacks its progress or its grants";
    return false;
  }

  std::map<std::string, std::string> writes;  // key -> stored text
  json_object_foreach(progress, name, v) {
    const FixedKey* fixed = fixedKey(name);
    const NumberedKey* numbered = fixed ? nullptr : numberedKey(name);
    if (!fixed && !numbered) {
      *error = "a key that this game does not have";
      return false;
    }
    bool flag = fixed ? fixed->flag : numbered->flag;
    long long low = fixed ? fixed->low : numbered->low, high = fixed ? fixed->high : numbered->high;
    // The kinds are strict: 1 is refused for a flag, and 5.0 for a number, since Jansson parses it
    // as a real.
    if (flag ? !json_is_boolean(v) : !json_is_integer(v)) {
      *error = std::string("'") + name + "' must be " + (flag ? "true or false" : "a whole number");
      return false;
    }
    long long number = flag ? json_is_true(v) : json_integer_value(v);
    // Compared as long long, before the cast to int: 4294967301 for "life" is refused here rather
    // than wrapping to 5.
    if (number < low || number > high) {
      *error = std::string("'") + name + "' is outside " + std::to_string(low) + ".." + std::to_string(high);
      return false;
    }
    writes[name] = storedText(flag, static_cast<int>(number));
  }
  // Replacing needs the full set: a fixed key left out would keep its old value beside the
  // imported ones.
  for (const auto& k : fixedKeys()) {
    if (!writes.count(k.key)) {
      *error = std::string("the key '") + k.key + "' is missing";
      return false;
    }
  }
  size_t index;
  json_array_foreach(grants, index, v) {
    if (!json_is_string(v) || !isGrantName(json_string_value(v))) {
      *error = "grant " + std::to_string(index) + " is not a grant name";
      return false;
    }
    // A grant named twice lands on one map entry.
    writes[kHostGrantKeyPrefix + std::string(json_string_value(v))] = "1";
  }

  // Replacing: numbered keys the file does not hold go back to their defaults. Grant flags stay.
  auto* store = engine::UserDefault::getInstance();
  // With score1 to score3 stored and only score1 and score2 in the file, score3 is written as "0".
  for (const auto& [key, stored] : store->dump()) {
    if (const NumberedKey* k = numberedKey(key); k && !writes.count(key)) writes[key] = storedText(k->flag, 0);
  }
  if (!store->setStringsForKeys({writes.begin(), writes.end()})) {
    *error = "the store could not be written; nothing was changed";
    return false;
  }
  return true;
}

bool importProgressFromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  constexpr std::streamsize kMaxBytes = 4 << 20;  // far beyond 440 levels of scores
  std::string text(static_cast<size_t>(kMaxBytes) + 1, '\0');
  // Asks for one byte more than the limit: 4194304 bytes pass, 4194305 are refused. A shorter file
  // sets the stream's fail state, so the byte count decides.
  in.read(text.data(), kMaxBytes + 1);
  if (in.gcount() > kMaxBytes) {
    *error = path + " is larger than a progress file can be";
    return false;
  }
  // Cuts the unused zero bytes, which the parser would otherwise take as part of the text.
  text.resize(static_cast<size_t>(in.gcount()));
  return importProgress(text, error);
}
