// Picture faces for jacks, queens and kings: a framed bust, in the suit's colours for style 2 and
// printed in the suit's ink and gold for style 1. The card shows them untinted. Each comes in the
// standard and the four-colour inks, and each of those again for the large faces: a lower box
// under the bigger index, drawn plainer (no halo, no corner marks, which the index already shows).
#include "table/CardFaces.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace AssetGen {

namespace {

// Every colour a court figure is drawn with. Style 2 paints the figures in full colour on a cream
// ground; style 1 prints them in the suit's ink and gold on white, flat, like its number cards.
struct Palette {
    // The first colour paints the outer frame line, the middle of the robe, the beret and the
    // centre jewels of crown and tiara; dark shades the robe's edges, outlines and the badge's
    // suit; light serves the halo, the feather and the other jewels. The style 1 branch of
    // paletteFor fills this struct by position, so inserting or moving a field shifts every colour
    // after it.
    Rgb primary, dark, light;
    Rgb gold, goldDark, skin, skinLine, ink, lips, beard, beardLine, hair, hairLine, jackHair, jackHairLine;
    // Top and bottom of the vertical gradient that frame lays under the figure.
    Rgb ground0, ground1;
    double blush;   // cheek colour's strength
    bool printed;   // style 1: no halo, a plain ground
};

// Dividing by 255.0 rather than 255 keeps the fraction if the channels are integers; 255 becomes
// 1.0, the full strength cairo expects.
Rgb rgbOf(Quen::CardFaces::Ink ink) { return {ink.r / 255.0, ink.g / 255.0, ink.b / 255.0}; }

// Style 1 returns early with a palette derived from one ink. Any other style gets the full
// colours, where four picks the robe table and the suit its row; a suit outside 1 to 3 takes the
// diamonds' row.
Palette paletteFor(int style, int suit, bool four) {
    if (style == 1) {
        // The tints the card gives its rank and suit marks.
        const Rgb ink = rgbOf(Quen::CardFaces::InkFor(suit, four));
        const Rgb white = hex("#fffdf8");
        const Rgb gold = hex("#e2a72e");
        // Skin and beard come out white with ink outlines, the queen's hair solid ink and the
        // jack's gold. A blush of 0.0 makes the cheeks fully transparent, so faceFeatures needs no
        // special case for this style.
        return {ink,   shade(ink, 0.7), mix(ink, white, 0.55), gold, ink, white, ink, ink, ink,
                white, ink,             ink, ink,              gold, ink,      white, hex("#f7f4ee"), 0.0, true};
    }
    Palette p{};
    if (four) {
        // Robes in the suit's own ink, so the picture agrees with its index: spades charcoal,
        // hearts red, clubs teal-green, diamonds blue.
        switch (suit) {
            case 1: p.primary = hex("#3b3f4a"), p.dark = hex("#1c1e25"), p.light = hex("#9aa0ae"); break;
            case 2: p.primary = hex("#cf2a1c"), p.dark = hex("#7d160c"), p.light = hex("#f39a88"); break;
            case 3: p.primary = hex("#1d7364"), p.dark = hex("#0c3b33"), p.light = hex("#7cc9b8"); break;
            default: p.primary = hex("#3363cc"), p.dark = hex("#1a3470"), p.light = hex("#93b1ee"); break;
        }
    } else {
        switch (suit) {
            case 1: p.primary = hex("#2b4a86"), p.dark = hex("#15244a"), p.light = hex("#7f9fd8"); break;  // spades: deep blue
            case 2: p.primary = hex("#cc2a3c"), p.dark = hex("#7d1222"), p.light = hex("#f08a94"); break;  // hearts: crimson
            case 3: p.primary = hex("#23704f"), p.dark = hex("#0f3b29"), p.light = hex("#7cc7a2"); break;  // clubs: forest green
            default: p.primary = hex("#c8482c"), p.dark = hex("#7a2312"), p.light = hex("#f4a48a"); break; // diamonds: vermilion
        }
    }
    // From here down the colours are shared by the four suits; the switches above set just the
    // three robe colours.
    p.gold = hex("#e7b645");
    p.goldDark = hex("#a7761c");
    p.skin = hex("#f2c9a2");
    p.skinLine = hex("#b97a52");
    p.ink = hex("#2a1c14");
    p.lips = hex("#b23a48");
    p.beard = hex("#ece7dc");
    p.beardLine = hex("#b3ab9b");
    p.hair = hex("#7a3f22");
    p.hairLine = hex("#4a2412");
    p.jackHair = hex("#c98a3d");
    p.jackHairLine = hex("#8a5a1e");
    p.ground0 = {0.995, 0.975, 0.925};
    p.ground1 = {0.955, 0.905, 0.80};
    p.blush = 0.35;
    p.printed = false;
    return p;
}

// Paints the current path and then outlines it. The fill must preserve the path for the stroke,
// and the stroke then clears it, so the next shape starts with no stray line joining it to this
// one. Half the line's width falls inside the shape and covers the fill there.
void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Draws the ground and its two border lines in box pixels, before any scaling. The outer line is 3
// wide on a path inset by 2, so it covers 0.5 to 3.5 from the edge and is not cut off by the
// picture's border.
void frame(cairo_t* cr, const Palette& p, int w, int h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 10);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, p.ground0.r, p.ground0.g, p.ground0.b);
    cairo_pattern_add_color_stop_rgb(g, 1, p.ground1.r, p.ground1.g, p.ground1.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, p.primary);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Same rectangle and radius as the clip in courtSet: the figure can overlap the inner half of
    // this gold line but never reaches the outer border.
    roundedRect(cr, 7, 7, w - 14, h - 14, 6);
    setColor(cr, p.gold, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Expects the head's centre in box pixels, because courtSet calls it before scaling the plan. The
// glow therefore keeps its 78 pixel radius whatever the figure's scale is.
void halo(cairo_t* cr, const Palette& p, double cx, double cy) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 78);
    cairo_pattern_add_color_stop_rgba(g, 0, p.light.r, p.light.g, p.light.b, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, p.light.r, p.light.g, p.light.b, 0.0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, 78, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Faint rays behind the figure.
    cairo_save(cr);
    // Sixteen wedges, one every 22.5 degrees and 0.14 radians (about 8 degrees) wide. Starting at
    // the centre makes cairo_arc add the straight side out to the rim, and closing the path adds
    // the side back.
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, 90, a - 0.07, a + 0.07);
        cairo_close_path(cr);
    }
    setColor(cr, p.primary, 0.06);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Draws the robe, then the dress of the rank over it, then the badge over both. Here h is a plan
