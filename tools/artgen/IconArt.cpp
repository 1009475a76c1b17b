/*
 * Paints the game's loose pictures and the level-map pictures with cairo. A drawing function works
 * in pixels from the top left corner, y downwards, and lays later shapes over earlier ones, so the
 * order of its blocks decides what is covered. The list functions bind such a function to a file
 * name and a size. writeLoosePictures writes the shared pictures, a fixed set and the layout kit;
 * the level-map pictures are only returned. Many shapes stroke their path and then fill it, so
 * that just the outer half of the stroke remains visible.
 */
#include "tools/artgen/IconArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/artgen/BubbleArt.h"

namespace artgen {
namespace {

const Rgb kGoldLight = rgb(0xFFF3A0), kGold = rgb(0xFFB400), kGoldEdge = rgb(0x8A4A00);
const Rgb kInk = rgb(0x3A2A5A);  // the dark outline of the interface

// Lit and unlit stars use the same path, so the two can replace each other without a shift. The
// stroke is 16 % of the radius but at least 1.6, a floor that applies below radius 10: a star of
// 8.5 would get 1.36 and gets 1.6.
void goldStar(cairo_t* cr, double cx, double cy, double outer, bool lit) {
  starPath(cr, cx, cy, outer, outer * 0.46);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, std::max(1.6, outer * 0.16));
  setColor(cr, lit ? kGoldEdge : rgb(0x3A3F55));
  cairo_stroke_preserve(cr);
  if (lit) {
    fillVertical(cr, cy - outer, cy + outer, kGoldLight, kGold);
  } else {
    fillVertical(cr, cy - outer, cy + outer, rgb(0x8A90A8), rgb(0x5A6078));
  }
  cairo_restore(cr);
  if (lit) {
    starPath(cr, cx - outer * 0.28, cy - outer * 0.3, outer * 0.22, outer * 0.08, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
  }
}

void heart(cairo_t* cr, double cx, double cy, double size, bool full) {
  heartPath(cr, cx, cy, size);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, size * 0.12);
  setColor(cr, full ? rgb(0x7A0A1A) : rgb(0x3A3F55));
  cairo_stroke_preserve(cr);
  if (full) {
    fillVertical(cr, cy - size / 2, cy + size / 2, rgb(0xFF8090), rgb(0xD81830));
  } else {
    fillVertical(cr, cy - size / 2, cy + size / 2, rgb(0x9097AD), rgb(0x626880));
  }
  cairo_restore(cr);
  cairo_save(cr);
  // A unit circle under this transform becomes a tilted ellipse, for size 20 with half-axes 2.8
  // and 1.6. The restore before the fill keeps the path but drops the transform.
  cairo_translate(cr, cx - size * 0.22, cy - size * 0.2);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, size * 0.14, size * 0.08);
  circlePath(cr, 0, 0, 1);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, full ? 0.85 : 0.35);
  cairo_fill(cr);
}

// The knob sits right when on and left when off, and the mark takes the side it leaves free. On,
// the knob covers x 33.5 to 56.5 and the tick ends at 22; off, the knob ends at 26.5 and the cross
// begins at 39. Moving one means checking the other.
void toggle(cairo_t* cr, bool on) {
  const double w = 60, h = 30;
  roundedRectPath(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
  cairo_set_line_width(cr, 2);
  setColor(cr, on ? rgb(0x1E6A1E) : rgb(0x4A4E60));
  cairo_stroke_preserve(cr);
  if (on) {
    fillVertical(cr, 1, h - 1, rgb(0x8AF06A), rgb(0x2EA82A));
  } else {
    fillVertical(cr, 1, h - 1, rgb(0xB8BCC8), rgb(0x7C8294));
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (on) {  // a tick on the free side
    cairo_move_to(cr, 10, 15);
    cairo_line_to(cr, 14.5, 19.5);
    cairo_line_to(cr, 22, 10.5);
  } else {  // a cross
    cairo_move_to(cr, 39, 10);
    cairo_line_to(cr, 49, 20);
    cairo_move_to(cr, 49, 10);
    cairo_line_to(cr, 39, 20);
  }
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_stroke(cr);
  glossyBall(cr, on ? w - 15 : 15, 15, 11.5, rgb(0xF4F4F8));
}

// The shooter: an arrowhead beyond the loaded bubble, a ring that cradles it, a hub at the pivot
// and a launcher body below. The pivot lies at 30 % of the height from the bottom (the layout's
// anchor point), and the bubble sits 25 pixels above it.
constexpr int kShooterWidth = 46, kShooterHeight = 84;
// With height 84 the pivot is at y 58.8 and the ring's centre at 33.8, as y grows downwards. The
// parts are painted from back to front: body, shaft, ring, arrowhead, and the hub last, over the
// joint of body and shaft.
void shooterArrow(cairo_t* cr) {
  const double cx = kShooterWidth / 2.0, pivot = kShooterHeight * 0.7, ring = pivot - 25;
  // Launcher body.
  cairo_move_to(cr, cx - 9, pivot - 4);
  cairo_line_to(cr, cx + 9, pivot - 4);
  cairo_line_to(cr, cx + 14, kShooterHeight - 3);
  cairo_line_to(cr, cx - 14, kShooterHeight - 3);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2.4);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  fillVertical(cr, pivot - 4, kShooterHeight - 3, rgb(0x9A7AF0), rgb(0x4A2E90));
  cairo_restore(cr);
  // The shaft is broken where the bubble sits. Its inner ends stop 16 from the ring's centre,
  // under the ring's stroke, and its tip at y 10 goes under the arrowhead, whose base is at 11.
  // The wide dark stroke keeps the path, and the narrower gold one on top leaves 1.25 pixels of
  // edge on each side.
  cairo_move_to(cr, cx, pivot);
  cairo_line_to(cr, cx, ring + 16);
  cairo_move_to(cr, cx, ring - 16);
  cairo_line_to(cr, cx, 10);
  cairo_set_line_width(cr, 6);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 3.5);
  setColor(cr, rgb(0xFFC23A));
  cairo_stroke(cr);
  cairo_new_path(cr);
  // The dark stroke spans radius 14.7 to 19.3, so a ball of radius 14.5 just fits inside.
  cairo_arc(cr, cx, ring, 17, 0, 2 * M_PI);
  cairo_set_line_width(cr, 4.6);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 2.6);
  setColor(cr, rgb(0xFFD86A));
  cairo_stroke(cr);
  cairo_move_to(cr, cx, 1.5);
  cairo_line_to(cr, cx + 9.5, 11);
  cairo_line_to(cr, cx - 9.5, 11);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  fillVertical(cr, 1, 11, rgb(0xFFF0A0), rgb(0xFF9A00));
  cairo_restore(cr);
  glossyBall(cr, cx, pivot, 6.5, rgb(0xFF9A2A));
}

