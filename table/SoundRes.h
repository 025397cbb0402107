/*
 * Gives each sound effect one shared name constant, so callers pass a constant instead of spelling
 * out the string.
 */
#pragma once
// Names of the game's sound effects. An effect's file is "Sound/" + name + ".wav".
#include <array>
#include <string>

namespace Quen {

struct SoundRes {
    static inline const std::string achievement = "achievement";
    // The "-wav" is part of the name, so this file is "Sound/card_error-wav.wav". Names without
    // it, such as undo, map to "Sound/undo.wav".
    static inline const std::string card_error = "card_error-wav";
    static inline const std::string cardbacksite = "cardbacksite-wav";
    static inline const std::string draw_card1 = "draw_card1-wav";
    static inline const std::string draw_card3 = "draw_card3-wav";
    static inline const std::string main_menu_slide_in = "main_menu_slide_in-wav";
    static inline const std::string main_menu_slide_out = "main_menu_slide_out-wav";
    static inline const std::string new_deal = "new_deal-wav";
    static inline const std::string new_record = "new_record";
    static inline const std::string place_card = "place_card-wav";
    static inline const std::string undo = "undo";
    static inline const std::string victory = "victory-wav";
    // Spelled with a hyphen, unlike the member's own name; the string decides the file.
    static inline const std::string card_fireworks = "card-fireworks";
    static inline const std::string card_cascade = "card_cascade-wav";

    // Every effect, in the order above.
    static const std::array<std::string, 14>& All();
};

}  // namespace Quen