// height, not the box's: courtSet passes 160, so the hem at h + 2 lies at 162, the plan line that
// lands on the bottom of the box, and the clip hides its outline.
void tunic(cairo_t* cr, const Palette& p, int rank, int suit, double cx, double h) {
    // Shoulders and body.
    cairo_move_to(cr, cx - 70, h + 2);
    cairo_curve_to(cr, cx - 68, h - 30, cx - 60, h - 52, cx - 26, h - 58);
    cairo_line_to(cr, cx + 26, h - 58);
    cairo_curve_to(cr, cx + 60, h - 52, cx + 68, h - 30, cx + 70, h + 2);
    cairo_close_path(cr);
    // The gradient runs across the body. Its brightest stop at 0.45 falls at cx - 7, a little left
    // of the middle, which makes the chest look rounded.
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - 70, 0, cx + 70, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, p.dark.r, p.dark.g, p.dark.b);
    cairo_pattern_add_color_stop_rgb(g, 0.45, p.primary.r, p.primary.g, p.primary.b);
    cairo_pattern_add_color_stop_rgb(g, 1, p.dark.r, p.dark.g, p.dark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, p.dark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Shoulder line, 102 on the plan; the collars, the sash and the badge are measured down from
    // it.
    const double top = h - 58;
    if (rank == 13) {
        // Ermine collar across the shoulders.
        cairo_move_to(cr, cx - 58, top + 16);
        cairo_curve_to(cr, cx - 40, top - 2, cx + 40, top - 2, cx + 58, top + 16);
        cairo_curve_to(cr, cx + 40, top + 30, cx - 40, top + 30, cx - 58, top + 16);
        cairo_close_path(cr);
        fillStroke(cr, hex("#fbfaf5"), hex("#c9c3b5"), 1.2);
        setColor(cr, p.ink);
        // Nine small tails, 11 apart, from cx - 44 to cx + 44. The outer ones sit up to 2.4 lower,
        // and one fill after the loop paints them together.
        for (int i = -4; i <= 4; ++i) {
            double x = cx + i * 11, y = top + 14 + std::abs(i) * 0.6;
            cairo_move_to(cr, x, y - 3);
            cairo_line_to(cr, x + 2, y + 2);
            cairo_line_to(cr, x - 2, y + 2);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    } else if (rank == 12) {
        // Square neckline with a pearl necklace.
        cairo_move_to(cr, cx - 24, top);
        cairo_curve_to(cr, cx - 22, top + 20, cx + 22, top + 20, cx + 24, top);
        cairo_close_path(cr);
        setColor(cr, p.skin);
        cairo_fill(cr);
        // Eleven pearls on a parabola: t runs from -1 to 1, so the middle pearl sits at top + 13
        // and the end ones at top + 7, 21 to either side. The stroke changes the source colour,
        // hence both colours are set again for every pearl.
        for (int i = -5; i <= 5; ++i) {
            double t = i / 5.0;
            cairo_arc(cr, cx + t * 21, top + 11 - 6 * t * t + 2, 2.3, 0, 2 * M_PI);
            setColor(cr, hex("#fffaf0"));
            cairo_fill_preserve(cr);
            setColor(cr, hex("#b9ae98"));
            cairo_set_line_width(cr, 0.6);
            cairo_stroke(cr);
        }
    } else {
        // Jack: a gold V collar and a row of buttons.
        cairo_move_to(cr, cx - 22, top);
        cairo_line_to(cr, cx, top + 26);
        cairo_line_to(cr, cx + 22, top);
        cairo_close_path(cr);
        fillStroke(cr, p.gold, p.goldDark, 1);
        cairo_move_to(cr, cx - 14, top);
        cairo_line_to(cr, cx, top + 17);
        cairo_line_to(cr, cx + 14, top);
        cairo_close_path(cr);
        setColor(cr, hex("#fbf3df"));
        cairo_fill(cr);
        // Sash across the chest.
        cairo_move_to(cr, cx - 52, top + 10);
        // The sash is painted after the collar and before the badge, so it crosses the first and
        // passes beneath the second.
        cairo_line_to(cr, cx - 40, top + 2);
        cairo_line_to(cr, cx + 56, top + 54);
        cairo_line_to(cr, cx + 40, top + 60);
        cairo_close_path(cr);
        setColor(cr, p.gold, 0.95);
        cairo_fill(cr);
    }
    // Suit badge on the chest.
    const double bs = 20;
    // The king's badge sits 5 lower because his beard, drawn later, hangs down to top + 14. The
    // disc's radius is 15.6 around by + 10, so its upper edge is at top + 18.4 for him and top +
    // 13.4 for the others.
    const double by = rank == 13 ? top + 24 : top + 19;
    cairo_arc(cr, cx, by + bs / 2, bs * 0.78, 0, 2 * M_PI);
    fillStroke(cr, p.gold, p.goldDark, 1.2);
    // The suit's 20 x 20 box has a half diagonal of 14.1, so even its corners stay within the disc
    // of radius 15.6.
    fillSuit(cr, suit, cx - bs / 2, by, bs, p.dark);
}

// Spans 14 to 36 below the head's centre. The head later covers its upper end and the tunic its
// lower end, so it has to be drawn before both. The darker skin reads as shadow under the chin.
void neck(cairo_t* cr, const Palette& p, double cx, double cy) {
    cairo_rectangle(cr, cx - 9, cy + 14, 18, 22);
    setColor(cr, shade(p.skin, 0.9));
    cairo_fill(cr);
}

// The circle is stretched to an oval about 23.5 high from its centre. Restoring the matrix before
// painting keeps the finished path but lets the outline have the same width all round.
void head(cairo_t* cr, const Palette& p, double cx, double cy) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 1.12);
    cairo_arc(cr, 0, 0, 21, 0, 2 * M_PI);
    cairo_restore(cr);
    fillStroke(cr, p.skin, p.skinLine, 1.2);
}

