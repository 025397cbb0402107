// Card backs card_back_1..N: a white rim around a coloured field with a geometric pattern,
// one colour and pattern each so themes can tell them apart at a glance.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Layout.h"

#include <cmath>
#include <string>

namespace AssetGen {

namespace {

// Width of the white rim left around the coloured field.
constexpr double INSET = 8;
constexpr double FIELD_W = CARD_W - 2 * INSET, FIELD_H = CARD_H - 2 * INSET;

// Draws slanted lines both ways from shared points on the top edge, as one stroke so that
// crossings do not get brighter. Like the other patterns it runs past the field and relies on the
// clip set in cardBacks.
void lattice(cairo_t* cr, Rgb c) {
    const double step = 20;
    cairo_set_line_width(cr, 1.6);
    setColor(cr, shade(c, 1.35), 0.55);
    for (double d = -CARD_H; d < CARD_W + CARD_H; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + CARD_H * 0.75, CARD_H);
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d - CARD_H * 0.75, CARD_H);
    }
    cairo_stroke(cr);
}

void crossHatch(cairo_t* cr, Rgb c) {
    cairo_set_line_width(cr, 1.0);
    setColor(cr, shade(c, 1.3), 0.4);
    // The lines move sideways by exactly the card height, so they lie at 45 degrees, and the loop
    // has to begin that far left to reach the bottom left corner.
    for (double d = -CARD_H; d < CARD_W + CARD_H; d += 7) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + CARD_H, CARD_H);
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d - CARD_H, CARD_H);
    }
    cairo_stroke(cr);
}

void dots(cairo_t* cr, Rgb c) {
    setColor(cr, shade(c, 1.4), 0.55);
    const double step = 16;
    for (int row = 0; row * step < CARD_H + step; ++row)
        for (int col = -1; col * step < CARD_W + step; ++col) {
            double x = col * step + (row % 2) * step / 2, y = row * step;
            // Without a new sub-path, cairo_arc would join each dot to the end of the previous one
            // with a straight edge.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
        }
    cairo_fill(cr);
}

void stars(cairo_t* cr, Rgb c) {
    setColor(cr, shade(c, 1.45), 0.5);
    const double step = 22;
    for (int row = 0; row * step < CARD_H + step; ++row)
        for (int col = -1; col * step < CARD_W + step; ++col)
            starPath(cr, col * step + (row % 2) * step / 2, row * step, 5.5, 2.4);
    cairo_fill(cr);
}

void scales(cairo_t* cr, Rgb c) {
    // Overlapping fans, each a set of concentric arcs, in gold.
    const Rgb gold = hex("#d9b25a");
    const double r = 14;
    for (int row = -1; row * r < CARD_H + 2 * r; ++row)
        for (int col = -1; col * 2 * r < CARD_W + 2 * r; ++col) {
            // Row -1 counts as odd too, because -1 % 2 is -1 and therefore true. Rows are r apart
            // and fans 2 * r apart, so shifting odd rows by r puts each fan below the joint of two
            // fans above.
            double cx = col * 2 * r + (row % 2 ? r : 0), cy = row * r;
            cairo_new_path(cr);
            // With y pointing down, the angles 0 to pi trace the lower half of the circle, so the
            // fan hangs from its centre line.
            cairo_arc(cr, cx, cy, r, 0, M_PI);
            cairo_close_path(cr);
            setColor(cr, c);
            // The opaque base colour goes down before the gold, covering the part of the upper
            // row's outline that reaches into this fan. Keeping the path lets the same shape be
            // outlined next.
            cairo_fill_preserve(cr);
            setColor(cr, gold, 0.85);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            for (double k : {0.68, 0.36}) {
                cairo_arc(cr, cx, cy, r * k, 0, M_PI);
                setColor(cr, gold, 0.55);
                cairo_set_line_width(cr, 1.0);
                cairo_stroke(cr);
            }
        }
}

void waves(cairo_t* cr, Rgb c) {
    cairo_set_line_width(cr, 2.2);
    setColor(cr, shade(c, 1.4), 0.5);
    for (double y = 4; y < CARD_H + 10; y += 11) {
        for (double x = 0; x <= CARD_W; x += 2) {
            // Each line lies 11 below the last and so is shifted by 11 * 0.15 = 1.65 radians,
            // which keeps the crests from stacking in columns.
            double yy = y + 3.2 * std::sin(x / 10.0 + y * 0.15);
            if (x == 0)
                cairo_move_to(cr, x, yy);
            else
                cairo_line_to(cr, x, yy);
        }
    }
    cairo_stroke(cr);
}

