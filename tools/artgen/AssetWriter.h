// Writes the generated files into the runtime asset tree, making folders as needed, and keeps the
// totals that the generator reports at the end.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Paint.h"

namespace artgen {

class AssetWriter {
 public:
  explicit AssetWriter(std::string root) : root_(std::move(root)) {}

  // `name` is relative to the tree, with '/' separators. Failures are fatal for the generator, so
  // they throw std::runtime_error with the path and the reason.
  void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes);
  void writeText(const std::string& name, const std::string& text);
  void writeSurface(const std::string& name, cairo_surface_t* surface);
  // Draws one picture onto a transparent surface of its size and writes it as `picture.name`.
  void writePicture(const Picture& picture);

  const std::string& root() const { return root_; }
  int fileCount() const { return files_; }
  uint64_t byteCount() const { return bytes_; }

 private:
  std::string prepare(const std::string& name);
  void account(const std::string& path);

  std::string root_;
  int files_ = 0;
  uint64_t bytes_ = 0;
};

// A new ARGB surface of that size, cleared to transparent; the caller destroys it. Throws when
// Cairo cannot make it.
cairo_surface_t* newSurface(int width, int height);

}  // namespace artgen
