/*
 * Paints the five pictures of the Up-mode map with Cairo and hands each to an AssetWriter as a
 * name, a pixel size and a drawing callback. The painters work from back to front, because later
 * fills cover earlier ones. Paths, gradients and outlines come from the Paint helpers, the
 * climber's body comes from drawBubble, and the ladder takes its step from kLadderRungSpacing.
 */
#include "tools/artgen/LadderArt.h"

#include <cmath>

#include "tools/artgen/BubbleArt.h"
#include "tools/artgen/Paint.h"

namespace artgen {
namespace {

void duskSky(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  fillVertical(cr, 0, h, rgb(0x1E2A78), rgb(0xFF9E6A));
  // Stars in the upper half and a few soft clouds, from a fixed sequence so builds never differ.
  unsigned state = 29;
  // Each call advances the state and scales 16 of its bits to 0..1. Results depend on call order,
  // so adding or moving a call changes everything drawn after it, clouds included.
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return ((state >> 8) & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < 40; ++i) {
    double x = next() * w, y = next() * h * 0.5, r = 0.6 + next() * 1.4;
    circlePath(cr, x, y, r);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.35 + next() * 0.5);
    cairo_fill(cr);
  }
  for (int i = 0; i < 7; ++i) {
    double x = next() * w, y = h * 0.45 + next() * h * 0.5, r = 16 + next() * 20;
    // The three circles share one path, so the single fill tints their overlaps once instead of
    // stacking the 10% white.
    for (int k = 0; k < 3; ++k) circlePath(cr, x + (k - 1) * r * 0.9, y + (k == 1 ? -r * 0.35 : 0), r);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.10);
    cairo_fill(cr);
  }
}

// Two rails and a rung every kLadderRungSpacing pixels, counted from the bottom edge.
void ladder(cairo_t* cr, double w, double h) {
  const double rail = 12, left = 8, right = w - 8 - rail;
  // With h = 700 the rungs sit at 677, 631 and so on up to 33. The limit of -10 still admits a
  // rung that is only partly inside the top edge.
  for (double y = h - kLadderRungSpacing / 2.0; y > -10; y -= kLadderRungSpacing) {
    roundedRectPath(cr, left + rail / 2, y - 5, right - left, 10, 4);
    fillWithOutline(cr, rgb(0xC8894A), rgb(0x6A3A14), 2);
    cairo_rectangle(cr, left + rail, y - 3.5, right - left - rail, 2.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
  }
  // Rails are drawn after the rungs to cover their ends, which reach each rail's centre line.
  // Running 8 pixels past both edges keeps the rounded ends out of sight.
  for (double x : {left, right}) {
    roundedRectPath(cr, x, -8, rail, h + 16, 5);
    fillWithOutline(cr, rgb(0xA8692E), rgb(0x5A2E0E), 2);
    cairo_rectangle(cr, x + 3, 0, 3, h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
  }
}

void plate(cairo_t* cr, double w, double h) {
  roundedRectPath(cr, 3, 5, w - 6, h - 7, h * 0.4);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  roundedRectPath(cr, 3, 2, w - 6, h - 7, h * 0.4);
  // The stroke straddles the edge and the gradient covers its inner half, so 1.5 of the 3 pixels
  // stay visible.
  cairo_set_line_width(cr, 3);
  setColor(cr, rgb(0x9A4A00));
  cairo_stroke_preserve(cr);
  fillVertical(cr, 2, h - 5, rgb(0xFFE27A), rgb(0xFF9A2A));
  roundedRectPath(cr, 12, 6, w - 24, (h - 12) * 0.38, h * 0.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
}

// A bubble with eyes, gripping the rung it stands on.
void climber(cairo_t* cr, double size) {
  double c = size / 2, r = size * 0.4;
  drawBubble(cr, 2, c, c, r);
  for (double dx : {-r * 0.35, r * 0.35}) {
    circlePath(cr, c + dx, c - r * 0.1, r * 0.2);
    setColor(cr, rgb(0xFFFFFF));
    cairo_fill(cr);
    circlePath(cr, c + dx, c - r * 0.05, r * 0.1);
    setColor(cr, rgb(0x1A1A2A));
    cairo_fill(cr);
  }
  // With y pointing down, these angles sweep through the bottom of the circle, which makes a
  // smile.
  cairo_arc(cr, c, c + r * 0.25, r * 0.28, 0.2, M_PI - 0.2);
  cairo_set_line_width(cr, 1.6);
  setColor(cr, rgb(0x1A1A2A));
  cairo_stroke(cr);
}

void gift(cairo_t* cr, double size) {
  double c = size / 2;
  circlePath(cr, c, c + 1.5, c - 1);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  glossyBall(cr, c, c, c - 1.5, rgb(0xE04A6A));
  double bw = size * 0.46, bh = size * 0.34, bx = c - bw / 2, by = c - bh / 2 + 3;
  cairo_rectangle(cr, bx, by, bw, bh);
  fillWithOutline(cr, rgb(0xFFE27A), rgb(0x9A4A00), 1.5);
  cairo_rectangle(cr, bx - 2, by - 5, bw + 4, 6);
  fillWithOutline(cr, rgb(0xFFD04A), rgb(0x9A4A00), 1.5);
  cairo_rectangle(cr, c - 2, by - 5, 4, bh + 5);
  setColor(cr, rgb(0xD02A4A));
  cairo_fill(cr);
  // Each loop starts and ends at the middle of the lid's top edge; the sign of side mirrors it.
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, c, by - 5);
    cairo_curve_to(cr, c + side * 9, by - 14, c + side * 10, by - 3, c, by - 5);
    fillWithOutline(cr, rgb(0xD02A4A), rgb(0x7A0A1A), 1.2);
  }
}

}  // namespace

// The sizes inside each callback repeat the picture's declared size, so change both together.
void writeLadderPictures(AssetWriter& out) {
  out.writePicture({"images/up_bg.png", 320, 700, [](cairo_t* cr) { duskSky(cr, 320, 700); }});
  out.writePicture({"images/up_ladder.png", 120, 700, [](cairo_t* cr) { ladder(cr, 120, 700); }});
  out.writePicture({"images/up_plate.png", 190, 56, [](cairo_t* cr) { plate(cr, 190, 56); }});
  out.writePicture({"images/up_climber.png", 40, 40, [](cairo_t* cr) { climber(cr, 40); }});
  out.writePicture({"images/up_btn_gift.png", 40, 40, [](cairo_t* cr) { gift(cr, 40); }});
}

}  // namespace artgen