void frames(cairo_t* cr, Rgb c) {
    cairo_set_line_width(cr, 2.0);
    for (int i = 0; i < 12; ++i) {
        double d = 6 + i * 7;
        // Frame i lies 6 + 7 * i inside the field: 6, 13, 20 and so on. The loop ends once a frame
        // would be narrower than 6, so no width turns negative.
        if (2 * d > FIELD_W - 6) break;
        roundedRect(cr, INSET + d, INSET + d, FIELD_W - 2 * d, FIELD_H - 2 * d, 6);
        setColor(cr, shade(c, i % 2 ? 1.25 : 1.45), 0.55);
        cairo_stroke(cr);
    }
}

void suitTiles(cairo_t* cr, Rgb c) {
    const double step = 26;
    int k = 0;
    for (int row = 0; row * step < CARD_H + step; ++row)
        for (int col = 0; col * step < CARD_W + step; ++col, ++k) {
            // Row 0 runs 1, 2, 3, 4 and row 1 runs 3, 4, 1, 2. The tiles are 14 wide on a grid of
            // 26, so separate translucent fills do not overlap.
            int suit = 1 + (row * 2 + col) % 4;
            fillSuit(cr, suit, col * step - 7 + (row % 2) * step / 2, row * step - 7, 14, shade(c, 1.5), 0.35);
        }
}

// Draws an ellipse 60 wide and 75 high in the middle, then a star for kind 1 or a rosette for
// another kind. The first arc continues whatever path exists, so the caller must arrive with an
// empty one.
void medallion(cairo_t* cr, Rgb c, int kind) {
    const double cx = CARD_W / 2.0, cy = CARD_H / 2.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 1.25);
    cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
    // Restoring drops the scale but keeps the path, so the outline gets an even width instead of
    // one stretched vertically.
    cairo_restore(cr);
    setColor(cr, shade(c, 0.8));
    cairo_fill_preserve(cr);
    setColor(cr, {1, 1, 1}, 0.85);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (kind == 1) {
        starPath(cr, cx, cy, 20, 8.5);
        setColor(cr, {1, 1, 1}, 0.9);
        cairo_fill(cr);
    } else {
        // Rosette of eight petals.
        for (int i = 0; i < 8; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, i * M_PI / 4);
            // The shift comes after the rotation, so it points outwards along each petal's own
            // axis. A petal reaches from 1 to 23 units from the centre: 12 minus and plus the
            // radius of 11.
            cairo_translate(cr, 0, -12);
            cairo_scale(cr, 0.45, 1.0);
            cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
            cairo_restore(cr);
        }
        setColor(cr, {1, 1, 1}, 0.85);
        cairo_fill(cr);
        // The disc has the medallion's own ground colour, so it looks like a hole in the rosette.
        cairo_arc(cr, cx, cy, 5, 0, 2 * M_PI);
        setColor(cr, shade(c, 0.8));
        cairo_fill(cr);
    }
}

struct BackDesign {
    const char* color;
    void (*pattern)(cairo_t*, Rgb);
    int medallionKind;  // 0 none, 1 star, 2 rosette
};

// The position sets the number in card_back_N.
const BackDesign DESIGNS[BACKS] = {
    {"#2456a6", lattice, 0},   {"#b3202f", crossHatch, 2}, {"#1f7a4d", dots, 0},   {"#5b3a9b", stars, 1},
    {"#1b2a4a", scales, 0},    {"#138a8a", waves, 0},      {"#c8661c", frames, 2}, {"#30353d", suitTiles, 0},
};

}  // namespace

void cardBacks(Output& out) {
    for (int i = 0; i < BACKS; ++i) {
        const BackDesign& d = DESIGNS[i];
        const Rgb c = hex(d.color);
        auto s = newSurface(CARD_W, CARD_H);
        auto ctx = newContext(s);
        cairo_t* cr = ctx.get();
        roundedRect(cr, 0.5, 0.5, CARD_W - 1, CARD_H - 1, CARD_RADIUS);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        setColor(cr, hex("#9aa1ad"), 0.85);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);

        // The clip limits gradient, pattern and medallion to the rounded field and keeps the rim
        // white. A clip can only shrink, so the saved state is what lifts it again.
        cairo_save(cr);
        roundedRect(cr, INSET, INSET, FIELD_W, FIELD_H, 8);
        cairo_clip(cr);
        cairo_pattern_t* g = cairo_pattern_create_radial(CARD_W / 2.0, CARD_H / 2.0, 10, CARD_W / 2.0,
                                                         CARD_H / 2.0, CARD_H * 0.6);
        const Rgb hi = shade(c, 1.15), lo = shade(c, 0.8);
        cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        // The patterns finish with a fill or stroke, which empties the path as medallion needs.
        // The medallion comes second so that it covers the pattern.
        d.pattern(cr, c);
        if (d.medallionKind) medallion(cr, c, d.medallionKind);
        cairo_restore(cr);

        roundedRect(cr, INSET + 4, INSET + 4, FIELD_W - 8, FIELD_H - 8, 5);
        setColor(cr, {1, 1, 1}, 0.55);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        out.png("Texture/Card/card_back_" + std::to_string(i + 1), s.get());
    }
}

}  // namespace AssetGen
