/*
 * Builds the list of effect names once, on the first call, and returns the same array by reference
 * afterwards.
 */
#include "table/SoundRes.h"

namespace Quen {

const std::array<std::string, 14>& SoundRes::All() {
    static const std::array<std::string, 14> names = {
        achievement, card_error,  cardbacksite, draw_card1, draw_card3,
        main_menu_slide_in, main_menu_slide_out, new_deal, new_record,
        place_card,  undo,        victory,      card_fireworks, card_cascade,
    };
    return names;
}

}  // namespace Quen
