// The level files that tests put into an asset overlay: Tiled-style maps, stage tables and the
// encryption the shipped ones go through.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/services/StageInfo.h"
#include "crypto/AESStringCrypt.h"
#include "crypto/AssetPassword.h"
#include "tests/support/TempDir.h"

// `plain` sealed with the asset password as the game reads it; empty when encryption failed.
inline std::string encryptAsset(const std::string& plain, const std::string& password = defaultAssetPassword()) {
  std::vector<uint8_t> key = encodeAssetPassword(password);
  std::vector<uint8_t> out(static_cast<size_t>(AESStringCryptLength(static_cast<int64_t>(plain.size()))));
  int64_t n = AESStringCrypt(key.data(), key.size(), reinterpret_cast<const uint8_t*>(plain.data()),
                             static_cast<int64_t>(plain.size()), out.data(), out.size());
  return n > 0 ? std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)) : std::string();
}

// A Tiled-style CSV map of 11 columns from rows of GIDs.
inline std::string levelMapXml(const std::vector<std::vector<int>>& rows, const char* layerName = "bubble") {
  std::string csv;
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < 11; ++c) {
      csv += std::to_string(c < rows[r].size() ? rows[r][c] : 0);
      if (c < 10 || r + 1 < rows.size()) csv += ",";
    }
    csv += "\n";
  }
  std::string h = std::to_string(rows.size());
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" tiledversion=\"1.10.2\" "
         "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"11\" height=\"" + h +
         "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
         " <tileset firstgid=\"1\" name=\"bubbles\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" "
         "columns=\"8\">\n  <image source=\"bubble_tiles.png\" width=\"256\" height=\"256\"/>\n </tileset>\n"
         " <layer id=\"1\" name=\"" + std::string(layerName) + "\" width=\"11\" height=\"" + h +
         "\">\n  <data encoding=\"csv\">\n" + csv + "</data>\n </layer>\n</map>\n";
}

// A stage table of `stages` (position 0 is added as a placeholder).
inline std::string stageTableXml(const std::vector<StageInfo>& stages) {
  std::string xml = "<stages>\n <stage><stageid>0</stageid><move>0</move><onestar>0</onestar>"
                    "<twostar>0</twostar><threestar>0</threestar><ready>0</ready></stage>\n";
  for (const auto& s : stages) {
    xml += " <stage><stageid>" + std::to_string(s.stageid) + "</stageid><move>" + std::to_string(s.move) +
           "</move><onestar>" + std::to_string(s.onestar) + "</onestar><twostar>" + std::to_string(s.twostar) +
           "</twostar><threestar>" + std::to_string(s.threestar) + "</threestar><ready>" + s.ready +
           "</ready></stage>\n";
  }
  return xml + "</stages>\n";
}

// The stage table and a level's map, sealed, in an overlay folder as the game finds them.
inline void writeOverlayStages(const TempDir& overlay, const std::vector<StageInfo>& stages) {
  overlay.write("share/stage", encryptAsset(stageTableXml(stages)));
}
inline void writeOverlayMap(const TempDir& overlay, int level, const std::vector<std::vector<int>>& rows) {
  overlay.write("share/map/m" + std::to_string(level), encryptAsset(levelMapXml(rows)));
}
