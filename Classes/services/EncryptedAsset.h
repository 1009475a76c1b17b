// Reading the game's encrypted assets (level maps, the stage table): the file is found through
// the search paths, decrypted with the asset password and returned as text.
#pragma once
#include <functional>
#include <string>

// Decrypts the asset `name` whose plain text must be shorter than `bufferSize` bytes (the
// terminator needs the last byte). False with a reason such as "missing", "cannot be decrypted
// (wrong password or damaged file)" or "larger than 10239 bytes" in *error.
bool readEncryptedAsset(const std::string& name, size_t bufferSize, std::string* text, std::string* error);

// Plain texts standing in for encrypted assets, by name: for tools and fuzzers that build many
// boards from texts they already hold, without a key stretching each time. A name the source does
// not answer (false) is read from its file as usual. Empty by default.
using PlainAssetSource = std::function<bool(const std::string& name, std::string* text)>;
void setPlainAssetSource(PlainAssetSource source);