void levelIcon(cairo_t* cr, bool open) {
  const double c = 31;
  cairo_new_path(cr);
  circlePath(cr, c, c + 1.5, 29);
  cairo_set_source_rgba(cr, 0, 0, 0.1, 0.3);
  cairo_fill(cr);
  glossyBall(cr, c, c, 28.5, open ? rgb(0x3F8CF0) : rgb(0x8C90A0));
  cairo_new_path(cr);
  cairo_arc(cr, c, c, 25.5, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, open ? 0.75 : 0.4);
  cairo_stroke(cr);
  if (!open) {  // a padlock at the lower right, clear of the number
    roundedRectPath(cr, 40, 40, 15, 12, 2.5);
    fillWithOutline(cr, rgb(0xFFC23A), rgb(0x5A3A00), 0.9);
    // From pi to two pi is the upper half with y downwards, so the shackle stands on the body's
    // top edge at y 40. The new path keeps a leftover point from being joined to the arc.
    cairo_new_path(cr);
    cairo_arc(cr, 47.5, 40, 4.5, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, 2.4);
    setColor(cr, rgb(0x5A3A00));
    cairo_stroke(cr);
    circlePath(cr, 47.5, 45.5, 1.6);
    setColor(cr, rgb(0x5A3A00));
    cairo_fill(cr);
  }
}

// Stars light up from the left: lit = 2 gives gold, gold, grey, 0 gives three grey ones and 3 or
// more all gold. The middle star is larger and sits 1.5 higher.
void starRow(cairo_t* cr, int lit) {
  const double xs[3] = {11, 28, 45}, ys[3] = {11, 9.5, 11}, sizes[3] = {8.5, 9.5, 8.5};
  for (int i = 0; i < 3; ++i) goldStar(cr, xs[i], ys[i], sizes[i], i < lit);
}

void pageBall(cairo_t* cr, bool selected) {
  if (selected) {
    glossyBall(cr, 12, 12, 10.5, rgb(0xFFD23A));
  } else {
    circlePath(cr, 12, 12, 10);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.25, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_stroke(cr);
  }
}

// Fades evenly from alpha at the centre to nothing at radius r, so the circle's edge does not
// show.
void softGlow(cairo_t* cr, double cx, double cy, double r, Rgb color, double alpha) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(glow, 0, color.r, color.g, color.b, alpha);
  cairo_pattern_add_color_stop_rgba(glow, 0.5, color.r, color.g, color.b, alpha * 0.5);
  cairo_pattern_add_color_stop_rgba(glow, 1, color.r, color.g, color.b, 0);
  circlePath(cr, cx, cy, r);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so ours is released here; without this
  // each glow would leak one.
  cairo_pattern_destroy(glow);
}

void sunburst(cairo_t* cr, double size) {
  double c = size / 2;
  cairo_save(cr);
  for (int i = 0; i < 16; ++i) {
    // A ray starts every 22.5 degrees and is 11.25 wide, so rays and gaps are equal. The arc draws
    // a line from the centre to its start, and closing the path completes the wedge.
    double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, c, a0, a1);
    cairo_close_path(cr);
  }
  // The wedges become a clip, so the first glow shows in the rays alone. The restore lifts it, and
  // the second glow fills the gaps near the centre.
  cairo_clip(cr);
  softGlow(cr, c, c, c, rgb(0xFFF2A0), 0.9);
  cairo_restore(cr);
  softGlow(cr, c, c, c * 0.55, rgb(0xFFFFFF), 0.6);
}