// Draws eyes, brows, cheeks and nose over a finished head, mirrored by side. With smile false no
// mouth is drawn at all: the king passes that, since his moustache and beard fill the place.
void faceFeatures(cairo_t* cr, const Palette& p, double cx, double cy, bool lashes, bool smile) {
    setColor(cr, p.ink);
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * 8, cy - 1);
        cairo_scale(cr, 1.0, 1.3);
        cairo_arc(cr, 0, 0, 2.3, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, cx + side * 4, cy - 8);
        cairo_curve_to(cr, cx + side * 7, cy - 10.5, cx + side * 11, cy - 10.5, cx + side * 13, cy - 8);
        cairo_stroke(cr);
        if (lashes) {
            cairo_set_line_width(cr, 1.0);
            cairo_move_to(cr, cx + side * 10.5, cy - 3);
            cairo_line_to(cr, cx + side * 13, cy - 5);
            cairo_stroke(cr);
        }
        // Cheek.
        cairo_arc(cr, cx + side * 12, cy + 7, 4, 0, 2 * M_PI);
        setColor(cr, hex("#ec8f86"), p.blush);
        cairo_fill(cr);
        // The cheek changed the source colour, so the ink is put back for the second eye and brow.
        setColor(cr, p.ink);
    }
    // Nose.
    cairo_set_line_width(cr, 1.2);
    setColor(cr, p.skinLine);
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx - 1, cy + 4, cx - 3, cy + 6, cx, cy + 7);
    cairo_stroke(cr);
    // Mouth.
    if (smile) {
        cairo_move_to(cr, cx - 6, cy + 12);
        cairo_curve_to(cr, cx - 3, cy + 15.5, cx + 3, cy + 15.5, cx + 6, cy + 12);
        setColor(cr, p.lips);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
}

