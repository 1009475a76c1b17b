// Reading the game's encrypted assets (level maps, the stage table): the file is found through
// the search paths, decrypted with the asset password and returned as text.
#pragma once
#include <string>

// Decrypts the asset `name` whose plain text must be shorter than `bufferSize` bytes (the
// terminator needs the last byte). False with a reason such as "missing", "cannot be decrypted
// (wrong password or damaged file)" or "larger than 10239 bytes" in *error.
bool readEncryptedAsset(const std::string& name, size_t bufferSize, std::string* text, std::string* error);