void skull(cairo_t* cr, double cx, double cy, double s) {
  softGlow(cr, cx, cy, 17 * s, rgb(0xB040FF), 0.7);
  cairo_new_path(cr);
  // Runs over the top from 153 to 387 degrees, 234 in all, and leaves the bottom open for the jaw
  // that the lines add.
  cairo_arc(cr, cx, cy - 2 * s, 10 * s, M_PI * 0.85, M_PI * 2.15);
  cairo_line_to(cr, cx + 6 * s, cy + 6 * s);
  cairo_line_to(cr, cx + 6 * s, cy + 10.5 * s);
  cairo_line_to(cr, cx - 6 * s, cy + 10.5 * s);
  cairo_line_to(cr, cx - 6 * s, cy + 6 * s);
  cairo_close_path(cr);
  fillWithOutline(cr, rgb(0xF6F2EA), rgb(0x2A0E36), 1.1 * s);
  // The dark colour set for the eyes stays the source for the nose and the lines between the teeth
  // below, so this loop has to come first.
  for (double dx : {-4.3, 4.3}) {
    circlePath(cr, cx + dx * s, cy - 1.5 * s, 3 * s);
    setColor(cr, rgb(0x2A0E36));
    cairo_fill(cr);
  }
  cairo_move_to(cr, cx, cy + 2.5 * s);
  cairo_line_to(cr, cx + 1.8 * s, cy + 5.2 * s);
  cairo_line_to(cr, cx - 1.8 * s, cy + 5.2 * s);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (double dx : {-2.2, 0.0, 2.2}) {
    cairo_move_to(cr, cx + dx * s, cy + 7.2 * s);
    cairo_line_to(cr, cx + dx * s, cy + 10.5 * s);
  }
  cairo_set_line_width(cr, 1 * s);
  cairo_stroke(cr);
}

// "+3" or "-3" as a picture, for the shots gained or lost.
void stepsText(cairo_t* cr, const char* text, Rgb top, Rgb bottom, double w, double h) {
  // The text is not fitted: its size follows h alone, so w has to be wide enough for the string.
  // With h = 24 the size is 22.8.
  TextStyle style;
  style.size = h * 0.95;
  style.top = top;
  style.bottom = bottom;
  style.outline = Rgb{1, 1, 1};
  style.outlineWidth = 2;
  style.shadow = 1.5;
  drawCentredText(cr, text, w / 2, h / 2 - 0.5, style);
}

// A text fitted into the box: the font shrinks until the ink fits.
void fittedText(cairo_t* cr, const std::string& text, double w, double h, TextStyle style) {
  // style is a copy, so shrinking it does not reach the caller, and its size is the upper limit.
  // The outline counts on both sides: in a 240 by 44 box with outline 2.2 the ink may be 231.6
  // wide and 37.6 tall. Below size 6 the search stops and the text is drawn even if it does not
  // fit.
  double inkW = 0, inkH = 0;
  for (;; style.size -= 0.5) {
    measureText(cr, text, style, &inkW, &inkH);
    if ((inkW + style.outlineWidth * 2 <= w - 4 && inkH + style.outlineWidth * 2 <= h - 2) || style.size < 6)
      break;
  }
  drawCentredText(cr, text, w / 2, h / 2, style);
}

// Size 26 is where fittedText starts. The box of 240 by 44 repeats the picture size in
// writeLoosePictures, so both change together; the face must have glyphs for the text's language.
void tenBubblesText(cairo_t* cr, const std::string& text, const char* face) {
  TextStyle style;
  style.face = face;
  style.size = 26;
  style.top = rgb(0xFFFFFF);
  style.bottom = rgb(0xFFE070);
  style.outline = rgb(0x7A1010);
  style.outlineWidth = 2.2;
  style.shadow = 1.5;
  fittedText(cr, text, 240, 44, style);
}

void banner(cairo_t* cr, double w, double h) {
  roundedRectPath(cr, 3, 5, w - 6, h - 8, 18);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  roundedRectPath(cr, 3, 2, w - 6, h - 8, 18);
  cairo_set_line_width(cr, 4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke_preserve(cr);
  fillVertical(cr, 2, h - 6, rgb(0xFF7A4A), rgb(0xD8203A));
  roundedRectPath(cr, 10, 6, w - 20, (h - 8) * 0.38, 12);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_fill(cr);
  for (double x : {18.0, w - 18}) {
    glossyBall(cr, x, h / 2 - 2, 7, rgb(0xFFD23A));
  }
}

// One closed outline, clockwise from the index finger's left side: fingertip, three folded
// fingers, wrist, thumb. Moving a point bends the curves on both sides of it.
void pointingHand(cairo_t* cr) {
  // A white glove pointing up: the fingertip near the top centre.
  cairo_move_to(cr, 16, 4);
  cairo_curve_to(cr, 16, 1, 22, 1, 22, 4);
  cairo_line_to(cr, 22, 20);
  cairo_curve_to(cr, 23, 17, 28, 17, 28.5, 20.5);
  cairo_curve_to(cr, 29.5, 18.5, 34, 18.5, 34.5, 22.5);
  cairo_curve_to(cr, 36, 21, 39, 22, 39, 25);
  cairo_line_to(cr, 39, 36);
  cairo_curve_to(cr, 39, 44, 34, 49, 27, 49);
  cairo_line_to(cr, 19, 49);
  cairo_curve_to(cr, 14, 49, 11, 46, 8, 41);
  cairo_line_to(cr, 3, 31);
  cairo_curve_to(cr, 1.5, 28, 5, 25.5, 8, 28);
  cairo_line_to(cr, 16, 34);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2.4);
  setColor(cr, kInk);
  cairo_stroke_preserve(cr);
  fillVertical(cr, 1, 49, rgb(0xFFFFFF), rgb(0xE2E4F0));
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.2);
  setColor(cr, rgb(0x9A9CB8));
  // The creases start where two finger curves meet, at x 22, 28.5 and 34.5, so they have to move
  // with the outline.
  for (double x : {22.0, 28.5, 34.5}) {
    cairo_move_to(cr, x, x == 22 ? 20 : 21.5);
    cairo_line_to(cr, x, 28);
  }
  cairo_stroke(cr);
  roundedRectPath(cr, 15, 44, 22, 6, 2);
  fillWithOutline(cr, rgb(0xFF8A2A), kInk, 0.9);
}

