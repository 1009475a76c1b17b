#include "tools/artgen/AppIconArt.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/artgen/BubbleArt.h"

namespace artgen {
namespace {

// Three bubbles of the board's colours on the interface's purple, filling the whole square:
// a launcher's mask cuts only background.
Picture appIcon(const std::string& name, int size) {
  return {name, size, size, [size](cairo_t* cr) {
            double s = size;
            cairo_rectangle(cr, 0, 0, s, s);
            fillVertical(cr, 0, s, rgb(0x7A4FD0), rgb(0x3A2A8A));
            // Inside the safe circle (radius 0.4 of the size) around the centre.
            double r = s * 0.15;
            drawBubble(cr, 0, s * 0.5 - r * 1.05, s * 0.58, r);
            drawBubble(cr, 2, s * 0.5 + r * 1.05, s * 0.58, r);
            drawBubble(cr, 4, s * 0.5, s * 0.58 - r * 1.8, r);
          }};
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put16(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, size_t value) {
  put16(out, static_cast<unsigned>(value & 0xFFFF));
  put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

}  // namespace

void writeAppIcons(AssetWriter& out) {
  out.writePicture(appIcon("icon-192.png", 192));
  out.writePicture(appIcon("icon-512.png", 512));
  // An ICO file with one 32-pixel PNG inside, as every current browser reads it.
  constexpr int kFavicon = 32;
  out.writePicture(appIcon("favicon-32.png", kFavicon));
  std::string png = out.root() + "/favicon-32.png";
  std::vector<uint8_t> image = readAll(png);
  std::remove(png.c_str());
  std::vector<uint8_t> ico;
  put16(ico, 0);  // reserved
  put16(ico, 1);  // an icon
  put16(ico, 1);  // one image
  ico.push_back(kFavicon);
  ico.push_back(kFavicon);
  ico.push_back(0);  // no palette
  ico.push_back(0);
  put16(ico, 1);   // colour planes
  put16(ico, 32);  // bits per pixel
  put32(ico, image.size());
  put32(ico, 6 + 16);  // the image follows the one directory entry
  ico.insert(ico.end(), image.begin(), image.end());
  out.writeBytes("favicon.ico", ico);
}

}  // namespace artgen
