// Pixel layout of the card pictures. Everything is drawn at twice the reference card size
// (90 x 130 table units), so one table unit is two pixels here. Card parts are placed by
// their top-left corner inside the 180 x 260 card; the card template uses the same numbers.
#pragma once

namespace AssetGen {

struct Box {
    int x, y, w, h;
};

constexpr int RENDER_SCALE = 2;
constexpr int CARD_W = 90 * RENDER_SCALE;
constexpr int CARD_H = 130 * RENDER_SCALE;
constexpr double CARD_RADIUS = 14;

// The index runs down the left edge, rank over suit, inside the third of the card that a covered
// card of the draw-three fan shows; the rank and a second suit mark top right also lie within the
// rank glyph's height, the strip a covered column card shows.
constexpr Box RANK_BOX{6, 2, 48, 54};        // card_num_s1_{rank}; its height is the rank glyph height
constexpr Box SMALL_BOX{124, 6, 48, 48};     // card_color_s1_{suit}_small, top right
constexpr Box INDEX_SUIT_BOX{10, 58, 40, 40};  // the same picture again, under the rank
constexpr Box BIG_BOX{32, 118, 116, 116};    // card_color_s1_{suit}_big
constexpr Box FACE_BOX{8, 106, 164, 146};    // card_color_s{1,2}_{suit}_{rank}, clear of the index
constexpr int SHADOW_PAD = 12;               // card_shadow is the card grown by this on each side

constexpr int SUITS = 4;
constexpr int RANKS = 13;
constexpr int BACKS = 8;
constexpr int BACKDROPS = 6;

}  // namespace AssetGen