// Works from back to front: side hair, head and features, beard, moustache, crown, band, jewels.
// It must follow the tunic, because the beard reaches 42 below the head's centre, to 116 on the
// plan, and the shoulders begin at 102.
void king(cairo_t* cr, const Palette& p, double cx, double cy) {
    const Rgb beard = p.beard, beardLine = p.beardLine;
    // Hair at the sides.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // The tufts reach from about 12 to 26 out from the middle while the head is 21 wide on
        // either side, so the head painted next leaves just their outer edge showing.
        cairo_translate(cr, cx + side * 19, cy - 2);
        cairo_scale(cr, 0.6, 1.0);
        cairo_arc(cr, 0, 0, 12, 0, 2 * M_PI);
        cairo_restore(cr);
        fillStroke(cr, beard, beardLine, 1);
    }
    head(cr, p, cx, cy);
    faceFeatures(cr, p, cx, cy, false, false);
    // Beard framing the jaw, with a moustache.
    cairo_move_to(cr, cx - 21, cy + 2);
    cairo_curve_to(cr, cx - 20, cy + 26, cx - 8, cy + 38, cx, cy + 42);
    cairo_curve_to(cr, cx + 8, cy + 38, cx + 20, cy + 26, cx + 21, cy + 2);
    cairo_curve_to(cr, cx + 16, cy + 14, cx + 8, cy + 18, cx, cy + 18);
    cairo_curve_to(cr, cx - 8, cy + 18, cx - 16, cy + 14, cx - 21, cy + 2);
    cairo_close_path(cr);
    fillStroke(cr, beard, beardLine, 1);
    cairo_move_to(cr, cx, cy + 9);
    cairo_curve_to(cr, cx - 6, cy + 7, cx - 12, cy + 9, cx - 15, cy + 15);
    cairo_curve_to(cr, cx - 9, cy + 13, cx - 4, cy + 14, cx, cy + 13);
    cairo_curve_to(cr, cx + 4, cy + 14, cx + 9, cy + 13, cx + 15, cy + 15);
    cairo_curve_to(cr, cx + 12, cy + 9, cx + 6, cy + 7, cx, cy + 9);
    cairo_close_path(cr);
    fillStroke(cr, beard, beardLine, 0.8);
    // Tall crown with five points.
    const double base = cy - 20, top = cy - 52;
    cairo_move_to(cr, cx - 24, base);
    cairo_line_to(cr, cx - 27, top + 6);
    cairo_line_to(cr, cx - 15, top + 18);
    cairo_line_to(cr, cx - 10, top);
    cairo_line_to(cr, cx - 3, top + 15);
    cairo_line_to(cr, cx, top - 4);
    cairo_line_to(cr, cx + 3, top + 15);
    cairo_line_to(cr, cx + 10, top);
    cairo_line_to(cr, cx + 15, top + 18);
    cairo_line_to(cr, cx + 27, top + 6);
    cairo_line_to(cr, cx + 24, base);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, base);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.86, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 1, p.gold.r, p.gold.g, p.gold.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, p.goldDark);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // Band and jewels.
    roundedRect(cr, cx - 25, base - 8, 50, 9, 2);
    fillStroke(cr, shade(p.gold, 0.92), p.goldDark, 1);
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, cx + i * 15, base - 3.5, i == 0 ? 3.4 : 2.4, 0, 2 * M_PI);
        fillStroke(cr, i == 0 ? p.primary : p.light, p.dark, 0.8);
    }
    // One pearl for each point of the crown. The x and y values repeat the tips of the outline
    // above and must move with them; comparing x with 0.0 is exact because it comes straight from
    // the list.
    for (double x : {-27.0, -10.0, 0.0, 10.0, 27.0}) {
        double y = (x == 0.0) ? top - 4 : (std::abs(x) > 20 ? top + 6 : top);
        cairo_arc(cr, cx + x, y, 2.4, 0, 2 * M_PI);
        fillStroke(cr, hex("#fff4d0"), p.goldDark, 0.8);
    }
}

