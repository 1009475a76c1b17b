/*
 * Reads the whole file into lines, edits the rows whose stage id is in `values`, and writes all
 * lines to a temporary file that then takes the original's place. Levels are ticked off as their
 * rows are found, and one left over ends the work before anything is written.
 */
#include "apps/bubble-levels/StageFile.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {
std::string replaceValue(const std::string& line, const std::string& element, int value) {
  // `[^<]*` keeps the match inside one element: with 40, <move>35</move> becomes <move>40</move>.
  // A line without the element comes back unchanged.
  std::regex pattern("<" + element + ">[^<]*</" + element + ">");
  return std::regex_replace(line, pattern, "<" + element + ">" + std::to_string(value) + "</" + element + ">",
                            std::regex_constants::format_first_only);
}
}  // namespace

bool rewriteStageFile(const std::string& file, const std::map<int, StageValues>& values, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = "cannot read " + file;
    return false;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  const std::regex id("<stageid>\\s*([0-9]+)\\s*</stageid>");
  std::map<int, bool> seen;
  for (std::string& line : lines) {
    std::smatch match;
    if (!std::regex_search(line, match, id)) continue;
    auto it = values.find(std::stoi(match[1]));
    if (it == values.end()) continue;
    seen[it->first] = true;
    line = replaceValue(line, "move", it->second.move);
    line = replaceValue(line, "onestar", it->second.onestar);
    line = replaceValue(line, "twostar", it->second.twostar);
    line = replaceValue(line, "threestar", it->second.threestar);
  }
  for (const auto& [level, v] : values) {
    if (!seen.count(level)) {
      *error = "stage " + std::to_string(level) + " has no row in " + file;
      return false;
    }
  }
  std::string temporary = file + ".tmp";
  {
    // The enclosing block closes the stream, flushing its last lines, before the rename puts the
    // file in place.
    std::ofstream out(temporary);
    for (const std::string& line : lines) out << line << '\n';
    if (!out) {
      *error = "cannot write " + temporary;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    *error = "cannot replace " + file;
    return false;
  }
  return true;
}