void cardFrame(cairo_t* cr) {
  const double w = 270, h = 117;
  roundedRectPath(cr, 2, 4, w - 4, h - 6, 14);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  roundedRectPath(cr, 2, 2, w - 4, h - 6, 14);
  cairo_set_line_width(cr, 3);
  setColor(cr, rgb(0x7A4A18));
  cairo_stroke_preserve(cr);
  fillVertical(cr, 2, h - 4, rgb(0xFFF8E2), rgb(0xF7E2B0));
  roundedRectPath(cr, 7.5, 7.5, w - 15, h - 17, 10);
  cairo_set_line_width(cr, 1.2);
  const double dash[2] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  setColor(cr, rgb(0xD0A060));
  cairo_stroke(cr);
  // Back to solid lines; otherwise the star outlines below would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
  // The picture's well, centred on (38.5, 58.5) counted from the bottom.
  roundedRectPath(cr, 6, h - 58.5 - 33, 65, 66, 9);
  // The well spans 6 to 71 across and 25.5 to 91.5 down, just enough for a 64 by 64 card picture.
  cairo_set_source_rgba(cr, 0.55, 0.35, 0.1, 0.18);
  cairo_fill(cr);
  for (double x : {96.0, 165.0, 234.0}) goldStar(cr, x, 20, x == 165 ? 8 : 6, true);
}

void cardHint(cairo_t* cr) {  // a light bulb: a general hint
  softGlow(cr, 32, 27, 28, rgb(0xFFF2A0), 0.9);
  circlePath(cr, 32, 26, 15);
  fillWithOutline(cr, rgb(0xFFE45A), rgb(0x8A5A00), 1.2);
  ballShine(cr, 32, 26, 15, 0.8);
  roundedRectPath(cr, 24.5, 40, 15, 11, 3);
  fillWithOutline(cr, rgb(0xB8BECC), rgb(0x3A3F55), 1);
  for (double y : {43.5, 47.0}) {
    cairo_move_to(cr, 25, y);
    cairo_line_to(cr, 39, y);
  }
  cairo_set_line_width(cr, 1);
  setColor(cr, rgb(0x3A3F55));
  cairo_stroke(cr);
  cairo_move_to(cr, 28, 33);
  cairo_line_to(cr, 30, 24);
  cairo_line_to(cr, 32, 30);
  cairo_line_to(cr, 34, 24);
  cairo_line_to(cr, 36, 33);
  cairo_set_line_width(cr, 1.4);
  setColor(cr, rgb(0xC86A00));
  cairo_stroke(cr);
}

void cardGuideLine(cairo_t* cr) {  // the aiming line bouncing off a wall to a target
  roundedRectPath(cr, 2, 2, 60, 60, 8);
  fillVertical(cr, 2, 62, rgb(0xBFE4FF), rgb(0x7CB8F0));
  for (int i = 0; i < 4; ++i) drawBubble(cr, i % 7, 12 + i * 13, 10, 6.5);
  // The dots go 5 right and 7 up per step as far as x 52, then turn back left. They end beside the
  // ball of colour 2 at (38, 10), the same colour as the bubble being shot.
  const double pts[][2] = {{32, 55}, {37, 48}, {42, 41}, {47, 34}, {52, 27}, {47, 22}, {42, 17}};
  for (const auto& p : pts) glossyBall(cr, p[0], p[1], 2.2, rgb(0xFFFFFF));
  drawBubble(cr, 2, 32, 55, 6.5);
}

// Bubble 11 is also what propButton shows for kind 1, and 12 in cardColorBubble what it shows for
// kind 2; change them in pairs so that card and button match.
void cardBomb(cairo_t* cr) {
  softGlow(cr, 32, 34, 30, rgb(0xFFB060), 0.8);
  drawBubble(cr, 11, 32, 33, 25);
}

void cardColorBubble(cairo_t* cr) {
  softGlow(cr, 32, 32, 30, rgb(0xFFFFFF), 0.9);
  drawBubble(cr, 12, 32, 32, 25);
}

// --- the layout kit ---

void skyBackground(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, unsigned seed) {
  cairo_rectangle(cr, 0, 0, w, h);
  fillVertical(cr, 0, h, top, bottom);
  // Soft floating bubbles, from a fixed sequence so the picture never changes between builds.
  unsigned state = seed;
  // A linear congruential step; unsigned overflow wraps by definition. Bits 8 to 23 become a value
  // from 0 to 1: seed 7 gives state 3429651764, the bits 27733 and the result 0.423, so the first
  // x is 135 in a width of 320.
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    return ((state >> 8) & 0xFFFF) / 65535.0;
  };
  // A bubble takes four values in the order x, y, r, opacity. One call more or fewer would change
  // the bubbles that follow.
  for (int i = 0; i < 28; ++i) {
    double x = next() * w, y = next() * h, r = 6 + next() * 22;
    circlePath(cr, x, y, r);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.05 + next() * 0.08);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_stroke(cr);
    circlePath(cr, x - r * 0.4, y - r * 0.4, r * 0.18);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
  }
}

