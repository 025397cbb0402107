#pragma once
// UILanguagesItem is one entry of the language list: the language's own name and a tick while it
// is the chosen one. A tap on the entry calls `selectedCallback` with the entry's language.
// Made by UILanguages from its entry template; lives as long as the list. Main thread only.
#include <string_view>
#include <functional>
#include <string>

#include "engine/Component.h"

namespace Eng {
class Image;
class Text;
}  // namespace Eng

namespace Quen {

class UILanguagesItem : public Eng::Component {
public:
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Title",
        "Selected",
        "Highlight",
    };
    Eng::Text* titleText = nullptr;       // "Title"
    Eng::Image* selectedImage = nullptr;  // "Selected": the tick
    std::string id;                       // the language name ("German")
    std::function<void(const std::string&)> selectedCallback;
    bool selected = false;

    void Awake() override;
    // Bound to the entry's button.
    void OnSelectedButtonClick();
    void SetSelected(bool on);
};

}  // namespace Quen
