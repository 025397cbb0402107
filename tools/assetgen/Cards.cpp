// Card fronts: the blank face, its shadow, rank glyphs and suit emblems. Glyphs and
// emblems are white on transparent; the card tints them black or red when it draws.
#include "table/CardFaces.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Layout.h"

#include <string>

namespace AssetGen {

namespace {

const char* const RANK_LABELS[RANKS] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

void drawFace(cairo_t* cr) {
    roundedRect(cr, 0.5, 0.5, CARD_W - 1, CARD_H - 1, CARD_RADIUS);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, CARD_H);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.955, 0.96, 0.97);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex("#9aa1ad"), 0.85);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void drawShadow(Output& out) {
    const int w = CARD_W + 2 * SHADOW_PAD, h = CARD_H + 2 * SHADOW_PAD;
    auto s = newSurface(w, h);
    auto c = newContext(s);
    roundedRect(c.get(), SHADOW_PAD, SHADOW_PAD, CARD_W, CARD_H, CARD_RADIUS);
    cairo_set_source_rgba(c.get(), 0, 0, 0, 0.55);
    cairo_fill(c.get());
    blur(s.get(), SHADOW_PAD / 3);
    out.png("Texture/Card/card_shadow", s.get());
}

}  // namespace

void cardFronts(Output& out) {
    {
        auto s = newSurface(CARD_W, CARD_H);
        auto c = newContext(s);
        drawFace(c.get());
        out.png("Texture/Card/card_face", s.get());
    }
    drawShadow(out);

    for (int rank = 1; rank <= RANKS; ++rank) {
        auto s = newSurface(RANK_BOX.w, RANK_BOX.h);
        auto c = newContext(s);
        // Same cap height for every rank so the index reads as one column of type; "10" is set
        // tight. The ink (the tail of the Q too) ends above the box's bottom by at least the box's
        // own offset from the card's top edge, so it lies within the rank glyph height.
        indexText(c.get(), RANK_LABELS[rank - 1], RANK_BOX.w / 2.0, 42, 38, RANK_BOX.w - 4);
        cairo_set_source_rgb(c.get(), 1, 1, 1);
        cairo_fill(c.get());
        out.png("Texture/Card/card_num_s1_" + std::to_string(rank), s.get());
    }
    // The large index: the same type, a third taller, in the large faces' rank box.
    for (int rank = 1; rank <= RANKS; ++rank) {
        const Quen::CardFaces::Box& box = Quen::CardFaces::kLargeRank;
        auto s = newSurface(box.w, box.h);
        auto c = newContext(s);
        indexText(c.get(), RANK_LABELS[rank - 1], box.w / 2.0, 55, 52, box.w - 4);
        cairo_set_source_rgb(c.get(), 1, 1, 1);
        cairo_fill(c.get());
        out.png("Texture/Card/card_num_s1_" + std::to_string(rank) + "_large", s.get());
    }

    for (int suit = 1; suit <= SUITS; ++suit) {
        for (const Box& box : {SMALL_BOX, BIG_BOX}) {
            auto s = newSurface(box.w, box.h);
            auto c = newContext(s);
            const double pad = box.w * 0.04;
            fillSuit(c.get(), suit, pad, pad, box.w - 2 * pad, {1, 1, 1});
            const bool small = box.w == SMALL_BOX.w;
            out.png("Texture/Card/card_color_s1_" + std::to_string(suit) + (small ? "_small" : "_big"), s.get());
        }
    }
}

}  // namespace AssetGen
