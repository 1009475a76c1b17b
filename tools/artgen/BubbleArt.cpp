/*
 * Builds lists of pictures, each a name, a size and a callback that paints it; nothing is drawn
 * until a callback runs. For a bubble, drawColorInPicture chooses the ball by colour number: 0 to
 * 7 share one ball with a white mark, the rest have a drawing of their own. drawTypeOverlay then
 * paints a modifier over it in the same context. The layers cover one another, so the order of the
 * calls decides what is seen. drawBubble reuses the same ball drawings at another place and size
 * by scaling the context.
 */
#include "tools/artgen/BubbleArt.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace artgen {
namespace {

// Every symbol below is drawn for a 30 x 30 picture with the ball centred on (15, 15).
constexpr double C = 15;
// The ball runs from 0.5 to 29.5, which leaves half a unit free on each side. drawBubble divides
// by this value to find its scale.
constexpr double R = 14.5;

// The seven basic colours, and the eighth plain one. Each also carries a white mark of its own
// shape, so that players who cannot tell the hues apart can still match them.
const Rgb kPalette[8] = {
    rgb(0xE8333B),  // 0 red: heart
    rgb(0xF7C21B),  // 1 yellow: diamond
    rgb(0x3DBB3A),  // 2 green: triangle
    rgb(0x2A78E8),  // 3 blue: drop
    rgb(0x9A4BE0),  // 4 purple: crescent
    rgb(0xFF8A1E),  // 5 orange: square
    rgb(0x22C7D4),  // 6 cyan: cross
    rgb(0x5E6470),  // 7 slate: ring
};

// Only adds to the path and paints nothing; a colour outside 0 to 7 adds nothing at all. Two of
// the cases also change the fill rule, so the caller has to save and restore the context around
// it.
void markPath(cairo_t* cr, int color) {
  switch (color) {
    case 0:
      heartPath(cr, C, C + 0.6, 12);
      break;
    case 1:
      cairo_move_to(cr, C, C - 6.5);
      cairo_line_to(cr, C + 5.5, C);
      cairo_line_to(cr, C, C + 6.5);
      cairo_line_to(cr, C - 5.5, C);
      cairo_close_path(cr);
      break;
    case 2:
      cairo_move_to(cr, C, C - 6.5);
      cairo_line_to(cr, C + 6.5, C + 5);
      cairo_line_to(cr, C - 6.5, C + 5);
      cairo_close_path(cr);
      break;
    case 3:
      cairo_move_to(cr, C, C - 7);
      cairo_curve_to(cr, C + 2, C - 3.5, C + 5.2, C - 0.5, C + 5.2, C + 2.3);
      // With y pointing down, the arc from 0 to pi passes through the bottom. It starts at (C +
      // 5.2, C + 2.3), where the first curve ends, and stops where the second begins, so the
      // outline has no corner there.
      cairo_arc(cr, C, C + 2.3, 5.2, 0, M_PI);
      cairo_curve_to(cr, C - 5.2, C - 0.5, C - 2, C - 3.5, C, C - 7);
      cairo_close_path(cr);
      break;
    case 4:
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      circlePath(cr, C - 0.5, C, 6.5);
      circlePath(cr, C + 2.6, C - 1.8, 5.4);
      break;
    case 5:
      roundedRectPath(cr, C - 5.5, C - 5.5, 11, 11, 2);
      break;
    case 6:
      cairo_move_to(cr, C - 2.2, C - 6.5);
      cairo_line_to(cr, C + 2.2, C - 6.5);
      cairo_line_to(cr, C + 2.2, C - 2.2);
      cairo_line_to(cr, C + 6.5, C - 2.2);
      cairo_line_to(cr, C + 6.5, C + 2.2);
      cairo_line_to(cr, C + 2.2, C + 2.2);
      cairo_line_to(cr, C + 2.2, C + 6.5);
      cairo_line_to(cr, C - 2.2, C + 6.5);
      cairo_line_to(cr, C - 2.2, C + 2.2);
      cairo_line_to(cr, C - 6.5, C + 2.2);
      cairo_line_to(cr, C - 6.5, C - 2.2);
      cairo_line_to(cr, C - 2.2, C - 2.2);
      cairo_close_path(cr);
      break;
    case 7:
      // Under the even-odd rule the area inside both circles stays empty, which leaves a band
      // between radius 3.2 and 6.2.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      circlePath(cr, C, C, 6.2);
      circlePath(cr, C, C, 3.2);
      break;
  }
}

// The restore puts back the fill rule that markPath may have changed, so later fills are not
// affected. The colour indexes kPalette unchecked and must be 0 to 7; both callers test that
// first. The outline is derived from the ball's own colour.
void drawMark(cairo_t* cr, int color, double alpha = 0.92) {
  cairo_save(cr);
  markPath(cr, color);
  fillWithOutline(cr, Rgb{1, 1, 1}, kPalette[color].shade(0.45), 0.7, alpha);
  cairo_restore(cr);
}

void plainBall(cairo_t* cr, Rgb base) { glossyBall(cr, C, C, R, base); }

// Adds a triangle to the path and leaves the painting to the caller. That works after the restore
// because Cairo does not save the path with the rest of the state, and its points are already
// placed. The tip lies `size` ahead of (x, y) and the back edge 0.6 of `size` behind. Angle 0
// points right and -pi/2 points up: at (15, 8.5) with size 5.5 the upward tip is at y = 3.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_move_to(cr, size, 0);
  cairo_line_to(cr, -size * 0.6, -size * 0.8);
  cairo_line_to(cr, -size * 0.6, size * 0.8);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// 8: a glassy ball with an arrow shooting straight through it.
void drawPierceable(cairo_t* cr) {
  plainBall(cr, rgb(0x8FD8F0));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double dx : {-5.0, 5.0}) {  // speed lines
    cairo_move_to(cr, C + dx, C + 2);
    cairo_line_to(cr, C + dx, C + 9);
  }
  cairo_set_line_width(cr, 1.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_stroke(cr);
  cairo_move_to(cr, C, C + 11);
  cairo_line_to(cr, C, C - 3);
  cairo_set_line_width(cr, 4.4);
  setColor(cr, rgb(0x0E4C7A));
  // Keeping the path lets the narrower white stroke run along the same line. It leaves (4.4 - 2.4)
  // / 2 = 1 unit of dark edge on each side.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 2.4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
  // Drawn after the shaft, so that the head covers the shaft's rounded upper end.
  arrowHead(cr, C, C - 6.5, -M_PI / 2, 5.5);
  fillWithOutline(cr, Rgb{1, 1, 1}, rgb(0x0E4C7A), 0.9);
}

// 9: a pale ball with a swirl that pulls colour in.
void drawAbsorb(cairo_t* cr) {
  plainBall(cr, rgb(0xCFC6E6));
  // With an empty path the first cairo_line_to below acts as a move, so no stray line leads into
  // the spiral.
  cairo_new_path(cr);
  // 81 points make the curve look smooth. The angle grows to 4.2 pi, a little over two turns,
  // while the radius grows from 0.8 to 9.4, well inside the ball.
  for (int i = 0; i <= 80; ++i) {
    double t = i / 80.0;
    double angle = t * 4.2 * M_PI;
    double radius = 0.8 + t * 8.6;
    cairo_line_to(cr, C + radius * std::cos(angle), C + radius * std::sin(angle));
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.4);
  setColor(cr, rgb(0x5A2E91));
  cairo_stroke(cr);
  ballShine(cr, C, C, R, 0.5);
}

// 10: a row bomb: two arrows pointing along the row, over a fiery ball.
void drawRowBomb(cairo_t* cr) {
  plainBall(cr, rgb(0xF0542A));
  for (double y : {C - 6.5, C + 6.5}) {
    cairo_move_to(cr, C - 8, y);
    cairo_line_to(cr, C + 8, y);
  }
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 1, 0.9, 0.6, 0.8);
  cairo_stroke(cr);
  cairo_move_to(cr, C - 6, C);
  cairo_line_to(cr, C + 6, C);
  cairo_set_line_width(cr, 4.4);
  setColor(cr, rgb(0x7A1E08));
  // The same two-pass stroke as in drawPierceable: the wide dark line stays visible as an edge
  // around the white one.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 2.4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
  // Both heads go into one path and are painted by one call. The tips reach x = 15 + 8.2 + 4.6 =
  // 27.8 and, on the left, 2.2, so they stay on the ball.
  arrowHead(cr, C + 8.2, C, 0, 4.6);
  arrowHead(cr, C - 8.2, C, M_PI, 4.6);
  fillWithOutline(cr, Rgb{1, 1, 1}, rgb(0x7A1E08), 0.9);
}

