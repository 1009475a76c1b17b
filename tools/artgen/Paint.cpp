/*
 * Implements the drawing helpers in a path-then-paint style: the path functions append a closed
 * shape to the context's current path, and the fill helpers paint that path and clear it. Cairo
 * does not keep the path in its saved state, so cairo_save and cairo_restore protect colours, line
 * settings, fonts and transforms but never a pending path. The ball and text helpers build their
 * own paths and expect none to be pending when called.
 */
#include "tools/artgen/Paint.h"

#include <algorithm>
#include <cmath>

namespace artgen {

// Up to 1 the factor scales the channels; above 1 the excess is the share of the way to white,
// capped at 2. A channel of 0.2 with factor 1.45 becomes 0.2 + 0.8 * 0.45 = 0.56.
Rgb Rgb::shade(double factor) const {
  if (factor <= 1) return {r * factor, g * factor, b * factor};
  double t = std::min(factor - 1, 1.0);
  return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t};
}

// Linear blend: t = 0 keeps this colour, t = 1 gives the other, and t is not clamped.
Rgb Rgb::mix(Rgb other, double t) const {
  return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
}

// Takes 0xRRGGBB and ignores higher bits; 0xFF9E6A gives a red of 1.0.
Rgb rgb(unsigned hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Caps the radius at half the shorter side so corner arcs cannot overlap: a 40 by 20 box asked
  // for 15 gets 10, and its short sides become semicircles.
  double r = std::min({radius, w / 2, h / 2});
  // Without a new sub-path, cairo_arc would draw a line from the previous current point. The
  // straight sides rely on that same joining between the four arcs.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double radius = i % 2 == 0 ? outer : inner;
    // Starts at the top and alternates tips and notches; with five points the step is 36 degrees.
    // Rotation is in radians, clockwise on screen.
    double angle = -M_PI / 2 + rotation + i * M_PI / points;
    cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
  }
  cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double size) {
  // Two lobes and a point, `size` wide, centred on (cx, cy).
  double s = size / 2;
  cairo_new_sub_path(cr);
  // Runs from the bottom tip up the left side to the notch, then down the right. The last two
  // curves mirror the first two, so change them in pairs.
  cairo_move_to(cr, cx, cy + s * 0.95);
  cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.6, cx - s * 1.05, cy + s * 0.15, cx - s * 1.0, cy - s * 0.35);
  cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.95, cx - s * 0.15, cy - s * 1.0, cx, cy - s * 0.45);
  cairo_curve_to(cr, cx + s * 0.15, cy - s * 1.0, cx + s * 0.95, cy - s * 0.95, cx + s * 1.0, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.15, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95);
  cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void glossyBall(cairo_t* cr, double cx, double cy, double r, Rgb base) {
  cairo_save(cr);
  // Body: light where the light comes from (upper left), the base colour, a deep rim.
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
  Rgb light = base.shade(1.45), rim = base.shade(0.55);
  cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(body, 0.55, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, rim.r, rim.g, rim.b);
  circlePath(cr, cx, cy, r);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this only drops the local one.
  cairo_pattern_destroy(body);
  setColor(cr, base.shade(0.4), 0.9);
  // The 0.6 minimum keeps the rim visible on balls with a radius under 10.
  cairo_set_line_width(cr, std::max(0.6, r * 0.06));
  cairo_stroke(cr);
  // Light bounced from below, along the lower rim.
  cairo_pattern_t* bounce = cairo_pattern_create_radial(cx, cy + r * 0.9, 0, cx, cy + r * 0.9, r * 0.7);
  Rgb glow = base.shade(1.6);
  cairo_pattern_add_color_stop_rgba(bounce, 0, glow.r, glow.g, glow.b, 0.45);
  cairo_pattern_add_color_stop_rgba(bounce, 1, glow.r, glow.g, glow.b, 0);
  // The glow reaches below the ball, so this slightly smaller circle confines it and spares the
  // rim.
  circlePath(cr, cx, cy, r * 0.92);
  cairo_set_source(cr, bounce);
  cairo_fill(cr);
  cairo_pattern_destroy(bounce);
  cairo_restore(cr);
  ballShine(cr, cx, cy, r);
}

void ballShine(cairo_t* cr, double cx, double cy, double r, double alpha) {
  cairo_save(cr);
  // Turns a unit circle into a tilted ellipse at the upper left. Scaling comes last in code so
  // that it acts along the ellipse's own axes; the restore must precede the glint, which uses
  // picture coordinates.
  cairo_translate(cr, cx - r * 0.36, cy - r * 0.46);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, r * 0.42, r * 0.24);
  cairo_pattern_t* shine = cairo_pattern_create_radial(0, -0.2, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
  circlePath(cr, 0, 0, 1);
  cairo_set_source(cr, shine);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);
  cairo_restore(cr);
  // A small sharp glint inside the soft one.
  circlePath(cr, cx - r * 0.45, cy - r * 0.5, r * 0.09);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_fill(cr);
}

void fillWithOutline(cairo_t* cr, Rgb fill, Rgb outline, double width, double alpha) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Doubled because the fill hides the inner half, so the shape grows by `width` on every side.
  // With alpha below 1 that inner half shows through.
  cairo_set_line_width(cr, width * 2);
  setColor(cr, outline, alpha);
  cairo_stroke_preserve(cr);
  setColor(cr, fill, alpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Parts of the path beyond y0 or y1 take the nearer end colour. The gradient stays set as the
// source afterwards.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

namespace {

// Changes the context's font, so both callers wrap it in save and restore; sharing it keeps
// measured and drawn sizes in agreement.
void selectFont(cairo_t* cr, const TextStyle& style) {
  cairo_select_font_face(cr, style.face, CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, style.size);
}

}  // namespace

void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* width,
                 double* height) {
  cairo_save(cr);
  selectFont(cr, style);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  *width = ext.width;
  *height = ext.height;
}

double drawCentredText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
  cairo_save(cr);
  selectFont(cr, style);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Bearings lead from the text origin to the ink box. With cx = 100, width 40 and x_bearing 2, x
  // is 78 and the ink spans 80 to 120.
  double x = cx - ext.width / 2 - ext.x_bearing;
  double y = cy - ext.height / 2 - ext.y_bearing;
  // The shadow goes down first, one pixel wider in total than the outline stroke. Its fill clears
  // the path, so the text path is built again below.
  if (style.shadow > 0) {
    cairo_move_to(cr, x, y + style.shadow);
    cairo_text_path(cr, text.c_str());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, style.outlineWidth * 2 + 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  if (style.outlineWidth > 0) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, style.outlineWidth * 2);
    setColor(cr, style.outline);
    cairo_stroke_preserve(cr);
  }
  // The gradient spans just the ink height and covers the outline's inner half, leaving
  // outlineWidth visible outside the glyphs.
  fillVertical(cr, cy - ext.height / 2, cy + ext.height / 2, style.top, style.bottom);
  cairo_restore(cr);
  return ext.width;
}

}  // namespace artgen