// The gold line runs along the lower edge of a top bar and the upper edge of a bottom bar. Its
// centre is 1.5 from the edge, so the full width of 3 stays inside the picture.
void bar(cairo_t* cr, double w, double h, bool top) {
  cairo_rectangle(cr, 0, 0, w, h);
  fillVertical(cr, 0, h, top ? rgb(0x5A3AA8) : rgb(0x4A2E90), top ? rgb(0x3A2478) : rgb(0x2A1A5A));
  cairo_move_to(cr, 0, top ? h - 1.5 : 1.5);
  cairo_line_to(cr, w, top ? h - 1.5 : 1.5);
  cairo_set_line_width(cr, 3);
  setColor(cr, rgb(0xFFC23A));
  cairo_stroke(cr);
}

void panel(cairo_t* cr, double w, double h) {
  roundedRectPath(cr, 3, 6, w - 6, h - 8, 18);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  roundedRectPath(cr, 3, 3, w - 6, h - 8, 18);
  cairo_set_line_width(cr, 4);
  setColor(cr, rgb(0x5A3AA8));
  cairo_stroke_preserve(cr);
  fillVertical(cr, 3, h - 5, rgb(0xFFFDF4), rgb(0xF2E6C8));
  // The header is a rounded box 40 high; the rectangle over its lower 18 pixels, the corner
  // radius, squares off the bottom corners and leaves only the top ones round.
  roundedRectPath(cr, 3, 3, w - 6, 40, 18);
  cairo_rectangle(cr, 3, 25, w - 6, 18);
  fillVertical(cr, 3, 43, rgb(0x8A6AE0), rgb(0x5A3AA8));
}

void button(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, Rgb edge) {
  roundedRectPath(cr, 2, 4, w - 4, h - 5, h * 0.35);
  setColor(cr, edge.shade(0.7));
  cairo_fill(cr);
  roundedRectPath(cr, 2, 1.5, w - 4, h - 6, h * 0.35);
  cairo_set_line_width(cr, 2);
  setColor(cr, edge);
  cairo_stroke_preserve(cr);
  fillVertical(cr, 1.5, h - 4.5, top, bottom);
  roundedRectPath(cr, 7, 4, w - 14, (h - 8) * 0.4, h * 0.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_fill(cr);
}

// The base of the round icons. It has to be called before the symbol is drawn, since the ball
// would cover it.
void roundButton(cairo_t* cr, double size, Rgb base) {
  double c = size / 2;
  circlePath(cr, c, c + 1.5, c - 1);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  glossyBall(cr, c, c, c - 1.5, base);
}

void gear(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  for (int i = 0; i < 16; ++i) {
    // Arcs of 22.5 degrees alternate between r and three quarters of it, which gives eight teeth.
    // An arc is joined to the previous one by a straight line, and these lines are the flanks.
    double a0 = i * M_PI / 8, a1 = a0 + M_PI / 8;
    double radius = i % 2 == 0 ? r : r * 0.75;
    cairo_arc(cr, cx, cy, radius, a0, a1);
  }
  cairo_close_path(cr);
  circlePath(cr, cx, cy, r * 0.35);
  // Under the even-odd rule the inner circle becomes a hole through which the button shows. The
  // default rule is set again afterwards so that later fills are not affected.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fillWithOutline(cr, Rgb{1, 1, 1}, kInk, 1);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void swapIcon(cairo_t* cr, double size) {
  roundButton(cr, size, rgb(0x3FB0F0));
  double c = size / 2;
  for (int i = 0; i < 2; ++i) {
    // Two arcs opposite each other, each pi - 1 long, leave gaps of 1 radian between them for the
    // arrowheads.
    double a0 = i * M_PI + 0.5, a1 = a0 + M_PI - 1.0;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, size * 0.26, a0, a1);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    double x = c + size * 0.26 * std::cos(a1), y = c + size * 0.26 * std::sin(a1);
    // At angle a1 the direction of travel is a1 plus a quarter turn, so the triangle, built
    // pointing along x, is turned by that. The restore can come before the fill because the path
    // is already fixed; the white is still set from the stroke.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a1 + M_PI / 2);
    cairo_move_to(cr, 5, 0);
    cairo_line_to(cr, -3, -4.5);
    cairo_line_to(cr, -3, 4.5);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_fill(cr);
  }
}

