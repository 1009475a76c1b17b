// Packs pictures into one texture and writes it with its frame list: a texture-packer plist of
// format 2 ("frames": name -> frame, offset, rotated, sourceSize; "metadata": format, size,
// textureFileName). Frames are untrimmed and never rotated, so frame size = source size.
#pragma once
#include <string>
#include <vector>

#include "tools/artgen/AssetWriter.h"
#include "tools/artgen/Paint.h"

namespace artgen {

// Writes `plistName` and, beside it, `textureName` (a file name in the plist's folder). Frame names
// must be unique. Throws std::runtime_error when they are not or when the pictures do not fit a
// 2048 x 2048 texture.
void writeSpriteSheet(AssetWriter& out, const std::string& plistName, const std::string& textureName,
                      const std::vector<Picture>& pictures);

// The text of a plist document around `body` (a dict or other value, already indented).
std::string plistDocument(const std::string& body);
// `text` with the XML special characters escaped.
std::string xmlEscape(const std::string& text);

}  // namespace artgen