// 11: a classic round bomb with a burning fuse.
void drawBomb(cairo_t* cr) {
  // Smaller than the other balls and moved down and left. Its top edge is at 15 + 1.6 - 12.6 = 4,
  // which leaves the top right corner for the cap, fuse and spark.
  glossyBall(cr, C - 0.8, C + 1.6, 12.6, rgb(0x2E3040));
  roundedRectPath(cr, C + 4.2, C - 11.2, 5.5, 4.5, 1);  // the fuse's cap
  fillWithOutline(cr, rgb(0x8A8FA0), rgb(0x1A1C26), 0.6);
  cairo_move_to(cr, C + 7, C - 11);
  cairo_curve_to(cr, C + 8, C - 14, C + 11, C - 13.5, C + 11.5, C - 11.5);
  cairo_set_line_width(cr, 1.4);
  setColor(cr, rgb(0xB07A3A));
  cairo_stroke(cr);
  // The spark comes last because it has to cover the end of the fuse, at (C + 11.5, C - 11.5).
  starPath(cr, C + 11.8, C - 11.2, 3.6, 1.4, 6);
  fillWithOutline(cr, rgb(0xFFF27A), rgb(0xFF6A00), 0.6);
}

// Paints pie slices, one for each basic colour, clockwise from `rotation`. The arc joins itself to
// the centre with a line, and closing the path leads back there. Each fill clears the path, so the
// slices do not mix. kBasicColors must not exceed the eight entries of kPalette.
void rainbowSegments(cairo_t* cr, double cx, double cy, double r, double rotation) {
  for (int i = 0; i < kBasicColors; ++i) {
    double a0 = rotation + i * 2 * M_PI / kBasicColors, a1 = a0 + 2 * M_PI / kBasicColors;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_close_path(cr);
    setColor(cr, kPalette[i]);
    cairo_fill(cr);
  }
}