// kind 0 shows the aiming line, 1 bubble 11, and any other value bubble 12. The big bubble ends at
// y 35, above the price strip that starts at 38.
void propButton(cairo_t* cr, int kind) {
  const double w = 40, h = 55;
  roundedRectPath(cr, 1.5, 3, w - 3, h - 4, 9);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  roundedRectPath(cr, 1.5, 1.5, w - 3, h - 5, 9);
  cairo_set_line_width(cr, 2);
  setColor(cr, rgb(0x3A2478));
  cairo_stroke_preserve(cr);
  fillVertical(cr, 1.5, h - 3.5, rgb(0x9A7AF0), rgb(0x5A3AA8));
  if (kind == 0) {
    for (int i = 0; i < 5; ++i) glossyBall(cr, 12 + i * 4, 34 - i * 6, 2.2, rgb(0xFFFFFF));
    drawBubble(cr, 3, 13, 37, 7);
  } else {
    drawBubble(cr, kind == 1 ? 11 : 12, 20, 21, 14);
  }
  // Room for the price underneath.
  roundedRectPath(cr, 5, 38, w - 10, 13, 6);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.25, 0.55);
  cairo_fill(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
  circlePath(cr, cx, cy, r);
  fillWithOutline(cr, rgb(0xFFD23A), rgb(0x8A5A00), std::max(0.6, r * 0.08));
  circlePath(cr, cx, cy, r * 0.7);
  cairo_set_line_width(cr, std::max(0.6, r * 0.1));
  setColor(cr, rgb(0xE09A00));
  cairo_stroke(cr);
  starPath(cr, cx, cy, r * 0.45, r * 0.2);
  setColor(cr, rgb(0xFFF2A0));
  cairo_fill(cr);
}

void plusButton(cairo_t* cr, double size) {
  roundButton(cr, size, rgb(0x4AC83A));
  double c = size / 2, a = size * 0.27;
  cairo_move_to(cr, c - a, c);
  cairo_line_to(cr, c + a, c);
  cairo_move_to(cr, c, c - a);
  cairo_line_to(cr, c, c + a);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, size * 0.16);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

void closeButton(cairo_t* cr, double size) {
  roundButton(cr, size, rgb(0xF04A4A));
  double c = size / 2, a = size * 0.2;
  cairo_move_to(cr, c - a, c - a);
  cairo_line_to(cr, c + a, c + a);
  cairo_move_to(cr, c + a, c - a);
  cairo_line_to(cr, c - a, c + a);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, size * 0.14);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
}

