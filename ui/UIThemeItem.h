#pragma once
// UIThemeItem is one entry of the theme list: a preview of the table background with the theme's
// card back and a king in its face style, the in-use mark, and, for a locked theme, a lock with
// the wins it needs. A tap calls `itemClickCallback` with the entry's theme id. Made by UITheme
// from its entry template; lives as long as the list. Main thread only.
#include <string_view>
#include <cstdint>
#include <functional>

#include "engine/Component.h"

namespace Eng {
class Button;
class Image;
class Node;
class Text;
}  // namespace Eng

namespace Quen {

class Card;
struct DataTheme;

class UIThemeItem : public Eng::Component {
public:
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Preview/Bg",
        "Preview/CardBack",
        "InUse",
        "Lock",
        "Lock/Text",
        "Highlight",
    };
    static constexpr std::int32_t kPreviewCardId = 300;  // not a table card

    Eng::Button* button = nullptr;         // on the entry's root
    Eng::Image* bgImage = nullptr;         // "Preview/Bg"
    Eng::Image* cardBackImage = nullptr;   // "Preview/CardBack"
    Card* card = nullptr;                  // made under "Preview/CardSlot"
    Eng::Node* inUsedGo = nullptr;         // "InUse"
    std::function<void(std::int32_t)> itemClickCallback;
    std::int32_t id = 0;
    bool selected = false;

    void Awake() override;
    void Start() override;

    // Takes the theme's id, pictures, face style, in-use and lock marks.
    void Fill(const DataTheme& theme);
    void SetSelected(bool on);

private:
    void OnClick();
    void ShowLock(const DataTheme& theme);

    Eng::Node* lock_ = nullptr;       // "Lock"
    Eng::Text* lockText_ = nullptr;   // "Lock/Text"
    Eng::Node* highlight_ = nullptr;  // "Highlight"
    bool attached_ = false;
};

}  // namespace Quen