// 12: the wildcard: a ball of every basic colour.
void drawColorful(cairo_t* cr) {
  rainbowSegments(cr, C, C, R, -M_PI / 2);
  // Shades the flat slices into a sphere: white near the upper left, clear at 0.6 of the way, dark
  // towards the rim.
  cairo_pattern_t* depth = cairo_pattern_create_radial(C - 4, C - 5, 1, C, C, R);
  cairo_pattern_add_color_stop_rgba(depth, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(depth, 0.6, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(depth, 1, 0, 0, 0, 0.35);
  circlePath(cr, C, C, R);
  cairo_set_source(cr, depth);
  // The circle is kept because the stroke below draws the rim along it.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so ours can be released here.
  cairo_pattern_destroy(depth);
  cairo_set_line_width(cr, 0.9);
  cairo_set_source_rgba(cr, 0.2, 0.1, 0.3, 0.8);
  cairo_stroke(cr);
  starPath(cr, C, C, 5.5, 2.2, 4);
  fillWithOutline(cr, Rgb{1, 1, 1}, rgb(0x6A3A9A), 0.6);
  ballShine(cr, C, C, R);
}

// 13: a steel ball with an anchor.
void drawAnchor(cairo_t* cr) {
  plainBall(cr, rgb(0x8796A8));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr);
  circlePath(cr, C, C - 7, 2);
  cairo_move_to(cr, C, C - 5);
  cairo_line_to(cr, C, C + 8.5);
  cairo_move_to(cr, C - 4.5, C - 2.5);
  cairo_line_to(cr, C + 4.5, C - 2.5);
  cairo_move_to(cr, C - 7.5, C + 2.5);
  cairo_curve_to(cr, C - 6.5, C + 8, C - 2, C + 9, C, C + 8.5);
  cairo_curve_to(cr, C + 2, C + 9, C + 6.5, C + 8, C + 7.5, C + 2.5);
  cairo_set_line_width(cr, 3.6);
  setColor(cr, rgb(0x1C2A3C));
  // The whole anchor is one path. All of it is stroked dark before any of it is stroked white, so
  // no dark edge cuts across the places where ring, shank and arms meet.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.8);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
  // The extra 0.3 radians tilt each tip outwards, the left one to the left and the right one to
  // the right.
  arrowHead(cr, C - 7.6, C + 2.0, -M_PI / 2 - 0.3, 2.6);
  arrowHead(cr, C + 7.6, C + 2.0, -M_PI / 2 + 0.3, 2.6);
  fillWithOutline(cr, Rgb{1, 1, 1}, rgb(0x1C2A3C), 0.5);
}

// 14: a dark ball with a rainbow ring and a burst: removes a whole colour.
void drawColorBomb(cairo_t* cr) {
  plainBall(cr, rgb(0x24234A));
  for (int i = 0; i < kBasicColors; ++i) {
    double a0 = -M_PI / 2 + i * 2 * M_PI / kBasicColors, a1 = a0 + 2 * M_PI / kBasicColors;
    cairo_new_path(cr);
    // The extra 0.02 radians make each segment run slightly under the next. Without it, smoothed
    // edges that only touch would let the dark ball show through as thin lines.
    cairo_arc(cr, C, C, 9.2, a0, a1 + 0.02);
    cairo_set_line_width(cr, 3.4);
    setColor(cr, kPalette[i]);
    cairo_stroke(cr);
  }
  starPath(cr, C, C, 6.2, 2.6, 8);
  fillWithOutline(cr, rgb(0xFFFBE0), rgb(0xFFB300), 0.6);
  ballShine(cr, C, C, R, 0.6);
}

// 15: death: a skull.
void drawDie(cairo_t* cr) {
  plainBall(cr, rgb(0x3B2244));
  cairo_new_path(cr);
  // Runs 1.3 pi over the top of the skull. Both ends lie below the centre of the circle, and the
  // lines that follow narrow from there to a jaw 8.4 wide.
  cairo_arc(cr, C, C - 1.5, 7, M_PI * 0.85, M_PI * 2.15);
  cairo_line_to(cr, C + 4.2, C + 4.5);
  cairo_line_to(cr, C + 4.2, C + 7.5);
  cairo_line_to(cr, C - 4.2, C + 7.5);
  cairo_line_to(cr, C - 4.2, C + 4.5);
  cairo_close_path(cr);
  fillWithOutline(cr, rgb(0xF2EEE6), rgb(0x140A18), 0.7);
  for (double dx : {-3.0, 3.0}) {
    cairo_new_path(cr);
    cairo_arc(cr, C + dx, C - 1.2, 2.1, 0, 2 * M_PI);
    setColor(cr, rgb(0x24102A));
    cairo_fill(cr);
  }
  cairo_move_to(cr, C, C + 1.6);
  cairo_line_to(cr, C + 1.2, C + 3.6);
  cairo_line_to(cr, C - 1.2, C + 3.6);
  cairo_close_path(cr);
  // No colour is set here: the dark one from the eye sockets is still the source, for the nose and
  // also for the lines between the teeth.
  cairo_fill(cr);
  for (double dx : {-1.6, 1.6}) {
    cairo_move_to(cr, C + dx, C + 5.2);
    cairo_line_to(cr, C + dx, C + 7.5);
  }
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  ballShine(cr, C, C, R, 0.45);
}

// 16: a timer ring; the game draws the number in the middle.
void drawCountdown(cairo_t* cr) {
  plainBall(cr, rgb(0x2F4470));
  cairo_new_path(cr);
  // A faint full ring as the track, laid down first so that the orange arc covers most of it.
  cairo_arc(cr, C, C, 11.2, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_stroke(cr);
  cairo_new_path(cr);
  // From the top clockwise to the left, three quarters of a turn. The faint track stays visible in
  // the upper left quarter. The line width of 2.6 is still the one set for the track.
  cairo_arc(cr, C, C, 11.2, -M_PI / 2, M_PI);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, rgb(0xFF9A2A));
  cairo_stroke(cr);
  // Twelve marks, 30 degrees apart. They end at radius 9.2, inside the ring's inner edge at 11.2 -
  // 1.3 = 9.9, and leave the middle free for the number.
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    cairo_move_to(cr, C + 8.2 * std::cos(a), C + 8.2 * std::sin(a));
    cairo_line_to(cr, C + 9.2 * std::cos(a), C + 9.2 * std::sin(a));
  }
  cairo_set_line_width(cr, 0.9);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_stroke(cr);
}

