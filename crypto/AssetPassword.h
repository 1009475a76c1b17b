// The password that level maps and the stage table are encrypted with. It is a setting, not a secret of
// the code: the build may bake in another default (BUBBLE_ASSET_PASSWORD), and the tools read it from the
// environment. Never log or show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The build's default: BUBBLE_ASSET_PASSWORD when defined at build time.
std::string defaultAssetPassword();

// The password as the container expects it: UTF-16LE code units, no terminator. Empty when `utf8` is not
// well-formed UTF-8 (or is empty).
std::vector<uint8_t> encodeAssetPassword(const std::string& utf8);

// $BUBBLECORE_ASSET_PASSWORD when set and not empty, else the build's default.
std::string assetPasswordFromEnvironment();
