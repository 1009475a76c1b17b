/*
 * Draws three white textures with cairo and writes, beside them, three effect files that refer to
 * the textures by file name. writeParticles hands each draw function to the asset writer with the
 * picture size it is drawn for, then passes lists of keys and numbers through particlePlist, which
 * turns them into plist text. An effect and its texture are linked only by a string, so a
 * picture's name and the matching texture argument have to change together.
 */
#include "tools/artgen/ParticleArt.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/artgen/Paint.h"
#include "tools/artgen/SpriteSheet.h"

namespace artgen {
namespace {

using Entry = std::pair<std::string, double>;

// Builds one effect as a flat dict: the numbers in the order of the list, then the texture name
// and the blend flag; plistDocument puts the XML header and the plist element around it. Keys go
// out unescaped and unchecked, so they must be free of XML special characters, and a key listed
// twice would appear twice.
std::string particlePlist(const std::vector<Entry>& numbers, const std::string& texture, bool additive) {
  std::ostringstream body;
  body << "<dict>\n";
  for (const auto& [key, value] : numbers) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", value);
    // The element's type follows the value, not the key: 24 equals its floor and becomes an
    // integer, 0.5 has the floor 0 and becomes a real. One key can therefore have different types
    // in different effects, as startColorRed does with 1 and 0.75.
    bool whole = std::floor(value) == value && std::fabs(value) < 1e9;
    body << "  <key>" << key << "</key>" << (whole ? "<integer>" : "<real>") << number
         << (whole ? "</integer>\n" : "</real>\n");
  }
  body << "  <key>textureFileName</key><string>" << xmlEscape(texture) << "</string>\n"
       << "  <key>blendAdditive</key>" << (additive ? "<true/>" : "<false/>") << "\n"
       << "</dict>\n";
  return plistDocument(body.str());
}

void glowTexture(cairo_t* cr) {  // a soft ring with a faint centre
  // The stops are fractions of the 32-pixel radius. Opacity climbs from 0.25 in the middle to 0.9
  // at 0.62 * 32 = 19.8 pixels, falls to 0.55 at 25 pixels and reaches 0 at the edge, which forms
  // the ring and leaves no hard rim.
  cairo_pattern_t* p = cairo_pattern_create_radial(32, 32, 0, 32, 32, 32);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.25);
  cairo_pattern_add_color_stop_rgba(p, 0.62, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 0.78, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  circlePath(cr, 32, 32, 32);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // cairo_set_source took its own reference, so this gives up only the one from creation; without
  // it the pattern would leak.
  cairo_pattern_destroy(p);
}

void sparkTexture(cairo_t* cr) {  // a round spark with a bright core
  // Opacity falls slowly from 1 to 0.8 over the first 0.3 * 16 = 4.8 pixels, then evenly down to 0
  // at 16; the middle stop thus sets the size of the core.
  cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.3, 1, 1, 1, 0.8);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  circlePath(cr, 16, 16, 16);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void twinkleTexture(cairo_t* cr) {  // a four-pointed twinkle
  // The path waits in the context while the gradient is built and is used up by the first fill, so
  // the circle added later starts from an empty path.
  starPath(cr, 16, 16, 15.5, 3.2, 4);
  cairo_pattern_t* p = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  // Ending at 0.15 instead of 0 keeps the thin points visible; halfway out, at 8 pixels, the
  // opacity is 1 - 0.85 * 0.5 = 0.575.
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.15);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Painted over the star, this opaque disc evens out the middle, where the gradient has already
  // faded to about 0.79 at 4 pixels.
  circlePath(cr, 16, 16, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
}

}  // namespace