// 17: a hungry mouth that eats the shot.
void drawSwallow(cairo_t* cr) {
  plainBall(cr, rgb(0xE0579E));
  cairo_save(cr);
  cairo_translate(cr, C, C + 4);
  // Turns a unit circle into an ellipse 16 wide and 11.2 high. The scale is undone before
  // painting, because otherwise the outline would be stretched along with the shape.
  cairo_scale(cr, 8, 5.6);
  circlePath(cr, 0, 0, 1);
  cairo_restore(cr);
  fillWithOutline(cr, rgb(0x5A0A22), rgb(0x3A0614), 0.6);
  cairo_save(cr);
  cairo_translate(cr, C, C + 7.2);
  cairo_scale(cr, 4, 2);
  circlePath(cr, 0, 0, 1);
  cairo_restore(cr);
  setColor(cr, rgb(0xFF6F8F));
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) {
    // The teeth are centred on x = 9.6, 13.2, 16.8 and 20.4. Each is 3 wide, so 0.6 stays free
    // between neighbours.
    double x = C - 5.4 + i * 3.6;
    cairo_move_to(cr, x - 1.5, C - 1.1);
    cairo_line_to(cr, x + 1.5, C - 1.1);
    cairo_line_to(cr, x, C + 1.8);
    cairo_close_path(cr);
  }
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  for (double dx : {-4.5, 4.5}) {
    circlePath(cr, C + dx, C - 6, 2.6);
    fillWithOutline(cr, Rgb{1, 1, 1}, rgb(0x5A0A22), 0.5);
    // The pupils are moved by the same amount in both eyes, 0.6 right and 0.4 down, so that the
    // eyes look in one direction.
    circlePath(cr, C + dx + 0.6, C - 5.6, 1.2);
    cairo_set_source_rgb(cr, 0.1, 0.05, 0.1);
    cairo_fill(cr);
  }
  ballShine(cr, C, C, R, 0.5);
}

