#pragma once
// UIGiftIcon is the self-promotion gift icon of the win dialog and the options screen: hidden until
// asked to show, then the icon of the next recommended campaign; a tap shows that campaign
// full-screen and, unless `oneTime`, brings the next campaign in rotation. The campaigns come
// through the game's meeting place with the kit (KitSeam); without the kit the icon stays hidden.
//
// A component on the template's "GiftIcon" node (with its button); its child "Icon" shows the
// picture. Template fields: "oneTime" (bool), "refreshSeconds" (carried). Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"

namespace Eng { class Button; class Image; class Node; }

namespace Quen {

class UIGiftIcon : public Eng::Component {
public:
    void LoadFields(const nlohmann::json& fields);
    void Awake() override;

    void ShowAdIcon();
    void HideIcon();
    void OnAdIconClick();

    Eng::Node* iconObj = nullptr;
    Eng::Image* iconImage = nullptr;
    Eng::Button* iconButton = nullptr;
    bool oneTime = false;
    std::int32_t refreshSeconds = 0;
    std::optional<std::string> currentCampaign;

private:
    void Bind();
};

// The gift icon on `node`, if the template gave it one.
UIGiftIcon* GiftIconOf(Eng::Node* node);

}  // namespace Quen