// Long hair falling behind the shoulders; drawn before the tunic.
void queenHair(cairo_t* cr, const Palette& p, double cx, double cy) {
    const Rgb hair = p.hair, hairLine = p.hairLine;
    // The locks end 52 below the head's centre, 126 on the plan, well under the shoulder line at
    // 102. The tunic painted later covers that flat lower edge.
    cairo_move_to(cr, cx, cy - 28);
    cairo_curve_to(cr, cx - 30, cy - 28, cx - 32, cy, cx - 30, cy + 20);
    cairo_curve_to(cr, cx - 29, cy + 36, cx - 36, cy + 46, cx - 30, cy + 52);
    cairo_line_to(cr, cx + 30, cy + 52);
    cairo_curve_to(cr, cx + 36, cy + 46, cx + 29, cy + 36, cx + 30, cy + 20);
    cairo_curve_to(cr, cx + 32, cy, cx + 30, cy - 28, cx, cy - 28);
    cairo_close_path(cr);
    fillStroke(cr, hair, hairLine, 1.2);
}

// Adds face, fringe and tiara in front of what queenHair, neck and tunic have already painted; the
// long hair is separate because it belongs behind them.
void queen(cairo_t* cr, const Palette& p, double cx, double cy) {
    const Rgb hair = p.hair, hairLine = p.hairLine;
    head(cr, p, cx, cy);
    faceFeatures(cr, p, cx, cy, true, true);
    // Fringe parted in the middle.
    cairo_move_to(cr, cx, cy - 24);
    // The outer edge runs over the head's rim and the inner edge returns across the forehead; both
    // meet at cx - 21 and cx + 21, the sides of the face.
    cairo_curve_to(cr, cx - 14, cy - 25, cx - 22, cy - 16, cx - 21, cy - 2);
    cairo_curve_to(cr, cx - 16, cy - 12, cx - 8, cy - 16, cx, cy - 17);
    cairo_curve_to(cr, cx + 8, cy - 16, cx + 16, cy - 12, cx + 21, cy - 2);
    cairo_curve_to(cr, cx + 22, cy - 16, cx + 14, cy - 25, cx, cy - 24);
    cairo_close_path(cr);
    fillStroke(cr, hair, hairLine, 1);
    // Tiara: three rounded arches with pearls and a centre jewel.
    const double base = cy - 21;
    cairo_move_to(cr, cx - 20, base);
    cairo_curve_to(cr, cx - 20, base - 12, cx - 8, base - 12, cx - 7, base - 8);
    cairo_curve_to(cr, cx - 6, base - 22, cx + 6, base - 22, cx + 7, base - 8);
    cairo_curve_to(cr, cx + 8, base - 12, cx + 20, base - 12, cx + 20, base);
    cairo_close_path(cr);
    fillStroke(cr, p.gold, p.goldDark, 1.2);
    for (double x : {-13.5, 13.5}) {
        cairo_arc(cr, cx + x, base - 9, 2.2, 0, 2 * M_PI);
        fillStroke(cr, hex("#fffaf0"), p.goldDark, 0.7);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, base - 11);
    cairo_scale(cr, 0.8, 1.0);
    cairo_arc(cr, 0, 0, 4.2, 0, 2 * M_PI);
    cairo_restore(cr);
    fillStroke(cr, p.primary, p.dark, 0.9);
    // The middle arch peaks near base - 18.5, since a curve stays short of its control points at
    // base - 22; this pearl of radius 2.2 therefore rests on the peak.
    cairo_arc(cr, cx, base - 21, 2.2, 0, 2 * M_PI);
    fillStroke(cr, hex("#fffaf0"), p.goldDark, 0.7);
}