// 18: mystery: a silver ball with a question mark.
void drawMystery(cairo_t* cr) {
  plainBall(cr, rgb(0xB9BCCB));
  TextStyle style;
  style.size = 19;
  style.top = rgb(0xB46CFF);
  style.bottom = rgb(0x5A1FA0);
  // A white edge parts the purple sign from the silver ball behind it.
  style.outline = Rgb{1, 1, 1};
  style.outlineWidth = 1.2;
  drawCentredText(cr, "?", C, C + 0.5, style);
  starPath(cr, C + 8, C - 6, 2.4, 0.8, 4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// 19: paint: a brush with splashes of colour.
void drawPaint(cairo_t* cr) {
  plainBall(cr, rgb(0xF3F0EA));
  // Indexes into kPalette: red, blue and yellow. The rows of `spots` give x, y and radius in the
  // same order.
  const int splash[3] = {0, 3, 1};
  const double spots[3][3] = {{C - 5, C + 5, 3.4}, {C + 5.5, C + 5.5, 2.8}, {C - 6, C - 3, 2.4}};
  for (int i = 0; i < 3; ++i) {
    circlePath(cr, spots[i][0], spots[i][1], spots[i][2]);
    setColor(cr, kPalette[splash[i]]);
    cairo_fill(cr);
  }
  cairo_save(cr);
  // The brush is drawn upright around its own origin and turned by 45 degrees, handle to the upper
  // right. The bristle tip at (0, 8.5) lands near (10, 20), the centre of the red splash, so
  // moving one of them means moving the other.
  cairo_translate(cr, C + 1, C - 1);
  cairo_rotate(cr, M_PI / 4);
  roundedRectPath(cr, -1.6, -11, 3.2, 9, 1.2);  // handle
  fillWithOutline(cr, rgb(0xC07A3C), rgb(0x5A3214), 0.5);
  // Overlaps the handle's lower end, and the bristles painted next overlap this in turn, so no gap
  // shows at the joints.
  roundedRectPath(cr, -2.2, -2.5, 4.4, 3.2, 0.5);  // ferrule
  fillWithOutline(cr, rgb(0xC8CCD6), rgb(0x4A4E5A), 0.5);
  cairo_move_to(cr, -2.4, 0.6);
  cairo_curve_to(cr, -2.8, 4.5, -1, 7.5, 0, 8.5);
  cairo_curve_to(cr, 1, 7.5, 2.8, 4.5, 2.4, 0.6);
  cairo_close_path(cr);
  fillWithOutline(cr, kPalette[4], rgb(0x3A1560), 0.5);
  cairo_restore(cr);
  ballShine(cr, C, C, R, 0.6);
}

// 20: a spawner: an egg of little bubbles.
void drawSpawner(cairo_t* cr) {
  plainBall(cr, rgb(0xFFE7B0));
  const double small[3][3] = {{C - 4, C + 3.6, 4.2}, {C + 4.4, C + 3.2, 3.8}, {C + 0.4, C - 4.4, 3.6}};
  const int colors[3] = {0, 3, 2};
  // Painted in order, so a later ball would cover an earlier one where they meet. The rows above
  // hold x, y and radius.
  for (int i = 0; i < 3; ++i) glossyBall(cr, small[i][0], small[i][1], small[i][2], kPalette[colors[i]]);
  cairo_new_path(cr);
  circlePath(cr, C, C, 12.3);
  cairo_set_line_width(cr, 1);
  const double dash[2] = {2, 1.6};
  cairo_set_dash(cr, dash, 2, 0);
  setColor(cr, rgb(0xC78A1E));
  cairo_stroke(cr);
  // Dashes stay set in the context, and a modifier may be painted right after this ball. Without
  // the reset its outlines would come out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// 21: fragile: cracked glass.
void drawFragile(cairo_t* cr) {
  plainBall(cr, rgb(0xD8EEF8));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Each row is four points as x, y pairs, and all rows start at the point of impact, (17, 14).
  // The ends lie no more than 13.7 from the centre, so the cracks stay on the ball of radius 14.5.
  const double cracks[][8] = {
      {C + 2, C - 1, C - 2, C - 6, C, C - 9, C - 3, C - 13},
      {C + 2, C - 1, C + 7, C - 3, C + 9, C - 1, C + 13, C - 4},
      {C + 2, C - 1, C + 1, C + 5, C + 4, C + 8, C + 2, C + 13},
      {C + 2, C - 1, C - 4, C + 2, C - 7, C + 1, C - 12, C + 5},
  };
  for (const auto& crack : cracks) {
    cairo_move_to(cr, crack[0], crack[1]);
    for (int i = 2; i < 8; i += 2) cairo_line_to(cr, crack[i], crack[i + 1]);
  }
  cairo_set_line_width(cr, 1.3);
  setColor(cr, rgb(0x3A5A78));
  cairo_stroke(cr);
  // A thin white line over the first piece of the first crack, as a glint on the broken edge.
  cairo_move_to(cr, C + 2, C - 1);
  cairo_line_to(cr, C - 2, C - 6);
  cairo_set_line_width(cr, 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_stroke(cr);
}

// 22: a converter: turning arrows around a small piercing arrow.
void drawConverter(cairo_t* cr) {
  plainBall(cr, rgb(0x3F5262));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int i = 0; i < 2; ++i) {
    // Each arc covers pi - 0.9 radians, about 128 degrees, and the second starts half a turn after
    // the first. The rest of each half turn is room for the arrow head.
    double a0 = i * M_PI + 0.35, a1 = a0 + M_PI - 0.9;
    cairo_new_path(cr);
    cairo_arc(cr, C, C, 8.4, a0, a1);
    cairo_set_line_width(cr, 2.4);
    setColor(cr, rgb(0xB6F04A));
    cairo_stroke(cr);
    // The arc runs clockwise on screen, so its end angle plus a quarter turn is the direction of
    // travel, and the head points along it.
    arrowHead(cr, C + 8.4 * std::cos(a1), C + 8.4 * std::sin(a1), a1 + M_PI / 2, 3.4);
    setColor(cr, rgb(0xB6F04A));
    cairo_fill(cr);
  }
  cairo_move_to(cr, C, C + 4);
  cairo_line_to(cr, C, C - 1.5);
  cairo_set_line_width(cr, 1.8);
  setColor(cr, rgb(0x8FD8F0));
  cairo_stroke(cr);
  arrowHead(cr, C, C - 3.2, -M_PI / 2, 3);
  // The light blue set for the shaft is still the source and fills the head too.
  cairo_fill(cr);
  ballShine(cr, C, C, R, 0.55);
}

// 23: the closed box hides its colour.
void drawClosedBox(cairo_t* cr) {
  roundedRectPath(cr, 1.5, 2, 27, 26.5, 3.5);
  cairo_save(cr);
  // Limits the shading and the plank lines to the rounded box. The enclosing save and restore lift
  // the clip again, since the border below reaches outside it.
  cairo_clip_preserve(cr);
  fillVertical(cr, 2, 28.5, rgb(0xD9A05A), rgb(0xA8672C));
  for (double y : {10.5, 19.5}) {
    cairo_move_to(cr, 2, y);
    cairo_line_to(cr, 28, y);
  }
  cairo_set_line_width(cr, 0.8);
  setColor(cr, rgb(0x7A4418));
  cairo_stroke(cr);
  cairo_restore(cr);
  // The path is built again because the plank stroke used it up, and a restore does not bring a
  // path back.
  roundedRectPath(cr, 1.5, 2, 27, 26.5, 3.5);
  // Half of the 3 units falls outside the box: 1.5 - 1.5 = 0 on the left and 28.5 + 1.5 = 30 on
  // the right, the full width of the picture.
  cairo_set_line_width(cr, 3);
  setColor(cr, rgb(0x7A4418));
  cairo_stroke(cr);
  cairo_move_to(cr, 5, 6);
  cairo_line_to(cr, 25, 24.5);
  cairo_set_line_width(cr, 3.2);
  setColor(cr, rgb(0x8A5020));
  cairo_stroke(cr);
  // The brace is laid again as a thinner light line, which leaves 0.8 of the darker one on each
  // side.
  cairo_move_to(cr, 5, 6);
  cairo_line_to(cr, 25, 24.5);
  cairo_set_line_width(cr, 1.6);
  setColor(cr, rgb(0xE2AE6A));
  cairo_stroke(cr);
  for (auto [x, y] : {std::pair{4.5, 5.5}, {25.5, 5.5}, {4.5, 25}, {25.5, 25}}) {
    circlePath(cr, x, y, 1);
    setColor(cr, rgb(0x3A2410));
    cairo_fill(cr);
  }
}

// 24: infection: an acid ball with a virus.
void drawInfect(cairo_t* cr) {
  plainBall(cr, rgb(0xA4D82A));
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    // The spikes start at radius 4.5, under the body of radius 5.2 that is painted later, so their
    // inner ends are hidden.
    cairo_move_to(cr, C + 4.5 * std::cos(a), C + 4.5 * std::sin(a));
    cairo_line_to(cr, C + 8 * std::cos(a), C + 8 * std::sin(a));
  }
  cairo_set_line_width(cr, 1.6);
  setColor(cr, rgb(0x4A1660));
  cairo_stroke(cr);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    circlePath(cr, C + 8.6 * std::cos(a), C + 8.6 * std::sin(a), 1.6);
  }
  // Joins the eight knobs in one path, so the single fill below colours body and knobs together.
  circlePath(cr, C, C, 5.2);
  setColor(cr, rgb(0x6A2A88));
  cairo_fill(cr);
  for (auto [x, y] : {std::pair{C - 1.8, C - 1.5}, {C + 2, C + 0.5}, {C - 0.5, C + 2.6}}) {
    circlePath(cr, x, y, 1.1);
    setColor(cr, rgb(0xC8F060));
    cairo_fill(cr);
  }
  ballShine(cr, C, C, R, 0.55);
}

// Paints the bare kind, without a modifier. Any number without a case, negative ones included,
// falls to the infection ball, so a newly added kind looks like that until it gets its own case
// here.
void drawColorInPicture(cairo_t* cr, int color) {
  if (color >= 0 && color <= 7) {
    plainBall(cr, kPalette[color]);
    drawMark(cr, color);
    return;
  }
  switch (color) {
    case 8:
      drawPierceable(cr);
      break;
    case 9:
      drawAbsorb(cr);
      break;
    case 10:
      drawRowBomb(cr);
      break;
    case 11:
      drawBomb(cr);
      break;
    case 12:
      drawColorful(cr);
      break;
    case 13:
      drawAnchor(cr);
      break;
    case 14:
      drawColorBomb(cr);
      break;
    case 15:
      drawDie(cr);
      break;
    case 16:
      drawCountdown(cr);
      break;
    case 17:
      drawSwallow(cr);
      break;
    case 18:
      drawMystery(cr);
      break;
    case 19:
      drawPaint(cr);
      break;
    case 20:
      drawSpawner(cr);
      break;
    case 21:
      drawFragile(cr);
      break;
    case 22:
      drawConverter(cr);
      break;
    case 23:
      drawClosedBox(cr);
      break;
    default:
      drawInfect(cr);
      break;
  }
}

// At (23.5, 23.5), where the overlays put it, the circle reaches 29.3 and leaves 0.7 for the
// outline before the picture ends.
void badge(cairo_t* cr, double cx, double cy, Rgb fill, const char* text) {
  circlePath(cr, cx, cy, 5.8);
  fillWithOutline(cr, fill, Rgb{1, 1, 1}, 0.8);
  TextStyle style;
  style.size = 7.2;
  style.outlineWidth = 0;
  drawCentredText(cr, text, cx - 0.2, cy, style);
}

// Type 1: the level's target: a golden star. On a plain colour the colour's mark stays white and
// whole, a little down and left, for the players who tell colours apart by their marks, and the
// star stands at the top right; on a special kind the star sits there too, clear of its symbol.
void overlayStar(cairo_t* cr, int color) {
  // The range has to match the one in drawColorInPicture: only these colours have a mark to move,
  // and kPalette has no entry beyond 7.
  bool plain = color >= 0 && color <= 7;
  // On a plain colour the star is larger, and its centre sits further in to make up for it: 21.3 +
  // 8.4 = 29.7 on the right and 8.7 - 8.4 = 0.3 at the top, just within the picture.
  double cx = plain ? 21.3 : 22, cy = plain ? 8.7 : 8, outer = plain ? 8.4 : 7.6;
  if (plain) {
    // Wipe the mark drawn in the middle, then draw it again where the star leaves it room.
    cairo_save(cr);
    circlePath(cr, C, C, R);
    cairo_clip(cr);
    glossyBall(cr, C, C, R, kPalette[color]);
    // Read these three calls from the last to the first: the mark's centre moves to the origin,
    // shrinks to 0.82 and goes to (12.6, 17.4). The top of the diamond, 6.5 above the centre, ends
    // up at about y = 12.1.
    cairo_translate(cr, 12.6, 17.4);
    cairo_scale(cr, 0.82, 0.82);
    cairo_translate(cr, -C, -C);
    // Fully opaque here, unlike the default of 0.92, so that the smaller mark stays pure white.
    drawMark(cr, color, 1.0);
    cairo_restore(cr);
  }
  starPath(cr, cx, cy, outer, outer * 0.45);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A white halo keeps the golden star apart from a golden ball.
  cairo_set_line_width(cr, 3.8);
  setColor(cr, Rgb{1, 1, 1}, 0.9);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, plain ? 2.0 : 1.8);
  setColor(cr, rgb(0x8A4A00));
  // The path is kept through both strokes. They go from wide to narrow and the gold comes last,
  // covering their inner halves; on a plain colour 1 unit of brown and then 0.9 of white remain
  // outside the star.
  cairo_stroke_preserve(cr);
  fillVertical(cr, cy - outer, cy + outer, rgb(0xFFF3A0), rgb(0xFFB000));
  cairo_restore(cr);
}

