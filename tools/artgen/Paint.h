// Drawing helpers shared by every picture of the generator: colours, paths (stars, hearts, rounded
// boxes), the glossy ball all bubbles are made of, and outlined text. Everything draws with Cairo in
// picture pixels, origin at the top-left corner, y down.
#pragma once
#include <cairo.h>

#include <functional>
#include <string>

namespace artgen {

struct Rgb {
  double r = 1, g = 1, b = 1;
  // The colour moved towards black (factor < 1) or towards white (factor > 1).
  Rgb shade(double factor) const;
  Rgb mix(Rgb other, double t) const;
};
Rgb rgb(unsigned hex);

void setColor(cairo_t* cr, Rgb c, double alpha = 1);

// One picture: its asset or frame name, its exact size in pixels and how to draw it. The drawing
// starts with the origin at the picture's top-left corner and may not paint outside (w, h).
struct Picture {
  std::string name;
  int width = 0, height = 0;
  std::function<void(cairo_t*)> draw;
};

// Paths; they only describe the shape (fill or stroke them afterwards).
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
              double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void circlePath(cairo_t* cr, double cx, double cy, double r);

// A shiny ball: a radial body from a light upper left to a dark rim, a thin outline and a soft
// highlight. All bubbles, guide dots and round icons use it.
void glossyBall(cairo_t* cr, double cx, double cy, double r, Rgb base);
// The highlight alone, for drawing the shine back over symbols.
void ballShine(cairo_t* cr, double cx, double cy, double r, double alpha = 0.75);

// Fills the current path with `fill` and strokes it with `outline` (width in pixels), keeping the
// path's inside crisp: the stroke lies under the fill.
void fillWithOutline(cairo_t* cr, Rgb fill, Rgb outline, double width, double alpha = 1);

// A vertical two-colour gradient for the current path.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1);

// Text set with the toy font API (fontconfig picks the installed face: DejaVu Sans, WenQuanYi).
struct TextStyle {
  const char* face = "DejaVu Sans";
  bool bold = true;
  double size = 12;
  Rgb top{1, 1, 1}, bottom{1, 1, 1};  // gradient of the fill
  Rgb outline{0, 0, 0};
  double outlineWidth = 0;  // 0 = no outline
  double shadow = 0;        // offset of a soft dark drop shadow, 0 = none
};
// Draws `text` centred on (cx, cy) by its ink box; answers the ink width.
double drawCentredText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);
// The ink width and height of the text in that style (before outline).
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double* width, double* height);

}  // namespace artgen
