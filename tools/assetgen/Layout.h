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

constexpr Box RANK_BOX{6, 6, 88, 80};        // card_num_s1_{rank}
constexpr Box SMALL_BOX{114, 14, 56, 56};    // card_color_s1_{suit}_small
constexpr Box BIG_BOX{32, 118, 116, 116};    // card_color_s1_{suit}_big
constexpr Box FACE_BOX{8, 86, 164, 166};     // card_color_s2_{suit}_{rank}
constexpr int SHADOW_PAD = 12;               // card_shadow is the card grown by this on each side

constexpr int SUITS = 4;
constexpr int RANKS = 13;
constexpr int BACKS = 8;
constexpr int BACKDROPS = 6;

}  // namespace AssetGen