// Type 2: poison: green ooze dripping from the top and a "-3" badge.
void overlayPoison(cairo_t* cr) {
  cairo_save(cr);
  circlePath(cr, C, C, R);
  // The ooze outline starts in the corners of the picture, and the clip cuts it to the round edge
  // of the ball.
  cairo_clip(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 30, 0);
  cairo_line_to(cr, 30, 7);
  // Each row holds the x of a tip, the height of its shoulders and the y of the tip. The rows must
  // run from right to left, since every drip starts where the one before ended: the first goes
  // down to (24, 11) and back up to (20.5, 8).
  const double drips[][3] = {{24, 9, 11}, {17, 8, 14}, {10, 8, 12}, {3, 7, 9}};
  for (const auto& d : drips) {
    cairo_curve_to(cr, d[0] + 2.5, d[1], d[0] + 2.2, d[2], d[0], d[2]);
    cairo_curve_to(cr, d[0] - 2.2, d[2], d[0] - 2.5, d[1], d[0] - 3.5, d[1] - 1);
  }
  cairo_line_to(cr, 0, 6);
  cairo_close_path(cr);
  setColor(cr, rgb(0x8CE83A), 0.95);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  setColor(cr, rgb(0x1E4A08));
  cairo_stroke(cr);
  cairo_restore(cr);
  // Comes after the restore because the badge sticks out past the ball, and the clip would cut it
  // off.
  badge(cr, 23.5, 23.5, rgb(0x8A1AB0), "-3");
}

