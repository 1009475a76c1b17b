/*
 * Reads and writes a property list that maps requested file names to real ones. Reading checks the
 * structure strictly and returns the pairs in a map; writing lays the source's map over the
 * generated one and hands the text to the AssetWriter. The two share nothing but the map type, so
 * a caller has to pass the result of one to the other.
 */
#include "tools/artgen/FileLookup.h"

#include <tinyxml2.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "tools/artgen/SpriteSheet.h"

namespace artgen {

std::map<std::string, std::string> readFileLookup(const std::string& path) {
  std::map<std::string, std::string> entries;
  if (path.empty() || !std::filesystem::exists(path)) return entries;
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
    throw std::runtime_error(path + ": not well-formed XML: " + doc.ErrorStr());
  const tinyxml2::XMLElement* top = doc.FirstChildElement("plist");
  const tinyxml2::XMLElement* dict = top ? top->FirstChildElement("dict") : nullptr;
  if (!dict) throw std::runtime_error(path + ": not a plist with a dict");
  const tinyxml2::XMLElement* names = nullptr;
  for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key;
       key = key->NextSiblingElement("key")) {
    // A key without text gives null, which must not reach std::string, so that is tested first.
    if (key->GetText() && std::string(key->GetText()) == "filenames") {
      names = key->NextSiblingElement();
      break;
    }
  }
  if (!names) return entries;  // a plist without "filenames" adds nothing
  if (std::string(names->Name()) != "dict") throw std::runtime_error(path + ": \"filenames\" is not a dict");
  const tinyxml2::XMLElement* key = names->FirstChildElement();
  while (key) {
    const tinyxml2::XMLElement* value = key->NextSiblingElement();
    if (std::string(key->Name()) != "key" || !key->GetText() || !value ||
        std::string(value->Name()) != "string")
      throw std::runtime_error(path + ": \"filenames\" must pair each key with a string");
    // An empty string element gives null text and is stored as an empty target; a repeated name
    // keeps the last one.
    entries[key->GetText()] = value->GetText() ? value->GetText() : "";
    key = value->NextSiblingElement();
  }
  return entries;
}

void writeFileLookup(AssetWriter& out, const std::map<std::string, std::string>& generated,
                     const std::map<std::string, std::string>& source) {
  std::map<std::string, std::string> merged = generated;
  // Assigning after the copy is what lets the source win. The map also sorts the names, so equal
  // input gives equal output text.
  for (const auto& [name, real] : source) merged[name] = real;
  std::ostringstream body;
  body << "<dict>\n  <key>filenames</key>\n  <dict>\n";
  for (const auto& [name, real] : merged)
    body << "    <key>" << xmlEscape(name) << "</key>\n    <string>" << xmlEscape(real) << "</string>\n";
  body << "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>version</key>\n    <integer>1</integer>\n"
       << "  </dict>\n</dict>\n";
  out.writeText("fileLookup.plist", plistDocument(body.str()));
}

}  // namespace artgen
