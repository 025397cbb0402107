// Table pieces: empty-pile outlines, particle sprites (white, tinted by the effect) and the
// magic wand. The wand points up-left, as it stands right of its card; the game mirrors it.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Layout.h"

#include <cmath>
#include <string>
#include <tuple>

namespace AssetGen {

namespace {

// The path is inset by 2.5 and the line is 3 wide, so the stroke covers 1 to 4 pixels from the
// edge and is not cut off by the surface. The fill preserves the path because the stroke uses it
// again.
void outline(cairo_t* cr) {
    roundedRect(cr, 2.5, 2.5, CARD_W - 5, CARD_H - 5, CARD_RADIUS - 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.42);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void recycleMark(cairo_t* cr) {
    const double cx = CARD_W / 2.0, cy = CARD_H / 2.0, r = 36;
    // Angles grow clockwise because y points down, and -pi/2 is the top. The arc starts 0.5
    // radians after the top and stops 0.6 before it, leaving a gap of 1.1 radians, about 40 pixels
    // at radius 36, for the arrowhead.
    const double a0 = -M_PI / 2 + 0.5, a1 = a0 + 2 * M_PI - 1.1;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_stroke(cr);
    // Arrowhead at the end of the arc, pointing along it.
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    const double tx = -std::sin(a1), ty = std::cos(a1);  // tangent (clockwise)
    const double nx = std::cos(a1), ny = std::sin(a1);   // outward normal
    // The tip lies 16 pixels ahead of the arc's end. The base is 28 pixels wide and set back by 4,
    // so it overlaps the line and leaves no seam.
    cairo_move_to(cr, ex + tx * 16, ey + ty * 16);
    cairo_line_to(cr, ex + nx * 14 - tx * 4, ey + ny * 14 - ty * 4);
    cairo_line_to(cr, ex - nx * 14 - tx * 4, ey - ny * 14 - ty * 4);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Draws a white shape over its own blurred copy. The shape callback must only add to the current
// path, since the filling is done here; suit is passed through for shapes that need it. The caller
// owns the returned surface.
Surface glowSprite(int size, void (*shape)(cairo_t*, double, int), int suit, double glowAlpha) {
    auto glow = newSurface(size, size);
    {
        auto c = newContext(glow);
        cairo_set_source_rgba(c.get(), 1, 1, 1, 1);
        shape(c.get(), size, suit);
        cairo_fill(c.get());
    }
    // The block above has released its context before the blur changes the pixels. The integer
    // division gives a radius of 5 for size 64 and 4 for size 48.
    blur(glow.get(), size / 12);
    auto s = newSurface(size, size);
    auto c = newContext(s);
    cairo_set_source_surface(c.get(), glow.get(), 0, 0);
    cairo_paint_with_alpha(c.get(), glowAlpha);
    cairo_set_source_rgba(c.get(), 1, 1, 1, 1);
    cairo_save(c.get());
    // Shrinks the sharp shape to 80 percent about the centre, so the full-size glow shows around
    // it. At size 48 the edges 0 and 48 map to 4.8 and 43.2.
    cairo_translate(c.get(), size / 2.0, size / 2.0);
    cairo_scale(c.get(), 0.8, 0.8);
    cairo_translate(c.get(), -size / 2.0, -size / 2.0);
    shape(c.get(), size, suit);
    // Cairo's path is not part of the saved state, so the shrunken outline survives the restore.
    // The white source was set before the save and is still in force for the fill.
    cairo_restore(c.get());
    cairo_fill(c.get());
    return s;
}

void sparkShape(cairo_t* cr, double size, int) {
    const double c = size / 2;
    starPath(cr, c, c, size * 0.46, size * 0.09, 4);
}

void starShape(cairo_t* cr, double size, int) { starPath(cr, size / 2, size / 2 + size * 0.03, size * 0.42, size * 0.18); }

// Leaves a margin of 0.18 of the size around the suit, about 8.6 pixels at size 48, into which the
// glow can spread.
void suitShape(cairo_t* cr, double size, int suit) { suitPath(cr, suit, size * 0.18, size * 0.18, size * 0.64); }

void wand(Output& out) {
    const int W = 200, H = 200;
    auto s = newSurface(W, H);
    auto c = newContext(s);
    cairo_t* cr = c.get();
    const double tipX = 58, tipY = 58, endX = 178, endY = 178;
    // Soft glow around the tip.
    cairo_pattern_t* g = cairo_pattern_create_radial(tipX, tipY, 4, tipX, tipY, 56);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.95, 0.7, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.9, 0.5, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, tipX, tipY, 56, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so the one from the create call is given
    // up here.
    cairo_pattern_destroy(g);
    // The rod: dark with a white tip section and gold bands.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 15);
    setColor(cr, hex("#1c1426"));
    cairo_move_to(cr, tipX + 14, tipY + 14);
    cairo_line_to(cr, endX, endY);
    cairo_stroke(cr);
    // An 11-pixel line over the 15-pixel one leaves a dark rim of 2 pixels on both sides.
    cairo_set_line_width(cr, 11);
    setColor(cr, hex("#3b2d52"));
    cairo_move_to(cr, tipX + 14, tipY + 14);
    cairo_line_to(cr, endX, endY);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 11);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, tipX + 14, tipY + 14);
    cairo_line_to(cr, tipX + 40, tipY + 40);
    cairo_stroke(cr);
    // The bands are short strokes along the rod, about 8.5 pixels long and 17 wide, so they stand
    // out 1 pixel on both sides. Round caps would add half the line width at both ends and turn
    // them into blobs.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, hex("#e7b645"));
    // Fractions of the way from the rod's start to its end: 0.34 puts a band at 72 + 106 * 0.34,
    // about 108, just past the white section.
    for (double t : {0.34, 0.80, 0.88}) {
        double x = tipX + 14 + (endX - tipX - 14) * t, y = tipY + 14 + (endY - tipY - 14) * t;
        cairo_move_to(cr, x - 3, y - 3);
        cairo_line_to(cr, x + 3, y + 3);
        cairo_set_line_width(cr, 17);
        cairo_stroke(cr);
    }
    // Star at the tip and a few sparkles.
    starPath(cr, tipX, tipY, 30, 13, 5, -0.2);
    setColor(cr, hex("#ffd75a"));
    cairo_fill_preserve(cr);
    setColor(cr, hex("#c98f12"));
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    starPath(cr, tipX - 3, tipY - 3, 11, 5, 5, -0.2);
    setColor(cr, hex("#fff6cf"), 0.9);
    cairo_fill(cr);
    // Sparkles as x, y and outer radius. The first entry names the tuple type, from which the type
    // of the whole list is deduced.
    for (auto [x, y, r] : {std::tuple{20.0, 104.0, 8.0}, {104.0, 18.0, 9.0}, {108.0, 84.0, 5.0}, {22.0, 30.0, 5.0}}) {
        starPath(cr, x, y, r, r * 0.22, 4);
        cairo_set_source_rgba(cr, 1, 0.97, 0.8, 0.95);
        cairo_fill(cr);
    }
    out.png("Texture/UI/magic_wand", s.get());
}

}  // namespace

// Writes the outlines, particles and wand under the names the contact sheets load them by, so a
// renamed picture must be changed there too. The outlines are as large as a card, so they can be
// placed at the same position and scale.
void tableParts(Output& out) {
    {
        auto s = newSurface(CARD_W, CARD_H);
        auto c = newContext(s);
        outline(c.get());
        out.png("Texture/Stack/stack_tableau", s.get());
    }
    {
        auto s = newSurface(CARD_W, CARD_H);
        auto c = newContext(s);
        outline(c.get());
        // The letter is added as a path, which is why its colour is set afterwards and a fill
        // follows.
        fittedText(c.get(), "A", CARD_W / 2.0, CARD_H / 2.0 + 34, 68, CARD_W);
        cairo_set_source_rgba(c.get(), 1, 1, 1, 0.32);
        cairo_fill(c.get());
        out.png("Texture/Stack/stack_foundation", s.get());
    }
    {
        auto s = newSurface(CARD_W, CARD_H);
        auto c = newContext(s);
        outline(c.get());
        recycleMark(c.get());
        out.png("Texture/Stack/stack_main", s.get());
    }

    // The temporary surface lives until the end of the statement, so its pointer is good for the
    // duration of the png call and no longer.
    out.png("Texture/Particle/particle_spark", glowSprite(64, sparkShape, 0, 0.9).get());
    out.png("Texture/Particle/particle_star", glowSprite(48, starShape, 0, 0.7).get());
    for (int suit = 1; suit <= SUITS; ++suit)
        out.png("Texture/Particle/particle_suit_" + std::to_string(suit), glowSprite(48, suitShape, suit, 0.7).get());
    wand(out);
}

}  // namespace AssetGen