// In these effects maxParticles covers emissionRate times duration: 24 * 0.5 = 12 for the first,
// 240 * 0.1 = 24 for the second, and 130 * 0.3 = 39, just under 40, for the third. Raising a rate
// or a duration alone would push the product past the limit.
void writeParticles(AssetWriter& out) {
  // The sizes are tied to coordinates fixed in the draw functions: glowTexture centres on 32 and
  // needs 64 by 64, the other two centre on 16 and need 32 by 32. Another size here would leave
  // the drawing off centre or cut off.
  out.writePicture({"share/particle/particle_glow.png", 64, 64, glowTexture});
  out.writePicture({"share/particle/particle_spark.png", 32, 32, sparkTexture});
  out.writePicture({"share/particle/particle_twinkle.png", 32, 32, twinkleTexture});

  // Not additive: the game tints it black for the death penalty, which adding would hide.
  out.writeText("share/particle/shengyukuang.plist", particlePlist({{"maxParticles", 12},
                                                                    {"duration", 0.5},
                                                                    {"emissionRate", 24},
                                                                    {"particleLifespan", 0.5},
                                                                    {"particleLifespanVariance", 0.1},
                                                                    {"speed", 0},
                                                                    {"sourcePositionVariancex", 3},
                                                                    {"sourcePositionVariancey", 3},
                                                                    {"startParticleSize", 50},
                                                                    {"finishParticleSize", 100},
                                                                    {"rotationEnd", 90},
                                                                    {"rotationEndVariance", 45},
                                                                    {"startColorRed", 1},
                                                                    {"startColorGreen", 0.78},
                                                                    {"startColorBlue", 0.25},
                                                                    {"startColorAlpha", 0.9},
                                                                    {"finishColorRed", 1},
                                                                    {"finishColorGreen", 0.45},
                                                                    {"finishColorBlue", 0.1},
                                                                    {"finishColorAlpha", 0},
                                                                    {"positionType", 2}},
                                                                   "particle_glow.png", false));

  // Red, green and blue have the same start value and the same variance, so no hue is favoured,
  // and the finish colour is white with alpha 0. The last argument turns additive blending on.
  out.writeText("share/particle/caiseguanghuan.plist", particlePlist({{"maxParticles", 24},
                                                                      {"duration", 0.1},
                                                                      {"emissionRate", 240},
                                                                      {"particleLifespan", 0.45},
                                                                      {"particleLifespanVariance", 0.12},
                                                                      {"angle", 90},
                                                                      {"angleVariance", 180},
                                                                      {"speed", 95},
                                                                      {"speedVariance", 30},
                                                                      {"gravityy", -140},
                                                                      {"radialAcceleration", -60},
                                                                      {"sourcePositionVariancex", 4},
                                                                      {"sourcePositionVariancey", 4},
                                                                      {"startParticleSize", 13},
                                                                      {"startParticleSizeVariance", 4},
                                                                      {"finishParticleSize", 3},
                                                                      {"startColorRed", 0.75},
                                                                      {"startColorGreen", 0.75},
                                                                      {"startColorBlue", 0.75},
                                                                      {"startColorAlpha", 1},
                                                                      {"startColorVarianceRed", 0.25},
                                                                      {"startColorVarianceGreen", 0.25},
                                                                      {"startColorVarianceBlue", 0.25},
                                                                      {"finishColorRed", 1},
                                                                      {"finishColorGreen", 1},
                                                                      {"finishColorBlue", 1},
                                                                      {"finishColorAlpha", 0},
                                                                      {"positionType", 1}},
                                                                     "particle_spark.png", true));

  // Only green and blue have a start variance; red stays at 1, so the colour varies without losing
  // its red part.
  out.writeText("share/particle/shanliang.plist", particlePlist({{"maxParticles", 40},
                                                                 {"duration", 0.3},
                                                                 {"emissionRate", 130},
                                                                 {"particleLifespan", 0.8},
                                                                 {"particleLifespanVariance", 0.2},
                                                                 {"angle", 90},
                                                                 {"angleVariance", 180},
                                                                 {"speed", 60},
                                                                 {"speedVariance", 30},
                                                                 {"sourcePositionVariancex", 10},
                                                                 {"sourcePositionVariancey", 10},
                                                                 {"startParticleSize", 20},
                                                                 {"startParticleSizeVariance", 6},
                                                                 {"finishParticleSize", 2},
                                                                 {"rotationEnd", 180},
                                                                 {"rotationEndVariance", 90},
                                                                 {"startColorRed", 1},
                                                                 {"startColorGreen", 0.86},
                                                                 {"startColorBlue", 0.32},
                                                                 {"startColorAlpha", 1},
                                                                 {"startColorVarianceGreen", 0.1},
                                                                 {"startColorVarianceBlue", 0.15},
                                                                 {"finishColorRed", 1},
                                                                 {"finishColorGreen", 1},
                                                                 {"finishColorBlue", 0.8},
                                                                 {"finishColorAlpha", 0},
                                                                 {"positionType", 2}},
                                                                "particle_twinkle.png", true));
}

}  // namespace artgen
