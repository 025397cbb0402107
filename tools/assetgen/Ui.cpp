// User-interface pieces in Texture/UI: a white rounded panel and round button plate (tinted by
// the screens, nine-slice borders of 32 px), coloured button plates, radio marks, a card glow
// for hints, and 96 x 96 icons drawn white so the screens can tint them.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Layout.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace AssetGen {

namespace {

// Side of the square icon canvas in pixels; the coordinates in the icon functions are fixed
// numbers laid out for 96, so changing this alone would crop or offset the drawings.
constexpr int ICON = 96;
constexpr double LINE = 8;

void white(cairo_t* cr) { cairo_set_source_rgb(cr, 1, 1, 1); }

// Sets source, width, caps and joins but leaves the current path alone, so callers may run it
// before or after building the path they stroke. The white source stays set for later fills.
void strokeStyle(cairo_t* cr, double width = LINE) {
    white(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// (x, y) is the middle of the base and (dx, dy) must be a unit vector, or the head grows with it.
// The base runs 0.8 * size to each side along the perpendicular (nx, ny).
void arrowHead(cairo_t* cr, double x, double y, double dx, double dy, double size) {
    const double nx = -dy, ny = dx;
    cairo_move_to(cr, x + dx * size, y + dy * size);
    cairo_line_to(cr, x + nx * size * 0.8, y + ny * size * 0.8);
    cairo_line_to(cr, x - nx * size * 0.8, y - ny * size * 0.8);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
}

void iconNew(cairo_t* cr) {
    // Two fanned cards with a plus.
    cairo_save(cr);
    // Cairo keeps the path in device space and outside the saved state, so the tilted outline
    // survives cairo_restore and is stroked afterwards under the plain transform.
    cairo_translate(cr, 40, 52);
    cairo_rotate(cr, -0.22);
    roundedRect(cr, -18, -28, 36, 52, 6);
    cairo_restore(cr);
    strokeStyle(cr, 6);
    cairo_stroke(cr);
    roundedRect(cr, 44, 18, 38, 54, 6);
    white(cr);
    cairo_fill(cr);
    // CLEAR erases to transparent, so the plus becomes a hole that shows whatever lies behind the
    // tinted icon. It must come after the fill. The centre (63, 45) is the middle of the front
    // card: 44 + 38 / 2 and 18 + 54 / 2.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, 63, 33);
    cairo_line_to(cr, 63, 57);
    cairo_move_to(cr, 51, 45);
    cairo_line_to(cr, 75, 45);
    cairo_stroke(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconUndo(cairo_t* cr) {
    // Arrow leaving to the left, out of a U-turn.
    strokeStyle(cr);
    cairo_move_to(cr, 36, 34);
    cairo_line_to(cr, 56, 34);
    // With y pointing down, -90 to +90 degrees runs from (56, 34) round the right side to (56,
    // 74), so the arc continues the line above without a jump.
    cairo_arc(cr, 56, 54, 20, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, 32, 74);
    cairo_stroke(cr);
    // Gives a tip at (15, 34) and base corners at (30, 22) and (30, 46). The shaft starts at x =
    // 36 and its round cap reaches 32, so it stops short of the base at x = 30.
    arrowHead(cr, 30, 34, -1, 0, 15);
}

void iconHint(cairo_t* cr) {
    // Light bulb.
    cairo_arc(cr, 48, 40, 24, M_PI * 0.8, M_PI * 2.2);
    // The arc leaves 72 degrees open at the bottom; these lines taper the glass from there to a
    // neck 22 px wide.
    cairo_line_to(cr, 59, 66);
    cairo_line_to(cr, 37, 66);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
    strokeStyle(cr, 6);
    cairo_move_to(cr, 38, 75);
    cairo_line_to(cr, 58, 75);
    cairo_move_to(cr, 41, 84);
    cairo_line_to(cr, 55, 84);
    cairo_stroke(cr);
    // Cuts a highlight into the upper left of the glass. The band covers radii 12 to 16, well
    // inside the bulb's 24.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 48, 40, 14, M_PI * 1.1, M_PI * 1.5);
    cairo_stroke(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconSettings(cairo_t* cr) {
    // Gear: eight teeth around a ring.
    const double cx = 48, cy = 48;
    // Each tooth is laid out pointing up and turned by 45 degrees per step. It spans radii 22 to
    // 40, so it overlaps the disc of radius 28 by 6 px and no seam shows.
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * M_PI / 4);
        roundedRect(cr, -7, -40, 14, 18, 3);
        cairo_restore(cr);
    }
    // Without a new sub-path, cairo_arc would first draw a line from the last tooth to the start
    // of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 28, 0, 2 * M_PI);
    white(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconMagic(cairo_t* cr) {
    strokeStyle(cr, 9);
    cairo_move_to(cr, 24, 74);
    cairo_line_to(cr, 58, 40);
    cairo_stroke(cr);
    starPath(cr, 66, 30, 17, 7, 5, 0.3);
    white(cr);
    cairo_fill(cr);
    // Only the first entry names the tuple type; the others convert to it. The white source set
    // above still applies to these fills.
    for (auto [x, y, r] : {std::tuple{30.0, 26.0, 8.0}, {80.0, 66.0, 9.0}, {58.0, 80.0, 5.0}}) {
        starPath(cr, x, y, r, r * 0.25, 4);
        cairo_fill(cr);
    }
}

// The bars share a bottom edge at y = 80 (52 + 28, 34 + 46, 18 + 62). The base line covers 83.5 to
// 88.5, which leaves a gap of 3.5 px.
void iconStats(cairo_t* cr) {
    white(cr);
    roundedRect(cr, 18, 52, 16, 28, 3);
    roundedRect(cr, 40, 34, 16, 46, 3);
    roundedRect(cr, 62, 18, 16, 62, 3);
    cairo_fill(cr);
    strokeStyle(cr, 5);
    cairo_move_to(cr, 12, 86);
    cairo_line_to(cr, 84, 86);
    cairo_stroke(cr);
}

void iconTheme(cairo_t* cr) {
    // Painter's palette with holes for the paints.
    cairo_move_to(cr, 48, 12);
    cairo_curve_to(cr, 80, 12, 88, 36, 86, 50);
    cairo_curve_to(cr, 84, 62, 70, 60, 64, 64);
    cairo_curve_to(cr, 58, 68, 66, 76, 60, 82);
    cairo_curve_to(cr, 52, 88, 12, 84, 10, 50);
    cairo_curve_to(cr, 9, 28, 24, 12, 48, 12);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // The four circles are collected as separate sub-paths and erased by one fill.
    for (auto [x, y] : {std::pair{30.0, 40.0}, {46.0, 28.0}, {64.0, 32.0}, {30.0, 60.0}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, 6.5, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconClose(cairo_t* cr) {
    strokeStyle(cr, 10);
    cairo_move_to(cr, 26, 26);
    cairo_line_to(cr, 70, 70);
    cairo_move_to(cr, 70, 26);
    cairo_line_to(cr, 26, 70);
    cairo_stroke(cr);
}

void iconSound(cairo_t* cr) {
    cairo_move_to(cr, 14, 38);
    cairo_line_to(cr, 30, 38);
    cairo_line_to(cr, 50, 20);
    cairo_line_to(cr, 50, 76);
    cairo_line_to(cr, 30, 58);
    cairo_line_to(cr, 14, 58);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
    strokeStyle(cr, 6);
    // The angles are radians on either side of 0, so the waves open to the right. Each is stroked
    // on its own because stroking empties the path; otherwise a line would join the two arcs.
    cairo_arc(cr, 52, 48, 14, -0.8, 0.8);
    cairo_stroke(cr);
    cairo_arc(cr, 52, 48, 27, -0.8, 0.8);
    cairo_stroke(cr);
}

void iconMusic(cairo_t* cr) {
    white(cr);
    for (auto [x, y] : {std::pair{30.0, 72.0}, {68.0, 64.0}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -0.35);
        // Stretches the circle to a 13 by 10 ellipse; the rotation applied before it tilts the
        // long axis.
        cairo_scale(cr, 1.3, 1.0);
        cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    // Stems and beam are one polygon: up the outer edge, along the top, then back along the inner
    // edge. Both stems are 6 px wide (37 to 43 and 71 to 77) and end inside the note heads.
    cairo_move_to(cr, 37, 70);
    cairo_line_to(cr, 37, 24);
    cairo_line_to(cr, 77, 14);
    cairo_line_to(cr, 77, 62);
    cairo_line_to(cr, 71, 62);
    cairo_line_to(cr, 71, 28);
    cairo_line_to(cr, 43, 35);
    cairo_line_to(cr, 43, 70);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Both arms form one path so that the tip gets a round join.
void iconBack(cairo_t* cr) {
    strokeStyle(cr, 10);
    cairo_move_to(cr, 58, 20);
    cairo_line_to(cr, 30, 48);
    cairo_line_to(cr, 58, 76);
    cairo_stroke(cr);
}

void iconCheck(cairo_t* cr) {
    strokeStyle(cr, 11);
    cairo_move_to(cr, 20, 50);
    cairo_line_to(cr, 40, 70);
    cairo_line_to(cr, 76, 28);
    cairo_stroke(cr);
}

void iconLock(cairo_t* cr) {
    strokeStyle(cr, 8);
    // From pi to 2 pi the arc passes over the top, from (32, 40) to (64, 40). The legs end at y =
    // 46, where the body drawn next, starting at y = 44, covers their round caps.
    cairo_arc(cr, 48, 40, 16, M_PI, 2 * M_PI);
    cairo_line_to(cr, 64, 46);
    cairo_move_to(cr, 32, 46);
    cairo_line_to(cr, 32, 40);
    cairo_stroke(cr);
    roundedRect(cr, 22, 44, 52, 40, 7);
    white(cr);
    cairo_fill(cr);
    // The keyhole is a circle with a slot below it; the slot starts at y = 62, inside the circle,
    // so the two holes merge.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 48, 60, 5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 46, 62, 4, 12);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconCrown(cairo_t* cr) {
    cairo_move_to(cr, 14, 70);
    cairo_line_to(cr, 10, 30);
    cairo_line_to(cr, 32, 48);
    cairo_line_to(cr, 48, 20);
    cairo_line_to(cr, 64, 48);
    cairo_line_to(cr, 86, 30);
    cairo_line_to(cr, 82, 70);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
    roundedRect(cr, 14, 74, 68, 10, 3);
    cairo_fill(cr);
}

// Pairs a file name under Texture/UI with the function that draws it on a fresh, transparent ICON
// x ICON canvas.
struct Icon {
    const char* name;
    void (*draw)(cairo_t*);
};
// uiPieces walks this table, so a new icon needs a row here besides its drawing function.
const Icon ICONS[] = {
    {"icon_new", iconNew},     {"icon_undo", iconUndo},   {"icon_hint", iconHint},   {"icon_settings", iconSettings},
    {"icon_magic", iconMagic}, {"icon_stats", iconStats}, {"icon_theme", iconTheme}, {"icon_close", iconClose},
    {"icon_sound", iconSound}, {"icon_music", iconMusic}, {"icon_back", iconBack},   {"icon_check", iconCheck},
    {"icon_lock", iconLock},   {"icon_crown", iconCrown},
};

// The lip covers y 6 to 86 and the plate y 2 to 80, so 6 px of the darker colour stay visible
// below.
void buttonPlate(Output& out, const std::string& name, Rgb c) {
    const int w = 240, h = 88;
    auto s = newSurface(w, h);
    auto ctx = newContext(s);
    cairo_t* cr = ctx.get();
    // Darker lip under the plate gives it a little depth.
    roundedRect(cr, 2, 6, w - 4, h - 8, 26);
    setColor(cr, shade(c, 0.62));
    cairo_fill(cr);
    roundedRect(cr, 2, 2, w - 4, h - 10, 26);
    // The gradient runs over exactly the plate's height, 2 to 80, so both end colours are reached
    // at its edges.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 2, 0, h - 8);
    const Rgb top = shade(c, 1.18), bottom = shade(c, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; this releases the one from the create
    // call.
    cairo_pattern_destroy(g);
    // Faint gloss across the upper part; a radius of half the 24 px height makes its ends fully
    // round.
    roundedRect(cr, 10, 7, w - 20, 24, 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
    cairo_fill(cr);
    out.png("Texture/UI/" + name, s.get());
}

}  // namespace

// Each picture gets its own surface and context, so no operator, source or path carries over from
// one to the next. Failures are not reported here; main asks out.ok() once the generators have
// run.
void uiPieces(Output& out) {
    for (const Icon& icon : ICONS) {
        auto s = newSurface(ICON, ICON);
        auto c = newContext(s);
        icon.draw(c.get());
        out.png(std::string("Texture/UI/") + icon.name, s.get());
    }
    {
        auto s = newSurface(128, 128);
        auto c = newContext(s);
        // The 1 px margin leaves room for the smoothed edge. Margin plus radius is 29 px, so the
        // corners fit within the 32 px nine-slice border and do not stretch.
        roundedRect(c.get(), 1, 1, 126, 126, 28);
        white(c.get());
        cairo_fill(c.get());
        out.png("Texture/UI/panel", s.get());
    }
    {
        auto s = newSurface(ICON + 16, ICON + 16);
        auto c = newContext(s);
        // Centre 56 and radius 55 on the 112 px canvas, again with 1 px left free.
        cairo_arc(c.get(), (ICON + 16) / 2.0, (ICON + 16) / 2.0, (ICON + 14) / 2.0, 0, 2 * M_PI);
        white(c.get());
        cairo_fill(c.get());
        out.png("Texture/UI/button_round", s.get());
    }
    buttonPlate(out, "button_green", hex("#3aa856"));
    buttonPlate(out, "button_blue", hex("#2f7fd6"));
    buttonPlate(out, "button_orange", hex("#ee8a26"));
    buttonPlate(out, "button_grey", hex("#8a93a0"));
    // Radio marks for the option toggles.
    for (bool on : {false, true}) {
        auto s = newSurface(64, 64);
        auto c = newContext(s);
        cairo_arc(c.get(), 32, 32, 26, 0, 2 * M_PI);
        strokeStyle(c.get(), 5);
        cairo_stroke(c.get());
        if (on) {
            // The dot ends at radius 15 and the ring starts at 23.5, which leaves a clear gap. The
            // fill uses the white left by strokeStyle.
            cairo_arc(c.get(), 32, 32, 15, 0, 2 * M_PI);
            cairo_fill(c.get());
        }
        out.png(on ? "Texture/UI/toggle_on" : "Texture/UI/toggle_off", s.get());
    }
    // Soft glow the size of a card shadow, to mark a hinted card.
    {
        const int w = CARD_W + 2 * SHADOW_PAD, h = CARD_H + 2 * SHADOW_PAD;
        auto s = newSurface(w, h);
        auto c = newContext(s);
        // The outline lies 3 px outside the card on each side, hence 6 more in width and height
        // and 3 more in radius to keep the corners concentric.
        roundedRect(c.get(), SHADOW_PAD - 3, SHADOW_PAD - 3, CARD_W + 6, CARD_H + 6, CARD_RADIUS + 3);
        strokeStyle(c.get(), 8);
        cairo_stroke(c.get());
        // The blur must run between the two strokes: it softens the wide one already drawn, while
        // the thin one added afterwards stays crisp.
        blur(s.get(), 3);
        roundedRect(c.get(), SHADOW_PAD - 2, SHADOW_PAD - 2, CARD_W + 4, CARD_H + 4, CARD_RADIUS + 2);
        strokeStyle(c.get(), 3);
        cairo_stroke(c.get());
        out.png("Texture/UI/card_glow", s.get());
    }
}

}  // namespace AssetGen