// Only builds the path. The bolt is 10 * s high and 5 * s wide around (x, y), so with s = 1.05 at
// y = 7.5 it reaches from 2.25 to 12.75.
void boltPath(cairo_t* cr, double x, double y, double s) {
  cairo_move_to(cr, x + 1.5 * s, y - 5 * s);
  cairo_line_to(cr, x - 2.5 * s, y + 0.8 * s);
  cairo_line_to(cr, x - 0.2 * s, y + 0.8 * s);
  cairo_line_to(cr, x - 1.5 * s, y + 5 * s);
  cairo_line_to(cr, x + 2.5 * s, y - 1 * s);
  cairo_line_to(cr, x + 0.2 * s, y - 1 * s);
  cairo_close_path(cr);
}

// Type 3: energy: a glowing rim, a bolt and a "+3" badge.
void overlayEnergy(cairo_t* cr) {
  cairo_new_path(cr);
  // The radius leaves room for the line: 13.3 plus half of 2 is 14.3, still inside the ball's edge
  // at 14.5.
  cairo_arc(cr, C, C, R - 1.2, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  setColor(cr, rgb(0xFFE84A), 0.85);
  cairo_stroke(cr);
  boltPath(cr, 23, 7.5, 1.05);
  fillWithOutline(cr, rgb(0xFFF06A), rgb(0x9A5A00), 0.7);
  badge(cr, 23.5, 23.5, rgb(0x1F9E3A), "+3");
}

// Type 4: changing: a rainbow rim with turning arrows.
void overlayChanging(cairo_t* cr) {
  for (int i = 0; i < kBasicColors; ++i) {
    double a0 = i * 2 * M_PI / kBasicColors, a1 = a0 + 2 * M_PI / kBasicColors;
    cairo_new_path(cr);
    // Here too the small overlap hides the joints between colours. The outer edge falls on 13.2 +
    // 1.3 = 14.5, exactly the ball's radius.
    cairo_arc(cr, C, C, R - 1.3, a0, a1 + 0.02);
    cairo_set_line_width(cr, 2.6);
    setColor(cr, kPalette[i]);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 2; ++i) {
    // One head at the upper right and one at the lower left. Each is turned a quarter beyond its
    // own angle, so both point clockwise along the rim.
    double a = -M_PI / 4 + i * M_PI;
    arrowHead(cr, C + (R - 1.3) * std::cos(a), C + (R - 1.3) * std::sin(a), a + M_PI / 2, 3.6);
    fillWithOutline(cr, Rgb{1, 1, 1}, rgb(0x333344), 0.6);
  }
}

void shieldPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx, cy - 5 * s);
  cairo_curve_to(cr, cx + 2 * s, cy - 3.6 * s, cx + 3.6 * s, cy - 3.8 * s, cx + 4.4 * s, cy - 3.8 * s);
  cairo_curve_to(cr, cx + 4.4 * s, cy + 1 * s, cx + 2.6 * s, cy + 3.6 * s, cx, cy + 5.2 * s);
  cairo_curve_to(cr, cx - 2.6 * s, cy + 3.6 * s, cx - 4.4 * s, cy + 1 * s, cx - 4.4 * s, cy - 3.8 * s);
  cairo_curve_to(cr, cx - 3.6 * s, cy - 3.8 * s, cx - 2 * s, cy - 3.6 * s, cx, cy - 5 * s);
  cairo_close_path(cr);
}

// Type 7: shielded: a glass shell with a steel rim and a shield badge.
void overlayShield(cairo_t* cr) {
  circlePath(cr, C, C, R - 0.5);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0, 0, 30, 30);
  // The glass is thinnest in the middle, at an opacity of 0.12, so the symbol underneath stays
  // readable.
  cairo_pattern_add_color_stop_rgba(glass, 0, 0.85, 0.95, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(glass, 0.5, 0.7, 0.85, 1, 0.12);
  cairo_pattern_add_color_stop_rgba(glass, 1, 0.6, 0.8, 1, 0.35);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);
  cairo_new_path(cr);
  cairo_arc(cr, C, C, R - 1.1, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2.2);
  setColor(cr, rgb(0xDCE8F4));
  // The same circle is stroked again with a thin blue line, which runs along the middle of the
  // pale rim.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 0.7);
  setColor(cr, rgb(0x3A5A80));
  cairo_stroke(cr);
  shieldPath(cr, 23.6, 7.2, 1.05);
  fillWithOutline(cr, rgb(0x3E8EF0), Rgb{1, 1, 1}, 0.8);
}

// Only the star needs the colour, because it repaints the ball below it. A type without a case
// adds nothing, and its picture looks the same as the bare kind.
void drawTypeOverlay(cairo_t* cr, int color, int type) {
  switch (type) {
    case 1:
      overlayStar(cr, color);
      break;
    case 2:
      overlayPoison(cr);
      break;
    case 3:
      overlayEnergy(cr);
      break;
    case 4:
      overlayChanging(cr);
      break;
    case 7:
      overlayShield(cr);
      break;
    default:
      break;
  }
}