// Layers hair, feather and beret over the head in that order, each hiding the rough edge of the
// one before.
void jack(cairo_t* cr, const Palette& p, double cx, double cy) {
    const Rgb hair = p.jackHair, hairLine = p.jackHairLine;
    head(cr, p, cx, cy);
    faceFeatures(cr, p, cx, cy, false, true);
    // Short hair with a curl over each ear.
    for (int side : {-1, 1}) {
        cairo_arc(cr, cx + side * 20, cy + 2, 6, 0, 2 * M_PI);
        fillStroke(cr, hair, hairLine, 1);
    }
    cairo_move_to(cr, cx - 22, cy - 2);
    cairo_curve_to(cr, cx - 24, cy - 22, cx - 10, cy - 27, cx, cy - 26);
    cairo_curve_to(cr, cx + 12, cy - 27, cx + 24, cy - 22, cx + 22, cy - 2);
    cairo_curve_to(cr, cx + 16, cy - 12, cx + 4, cy - 14, cx - 4, cy - 13);
    cairo_curve_to(cr, cx - 12, cy - 12, cx - 18, cy - 9, cx - 22, cy - 2);
    cairo_close_path(cr);
    fillStroke(cr, hair, hairLine, 1);
    // Feather curving up from the cap.
    cairo_move_to(cr, cx + 14, cy - 30);
    // The feather's root, 30 to 34 above the head's centre, lies inside the beret's oval, so the
    // beret drawn afterwards makes it look tucked in.
    cairo_curve_to(cr, cx + 28, cy - 44, cx + 40, cy - 62, cx + 34, cy - 70);
    cairo_curve_to(cr, cx + 30, cy - 56, cx + 20, cy - 44, cx + 10, cy - 34);
    cairo_close_path(cr);
    fillStroke(cr, p.light, p.dark, 1);
    cairo_move_to(cr, cx + 12, cy - 32);
    cairo_curve_to(cr, cx + 24, cy - 44, cx + 33, cy - 58, cx + 34, cy - 68);
    setColor(cr, p.dark, 0.8);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // Tilted beret with a gold band and a jewel.
    cairo_save(cr);
    // Cairo applies the last call first: the circle is flattened to 31 x 13, then tilted by about
    // 7 degrees with its right side up, then moved. Swapping rotate and scale would skew the oval.
    cairo_translate(cr, cx + 2, cy - 27);
    cairo_rotate(cr, -0.12);
    cairo_scale(cr, 1.0, 0.42);
    cairo_arc(cr, 0, 0, 31, 0, 2 * M_PI);
    cairo_restore(cr);
    fillStroke(cr, p.primary, p.dark, 1.2);
    cairo_save(cr);
    cairo_translate(cr, cx + 1, cy - 22);
    // Same angle as the beret, so that the band stays parallel to it.
    cairo_rotate(cr, -0.12);
    roundedRect(cr, -24, -3, 48, 6, 3);
    cairo_restore(cr);
    fillStroke(cr, p.gold, p.goldDark, 0.9);
    cairo_arc(cr, cx + 12, cy - 25, 3.2, 0, 2 * M_PI);
    fillStroke(cr, p.light, p.dark, 0.8);
}