void videoIcon(cairo_t* cr, double size) {
  roundButton(cr, size, rgb(0xFF8A2A));
  double c = size / 2;
  // The triangle reaches further right than left, 0.22 against 0.14, since the weight of the shape
  // lies near its base; its centroid comes to 19.2 at size 40, almost the middle.
  cairo_move_to(cr, c - size * 0.14, c - size * 0.2);
  cairo_line_to(cr, c + size * 0.22, c);
  cairo_line_to(cr, c - size * 0.14, c + size * 0.2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// The level map's round buttons: check-in (a calendar page), the guide-tool shop (the aiming
// line), the exchange offer (a gift) and the "new" badge beside the shop.
void calendarIcon(cairo_t* cr, double size) {
  roundButton(cr, size, rgb(0x4AC8A0));
  double c = size / 2, w = size * 0.46, h = size * 0.42;
  roundedRectPath(cr, c - w / 2, c - h / 2 + 1, w, h, 2.5);
  fillWithOutline(cr, Rgb{1, 1, 1}, kInk, 1.2);
  cairo_rectangle(cr, c - w / 2, c - h / 2 + 1, w, h * 0.3);
  setColor(cr, rgb(0xF04A4A));
  cairo_fill(cr);
  TextStyle style;
  style.size = size * 0.22;
  style.bold = true;
  style.top = style.bottom = kInk;
  // The number is centred in the part of the page below the red band: at size 40 the band ends at
  // 17.64 and the page at 29.4, which puts the middle at 23.52.
  drawCentredText(cr, "1", c, c + h * 0.15 + 1, style);
}

void guideToolIcon(cairo_t* cr, double size) {
  roundButton(cr, size, rgb(0x3F8CF0));
  for (int i = 0; i < 5; ++i) glossyBall(cr, size * (0.3 + i * 0.1), size * (0.72 - i * 0.11), size * 0.05, Rgb{1, 1, 1});
  drawBubble(cr, 3, size * 0.72, size * 0.26, size * 0.14);
}

void giftIcon(cairo_t* cr, double size) {
  roundButton(cr, size, rgb(0xF06AB0));
  double c = size / 2, w = size * 0.46;
  cairo_rectangle(cr, c - w / 2, c - w * 0.3, w, w * 0.8);
  fillWithOutline(cr, rgb(0xFFD23A), kInk, 1.2);
  cairo_rectangle(cr, c - size * 0.05, c - w * 0.3, size * 0.1, w * 0.8);
  setColor(cr, rgb(0xF04A4A));
  cairo_fill(cr);
  // The horizontal band reuses the red set for the vertical one.
  cairo_rectangle(cr, c - w / 2, c - w * 0.05, w, size * 0.08);
  cairo_fill(cr);
}

void newBadge(cairo_t* cr) {
  roundedRectPath(cr, 1, 1, 32, 16, 8);
  fillWithOutline(cr, rgb(0xF03A3A), Rgb{1, 1, 1}, 1.5);
  TextStyle style;
  style.size = 10;
  style.bold = true;
  drawCentredText(cr, "NEW", 17, 9, style);
}

// The corner radius is half the height, so both ends are half circles; the shadow ends 2.5 below
// the body.
void toastBackground(cairo_t* cr) {
  const double w = 240, h = 40;
  roundedRectPath(cr, 2, 3, w - 4, h - 4, (h - 4) / 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  roundedRectPath(cr, 2, 1.5, w - 4, h - 5, (h - 5) / 2);
  cairo_set_line_width(cr, 2);
  setColor(cr, rgb(0xE09A2A));
  cairo_stroke_preserve(cr);
  fillVertical(cr, 1.5, h - 3.5, rgb(0xFFFDF0), rgb(0xFFEFC0));
}

std::string cardName(int number) {
  char name[64];
  std::snprintf(name, sizeof name, "share/yd/%d.png", number);
  return name;
}

// The kit the layout files draw their screens and dialogs with: loose files under "images/".
std::vector<Picture> layoutKitPictures() {
  struct ButtonLook {
    const char* name;
    Rgb top, bottom, edge;
  };
  const ButtonLook buttons[] = {
      {"green", rgb(0x9AF06A), rgb(0x2EA82A), rgb(0x1E6A1E)},
      {"orange", rgb(0xFFD070), rgb(0xFF8A1E), rgb(0x9A4A00)},
      {"blue", rgb(0x8ACFFF), rgb(0x2A78E8), rgb(0x123A8A)},
      {"grey", rgb(0xE0E2EA), rgb(0x9A9EAE), rgb(0x4A4E60)},
  };
  // Sizes appear twice, in the entry and in the drawing code, and have to be changed together: a
  // larger entry leaves an empty margin, a smaller one cuts the drawing off.
  std::vector<Picture> kit = {
      {"images/shooter.png", kShooterWidth, kShooterHeight, shooterArrow},
      {"images/game_bg.png", 320, 700,
       [](cairo_t* cr) { skyBackground(cr, 320, 700, rgb(0x6FC6FF), rgb(0xC8ECFF), 7); }},
      {"images/map_bg.png", 320, 700,
       [](cairo_t* cr) { skyBackground(cr, 320, 700, rgb(0x7A5AE0), rgb(0xF2A0D8), 11); }},
      {"images/top_bar.png", 320, 32, [](cairo_t* cr) { bar(cr, 320, 32, true); }},
      {"images/bottom_bar.png", 320, 57, [](cairo_t* cr) { bar(cr, 320, 57, false); }},
      {"images/dialog_bg.png", 280, 320, [](cairo_t* cr) { panel(cr, 280, 320); }},
      {"images/dialog_small_bg.png", 260, 180, [](cairo_t* cr) { panel(cr, 260, 180); }},
      {"images/btn_close.png", 32, 32, [](cairo_t* cr) { closeButton(cr, 32); }},
      {"images/btn_plus.png", 22, 22, [](cairo_t* cr) { plusButton(cr, 22); }},
      {"images/btn_settings.png", 40, 40,
       [](cairo_t* cr) {
         roundButton(cr, 40, rgb(0x8A6AE0));
         gear(cr, 20, 20, 12);
       }},
      {"images/btn_swap.png", 40, 40, [](cairo_t* cr) { swapIcon(cr, 40); }},
      {"images/btn_checkin.png", 40, 40, [](cairo_t* cr) { calendarIcon(cr, 40); }},
      {"images/btn_shop.png", 40, 40, [](cairo_t* cr) { guideToolIcon(cr, 40); }},
      {"images/btn_gift.png", 40, 40, [](cairo_t* cr) { giftIcon(cr, 40); }},
      {"images/icon_new.png", 34, 18, newBadge},
      {"images/btn_video.png", 40, 40, [](cairo_t* cr) { videoIcon(cr, 40); }},
      {"images/btn_nav.png", 40, 55, [](cairo_t* cr) { propButton(cr, 0); }},
      {"images/btn_bomb.png", 40, 55, [](cairo_t* cr) { propButton(cr, 1); }},
      {"images/btn_colorful.png", 40, 55, [](cairo_t* cr) { propButton(cr, 2); }},
      {"images/icon_coin.png", 22, 22, [](cairo_t* cr) { coin(cr, 11, 11, 10); }},
      {"images/icon_coins.png", 48, 40,
       [](cairo_t* cr) {
         coin(cr, 16, 26, 12);
         coin(cr, 32, 26, 12);
         coin(cr, 24, 15, 12);
       }},
      {"images/icon_star.png", 24, 24, [](cairo_t* cr) { goldStar(cr, 12, 12.8, 11, true); }},
      {"images/icon_add_ten.png", 48, 48,
       [](cairo_t* cr) {
         // The text takes the top 20 rows and overlaps the bubble, which starts at y 8, so it is
         // drawn second.
         drawBubble(cr, 3, 22, 26, 18);
         stepsText(cr, "+10", rgb(0x9AF06A), rgb(0x1F9E3A), 48, 20);
       }},
      {"images/icon_add_three.png", 48, 48,
       [](cairo_t* cr) {
         drawBubble(cr, 0, 22, 26, 18);
         stepsText(cr, "+3", rgb(0x9AF06A), rgb(0x1F9E3A), 48, 20);
       }},
      {"images/logo.png", 200, 90,
       [](cairo_t* cr) {
         // The centres are 36 apart across, twice the radius, and odd bubbles lie 8 lower, so
         // neighbours come within a pixel of each other without overlapping.
         for (int i = 0; i < 5; ++i) drawBubble(cr, i, 28 + i * 36, 45 + (i % 2) * 8, 18);
       }},
  };
  for (const ButtonLook& look : buttons) {
    for (bool pressed : {false, true}) {
      std::string name = std::string("images/btn_") + look.name + (pressed ? "_on" : "") + ".png";
      // look and pressed are captured by value, as the local array and the loop variables are gone
      // once the list is returned. The pressed version darkens the face to 82 % and keeps the
      // shape, so switching pictures causes no jump.
      kit.push_back({name, 120, 44, [look, pressed](cairo_t* cr) {
                       double f = pressed ? 0.82 : 1;
                       button(cr, 120, 44, look.top.shade(f), look.bottom.shade(f), look.edge);
                     }});
    }
  }
  return kit;
}

}  // namespace

// Starts from the guide dots and adds pairs for two states; both pictures of a pair have the same
// size and centre, so one can replace the other in place.
std::vector<Picture> sharedImagePictures() {
  std::vector<Picture> pictures = guideDotPictures();
  pictures.push_back({"images/xxx1.png", 24, 24, [](cairo_t* cr) { goldStar(cr, 12, 12.8, 11, false); }});
  pictures.push_back({"images/xxx2.png", 24, 24, [](cairo_t* cr) { goldStar(cr, 12, 12.8, 11, true); }});
  pictures.push_back({"images/dxx1.png", 44, 44, [](cairo_t* cr) { goldStar(cr, 22, 23.5, 20, false); }});
  pictures.push_back({"images/dxx2.png", 44, 44, [](cairo_t* cr) { goldStar(cr, 22, 23.5, 20, true); }});
  pictures.push_back({"images/heart_full.png", 24, 22, [](cairo_t* cr) { heart(cr, 12, 11, 20, true); }});
  pictures.push_back({"images/heart_empty.png", 24, 22, [](cairo_t* cr) { heart(cr, 12, 11, 20, false); }});
  pictures.push_back({"images/toggle_on.png", 60, 30, [](cairo_t* cr) { toggle(cr, true); }});
  pictures.push_back({"images/toggle_off.png", 60, 30, [](cairo_t* cr) { toggle(cr, false); }});
  return pictures;
}

std::vector<Picture> levelMapPictures() {
  std::vector<Picture> pictures;
  pictures.push_back({"level/level_2.png", 62, 62, [](cairo_t* cr) { levelIcon(cr, true); }});
  pictures.push_back({"level/level_disable.png", 62, 62, [](cairo_t* cr) { levelIcon(cr, false); }});
  for (int stars = 0; stars <= 3; ++stars) {
    char name[32];
    std::snprintf(name, sizeof name, "level/x%d.png", stars);
    // stars is captured by value because the list outlives the loop variable.
    pictures.push_back({name, 56, 21, [stars](cairo_t* cr) { starRow(cr, stars); }});
  }
  pictures.push_back(
      {"level/sel.png", 24, 24, [](cairo_t* cr) { softGlow(cr, 12, 12, 12, rgb(0xFFF6C0), 0.85); }});
  pictures.push_back({"level/ball_sel.png", 24, 24, [](cairo_t* cr) { pageBall(cr, true); }});
  pictures.push_back({"level/ball_unsel.png", 24, 24, [](cairo_t* cr) { pageBall(cr, false); }});
  return pictures;
}

void writeLoosePictures(AssetWriter& out) {
  for (const Picture& picture : sharedImagePictures()) out.writePicture(picture);

  out.writePicture({"title_bg.png", 240, 40, toastBackground});
  out.writePicture({"level_current_light.png", 120, 120, [](cairo_t* cr) { sunburst(cr, 120); }});
  out.writePicture({"share/die.png", 36, 36, [](cairo_t* cr) { skull(cr, 18, 17, 1.05); }});
  out.writePicture({"share/minus3.png", 40, 24,
                    [](cairo_t* cr) { stepsText(cr, "-3", rgb(0xE070FF), rgb(0x8A1AB0), 40, 24); }});
  out.writePicture({"share/add3.png", 40, 24,
                    [](cairo_t* cr) { stepsText(cr, "+3", rgb(0x9AF06A), rgb(0x1F9E3A), 40, 24); }});
  out.writePicture({"share/badbubble.png", 290, 96, [](cairo_t* cr) { banner(cr, 290, 96); }});
  out.writePicture({"share/Localized_en/text/text_left_10_bubbles.png", 240, 44,
                    [](cairo_t* cr) { tenBubblesText(cr, "Only 10 bubbles left!", "DejaVu Sans"); }});
  // The Chinese text needs a face with Chinese glyphs, which DejaVu Sans lacks.
  out.writePicture({"share/Localized_zh/text/text_left_10_bubbles.png", 240, 44,
                    [](cairo_t* cr) { tenBubblesText(cr, "只剩10个泡泡了！", "WenQuanYi Micro Hei"); }});
  out.writePicture({"share/hand.png", 42, 52, pointingHand});

  out.writePicture({"share/yd/yd_bg.png", 270, 117, cardFrame});
  out.writePicture({cardName(0), 64, 64, cardHint});
  out.writePicture({cardName(4), 64, 64, cardGuideLine});
  out.writePicture({cardName(6), 64, 64, cardBomb});
  out.writePicture({cardName(8), 64, 64, cardColorBubble});

  for (const Picture& picture : layoutKitPictures()) out.writePicture(picture);
}

}  // namespace artgen
