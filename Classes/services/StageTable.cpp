/*
 * Turns the decrypted stage XML into StageInfo records and hands them to the GameData singleton.
 * loadStageTableOnce reads the asset into a string, parseStageTable fills a local list from it,
 * and parseLenientInt reads the numbers of each element. Stages reach GameData only after the
 * whole text has parsed, so a bad table adds none of them.
 */
#include "Classes/services/StageTable.h"

#include <tinyxml2.h>

#include <cctype>
#include <climits>

#include "Classes/services/EncryptedAsset.h"
#include "Classes/services/GameData.h"
#include "engine/base/Log.h"

int parseLenientInt(const char* text, bool* clamped) {
  if (clamped) *clamped = false;
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    // Digits stop being added once value passes 2147483648, so it stays below 10^11 and cannot
    // overflow, while the loop still runs past the rest. The limit is one above INT_MAX so that
    // "-2147483648" is read exactly and does not count as clamped.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) {
    if (clamped) *clamped = true;
    return value > INT_MAX ? INT_MAX : INT_MIN;
  }
  return static_cast<int>(value);
}

bool parseStageTable(const std::string& xml, std::vector<StageInfo>* stages, std::string* error) {
  tinyxml2::XMLDocument document;
  if (document.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
    *error = std::string("not well-formed XML: ") + (document.ErrorStr() ? document.ErrorStr() : "parse error");
    return false;
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement();
  if (!root) {
    *error = "no root element";
    return false;
  }
  // Lives outside the loop so that it carries over from stage to stage. An empty "ready" element
  // resets it, also for the stages after it.
  std::string ready;
  for (const auto* element = root->FirstChildElement(); element; element = element->NextSiblingElement()) {
    auto number = [element](const char* name) {
      const auto* child = element->FirstChildElement(name);
      return parseLenientInt(child ? child->GetText() : nullptr);
    };
    StageInfo stage;
    stage.stageid = number("stageid");
    {
      const auto* child = element->FirstChildElement("move");
      const char* text = child ? child->GetText() : nullptr;
      bool clamped = false;
      stage.move = parseLenientInt(text, &clamped);
      // Stage 0 is the table's placeholder and never played.
      bool unplayable = stage.move <= 0 && stage.stageid != 0;
      if (stage.move < 0) stage.move = 0;
      if (clamped || unplayable) {
        engine::logSystem("main", "stage %d: move '%s' is read as %d shots", stage.stageid, text ? text : "",
                          stage.move);
      }
    }
    stage.onestar = number("onestar");
    stage.twostar = number("twostar");
    stage.threestar = number("threestar");
    if (const auto* child = element->FirstChildElement("ready")) ready = child->GetText() ? child->GetText() : "";
    stage.ready = ready;
    stages->push_back(stage);
  }
  return true;
}

void loadStageTableOnce() {
  GameData* data = GameData::getInstance();
  // A failed load leaves the count at 0, so the next call tries again.
  if (data->getStageCount() > 0) return;
  std::string text, error;
  std::vector<StageInfo> stages;
  if (!readEncryptedAsset("share/stage", 204800, &text, &error) || !parseStageTable(text, &stages, &error)) {
    engine::logSystem("main", "stage table share/stage: %s", error.c_str());
    return;
  }
  for (const auto& stage : stages) data->addStage(stage);
}
