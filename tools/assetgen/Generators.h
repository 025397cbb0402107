// One function per group of generated assets; each writes through the Output.
#pragma once

#include "tools/assetgen/Output.h"

#include <string>

namespace AssetGen {

void cardFronts(Output& out);   // Texture/Card: face, shadow, rank glyphs, suit emblems
void faceCards(Output& out);    // Texture/Card: jacks, queens and kings of both styles
void cardBacks(Output& out);    // Texture/Card: card_back_1..N
void tableParts(Output& out);   // Texture/Stack outlines, Texture/Particle sparks, Texture/UI/magic_wand
void backdrops(Output& out);    // Texture/Bg (portrait and landscape), Texture/bg_thumbnail
void uiPieces(Output& out);     // Texture/UI panels, buttons and icons
void sounds(Output& out);       // Sound/*.wav

// Contact sheet of the generated pictures read back from `assetsDir`; false on failure.
bool contactSheet(const std::string& assetsDir, const std::string& pngPath);

}  // namespace AssetGen
