// Drawing helpers shared by the picture generators: owned cairo surfaces, colours,
// rounded shapes, suit symbols, text fitting and a blur for soft shadows.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace AssetGen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct Rgb {
    double r, g, b;
};

// "#RRGGBB" to 0..1 components; malformed text gives magenta so it stands out.
Rgb hex(const char* text);
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb c, double factor);  // factor < 1 darkens, > 1 lightens towards white

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// A transparent ARGB32 picture of w x h pixels and a context on it.
Surface newSurface(int w, int h);
Context newContext(const Surface& s);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Suit numbers: 1 spades, 2 hearts, 3 clubs, 4 diamonds (odd black, even red).
// Adds the suit outline fitted into the square (x, y, size) to the current path.
void suitPath(cairo_t* cr, int suit, double x, double y, double size);
// Fills the suit as one shape, so translucent colours do not double up where parts overlap.
void fillSuit(cairo_t* cr, int suit, double x, double y, double size, Rgb c, double alpha = 1.0);

// A five-pointed star (or n points) centred at (cx, cy).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5,
              double rotation = 0.0);

// Adds `text` (DejaVu Sans Bold) to the path so that its cap height is `capHeight`, its
// baseline at `baseline` and it is centred on `cx`; squeezed horizontally to `maxWidth`.
void fittedText(cairo_t* cr, const std::string& text, double cx, double baseline, double capHeight,
                double maxWidth);
// The same for a card index: the characters are set by their ink with a tight gap, so "10" stays
// narrow enough for the index column without being squeezed as much.
void indexText(cairo_t* cr, const std::string& text, double cx, double baseline, double capHeight,
               double maxWidth);
// Frees the font and cairo's caches; call once when drawing is done.
void releaseFonts();

// Box blur of every channel, three passes (close to a gaussian of sigma ~ radius).
void blur(cairo_surface_t* s, int radius);

}  // namespace AssetGen
