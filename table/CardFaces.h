#pragma once
// The inks and the large-index layout of the card faces, shared by the card, the picture generator
// and the tests that read the generated pictures, so the three cannot drift apart. Plain values.
//
// Standard faces print the black suits (odd numbers) in near-black and the red ones in red. The
// four-colour faces give each suit its own ink: spades black, hearts red, clubs teal-green,
// diamonds blue. The four were picked so each keeps at least 4.5:1 against the face and the four
// stay apart in simulated deuteranopia and protanopia (red against green is the pair those views
// close up, so the green leans to teal and the red to vermilion).
//
// Large faces set a taller rank and bigger suit marks in the same places: the rank and a suit mark
// still lie inside the third of the card a covered card of the draw-three fan shows, and the rank
// with a second suit mark inside the top strip a covered column card shows; the emblem and the
// court pictures stand beside the index column, clear of it.
#include <cstdint>

namespace Quen::CardFaces {

struct Ink {
    std::uint8_t r, g, b;
};

constexpr Ink kBlack{0x0A, 0x0A, 0x14};
constexpr Ink kRed{0xDC, 0x1E, 0x3C};
constexpr Ink kFourColour[4] = {
    {0x0A, 0x0A, 0x14},  // spades
    {0xD9, 0x0E, 0x00},  // hearts
    {0x1D, 0x73, 0x64},  // clubs
    {0x33, 0x63, 0xCC},  // diamonds
};

// The ink of a suit's marks; suits outside 1..4 take the standard rule (odd black, even red).
constexpr Ink InkFor(std::int32_t suit, bool fourColour) {
    if (fourColour && suit >= 1 && suit <= 4) return kFourColour[suit - 1];
    return (suit % 2 != 0) ? kBlack : kRed;
}

// A part's place on the face, in pixels of the 180 x 260 picture grid (two a table unit), by its
// top-left corner.
struct Box {
    int x, y, w, h;
};

constexpr Box kLargeRank{4, 3, 54, 72};        // card_num_s1_{rank}_large, clear of the corner
constexpr Box kLargeSmall{122, 6, 54, 54};     // card_color_s1_{suit}_small, top right
// Below the default step of a column, so a covered column card shows no sliver of it.
constexpr Box kLargeIndexSuit{6, 96, 48, 48};  // the same picture, down the left edge
constexpr Box kLargeBig{62, 128, 104, 104};    // card_color_s1_{suit}_big, beside the index
constexpr Box kLargeFace{60, 126, 112, 126};   // card_color_s{style}_{suit}_{rank}_large

}  // namespace Quen::CardFaces