// Drawn over an open box's own colour: the box's open front and its lid flipped back.
void drawOpenBoxOverlay(cairo_t* cr) {
  // No ball is painted here, so the picture stays transparent above the front, apart from the lid,
  // and whatever lies beneath shows through.
  cairo_move_to(cr, 1.5, 18);
  cairo_line_to(cr, 28.5, 18);
  cairo_line_to(cr, 27.5, 28.5);
  cairo_line_to(cr, 2.5, 28.5);
  cairo_close_path(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  fillVertical(cr, 18, 28.5, rgb(0xD9A05A), rgb(0xA8672C));
  cairo_move_to(cr, 2, 23.2);
  cairo_line_to(cr, 28, 23.2);
  cairo_set_line_width(cr, 0.8);
  setColor(cr, rgb(0x7A4418));
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, rgb(0x6A3A12));
  cairo_stroke(cr);
  // The lid, swung open behind the top-left.
  cairo_move_to(cr, 1.5, 9);
  cairo_line_to(cr, 9.5, 1);
  cairo_line_to(cr, 12.5, 3.5);
  cairo_line_to(cr, 4.5, 11.5);
  cairo_close_path(cr);
  fillWithOutline(cr, rgb(0xC98A44), rgb(0x6A3A12), 0.7);
  for (double x : {4.5, 25.5}) {
    circlePath(cr, x, 25.5, 0.9);
    setColor(cr, rgb(0x3A2410));
    cairo_fill(cr);
  }
}

void drawHappyStar(cairo_t* cr) {
  // This picture is 32 x 32 and has its own centre at (16, 16), so C and R do not apply. The glow
  // fades to nothing at radius 16, right at the edge, so no border shows.
  cairo_pattern_t* glow = cairo_pattern_create_radial(16, 16, 2, 16, 16, 16);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.8);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.2, 0);
  circlePath(cr, 16, 16, 16);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  starPath(cr, 16, 17, 13, 5.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 2.4);
  setColor(cr, rgb(0xA05000));
  // Stroked before the fill, which then covers the inner half and leaves 1.2 units of outline.
  cairo_stroke_preserve(cr);
  fillVertical(cr, 4, 29, rgb(0xFFF6B0), rgb(0xFFAA00));
  // A happy face.
  for (double x : {12.8, 19.2}) {
    circlePath(cr, x, 15.5, 1.3);
    setColor(cr, rgb(0x6A3000));
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  // With y pointing down, the arc from 45 to 135 degrees is the bottom of the circle, hence a
  // smile. It takes its brown from the eyes.
  cairo_arc(cr, 16, 18, 3.4, 0.25 * M_PI, 0.75 * M_PI);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  starPath(cr, 11, 9.5, 2.2, 0.7, 4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

std::string bubbleFrameName(int color) {
  char name[64];
  std::snprintf(name, sizeof name, "bubbles/bubble_%d.png", color);
  return name;
}

// Colour 3 with type 1 gives "bubbles/bubble_3_1.png". The buffer is large enough for any two int
// values.
std::string bubbleFrameName(int color, int type) {
  char name[64];
  std::snprintf(name, sizeof name, "bubbles/bubble_%d_%d.png", color, type);
  return name;
}

}  // namespace

// Scales the 30-unit drawing so that R becomes r and its centre falls on (cx, cy). For r = 29 and
// cx = 100 the scale is 2 and the shift 100 - 30 = 70, so x = 15 lands on 70 + 30 = 100. A radius
// of 0 must not be passed, since Cairo rejects that scale and the context stays in error. The
// restore also drops the line settings left by the ball.
void drawBubble(cairo_t* cr, int color, double cx, double cy, double r) {
  cairo_save(cr);
  double s = r / R;
  cairo_translate(cr, cx - C * s, cy - C * s);
  cairo_scale(cr, s, s);
  drawColorInPicture(cr, color);
  cairo_restore(cr);
}

// Gives each colour its bare picture followed by one for each modifier type, then adds the two
// extra pictures.
std::vector<Picture> bubblePictures() {
  std::vector<Picture> pictures;
  for (int color = 0; color < kColorCount; ++color) {
    pictures.push_back({bubbleFrameName(color), kBubbleSize, kBubbleSize,
                        [color](cairo_t* cr) { drawColorInPicture(cr, color); }});
    for (int type : kModifierTypes) {
      // Both numbers are captured by value because the callback runs after the loop has ended.
      pictures.push_back({bubbleFrameName(color, type), kBubbleSize, kBubbleSize, [color, type](cairo_t* cr) {
                            drawColorInPicture(cr, color);
                            // Must follow the ball, which would otherwise hide the modifier. Line
                            // caps and joins set by the ball still hold here, as nothing restores
                            // them in between.
                            drawTypeOverlay(cr, color, type);
                          }});
    }
  }
  pictures.push_back({"bubbles/bubble_box_open.png", kBubbleSize, kBubbleSize, drawOpenBoxOverlay});
  pictures.push_back({"bubbles/star_happy.png", 32, 32, drawHappyStar});
  return pictures;
}

// Makes one small ball for each basic colour and a silver one. The dots skip the white marks and
// draw directly in 10 x 10 units, where radius 4.4 around 5 leaves a margin of 0.6.
std::vector<Picture> guideDotPictures() {
  std::vector<Picture> pictures;
  for (int color = 0; color < kBasicColors; ++color) {
    char name[64];
    std::snprintf(name, sizeof name, "images/small_ball_%d.png", color);
    pictures.push_back({name, 10, 10, [color](cairo_t* cr) { glossyBall(cr, 5, 5, 4.4, kPalette[color]); }});
  }
  pictures.push_back({"images/small_ball_silver.png", 10, 10,
                      [](cairo_t* cr) { glossyBall(cr, 5, 5, 4.4, rgb(0xC8CDD8)); }});
  return pictures;
}

}  // namespace artgen