// One set of twelve court pictures; the large faces' set fits the lower box and is drawn plain.
void courtSet(Output& out, int style, bool four, bool large) {
    // Draws every suit and rank of one variant. Box pixels apply to the frame, halo and corner
    // marks, plan units to the figure between cairo_save and cairo_restore.
    const int w = large ? Quen::CardFaces::kLargeFace.w : FACE_BOX.w;
    const int h = large ? Quen::CardFaces::kLargeFace.h : FACE_BOX.h;
    // The figure is drawn on a 164 x 166 plan (head centre at 74, crown top at 18) and scaled
    // about the bottom centre so that the crown stays inside the frame.
    const double planH = 166, headY = 74, cx = w / 2.0;
    // The shoulders span 140 of the plan: a narrow box scales the figure to its width.
    const double scale = std::min((h - 8) / (planH - 4 - 18), (w - 12) / 140.0);
    // Four-colour comes before large, giving names such as card_color_s2_3_12_four_large for the
    // queen of clubs.
    std::string suffix = four ? "_four" : "";
    if (large) suffix += "_large";
    for (int suit = 1; suit <= SUITS; ++suit) {
        const Palette p = paletteFor(style, suit, four);
        for (int rank = 11; rank <= 13; ++rank) {
            // A fresh surface and context for every picture, so no path, clip or matrix carries
            // over from the last one.
            auto s = newSurface(w, h);
            auto c = newContext(s);
            cairo_t* cr = c.get();
            frame(cr, p, w, h);
            cairo_save(cr);
            roundedRect(cr, 7, 7, w - 14, h - 14, 6);
            cairo_clip(cr);
            // The centre is the plan's head height put through the scaling set up below by hand:
            // in the standard box 146 - 88 * 0.958, about 61.7.
            if (!p.printed && !large) halo(cr, p, cx, h - (planH - 4 - headY) * scale);
            cairo_translate(cr, cx, h);
            cairo_scale(cr, scale, scale);
            cairo_translate(cr, -cx, -planH + 4);
            // Back to front: long hair, neck, tunic, then the head with its headgear. Moving the
            // tunic later would cover the king's beard, moving it earlier would leave the ends of
            // the queen's hair lying on her robe.
            if (rank == 12) queenHair(cr, p, cx, headY);
            neck(cr, p, cx, headY);
            tunic(cr, p, rank, suit, cx, planH - 6);
            if (rank == 13) king(cr, p, cx, headY);
            if (rank == 12) queen(cr, p, cx, headY);
            if (rank == 11) jack(cr, p, cx, headY);
            // Drops the clip and the plan's scaling together, so the corner marks below are placed
            // in box pixels again.
            cairo_restore(cr);
            // Small suit marks in the upper corners of the frame.
            if (!large) {
                fillSuit(cr, suit, 12, 12, 16, p.primary);
                fillSuit(cr, suit, w - 28, 12, 16, p.primary);
            }
            out.png("Texture/Card/card_color_s" + std::to_string(style) + "_" + std::to_string(suit) + "_" +
                        std::to_string(rank) + suffix,
                    s.get());
        }
    }
}

}  // namespace

// Two styles, two ink sets and two sizes make eight sets of twelve, 96 pictures in all.
void faceCards(Output& out) {
    for (int style = 1; style <= 2; ++style)
        for (bool four : {false, true})
            for (bool large : {false, true}) courtSet(out, style, four, large);
}

}  // namespace AssetGen
