/*
 * Puts files below one root folder and counts them. A write first has its name checked and its
 * folder made by prepare, then writes the data, then calls account, so a failed write throws
 * before the totals change. Text goes out through writeBytes and pictures through writeSurface,
 * which leaves one accounting step on each path.
 */
#include "tools/artgen/AssetWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;

// The check is on the text alone: ".." is refused anywhere, so even "a..b.png" throws.
std::string AssetWriter::prepare(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
    throw std::runtime_error("refusing to write outside the tree: " + name);
  fs::path path = fs::path(root_) / name;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create " + path.parent_path().string() + ": " + ec.message());
  return path.string();
}

// The size is read back from disk, so this must follow the finished write. A file whose size
// cannot be read still counts as a file but adds no bytes.
void AssetWriter::account(const std::string& path) {
  ++files_;
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (!ec) bytes_ += size;
}

void AssetWriter::writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = prepare(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also catches a disk that fills up at the last
  // moment.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
  account(path);
}

void AssetWriter::writeText(const std::string& name, const std::string& text) {
  writeBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void AssetWriter::writeSurface(const std::string& name, cairo_surface_t* surface) {
  std::string path = prepare(name);
  cairo_surface_flush(surface);
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
  account(path);
}

void AssetWriter::writePicture(const Picture& picture) {
  cairo_surface_t* surface = newSurface(picture.width, picture.height);
  cairo_t* cr = cairo_create(surface);
  picture.draw(cr);
  // Cairo keeps the first error in the context, so one check after drawing covers each call; it
  // must be read before the context is destroyed.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw std::runtime_error("drawing " + picture.name + " failed: " + cairo_status_to_string(status));
  }
  try {
    writeSurface(picture.name, surface);
  } catch (...) {
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_surface_destroy(surface);
}

cairo_surface_t* newSurface(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                             " surface");
  return surface;  // image surfaces start transparent
}

}  // namespace artgen
