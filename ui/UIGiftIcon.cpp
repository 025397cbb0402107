/*
 * Puts one promoted campaign at a time on the gift icon and reports taps on it. ShowAdIcon takes a
 * campaign from the hook in KitSeam, and its id stays in currentCampaign until a tap hands it back
 * through giftClicked. Awake has to run first, as it sets the iconObj that showing and hiding work
 * on.
 */
#include "ui/UIGiftIcon.h"

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Context.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "table/KitSeam.h"

namespace Quen {

// A field that is missing or of another type keeps its default: "oneTime": 1 is a number, so
// oneTime stays false.
void UIGiftIcon::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) return;
    if (auto it = fields.find("oneTime"); it != fields.end() && it->is_boolean()) oneTime = it->get<bool>();
    if (auto it = fields.find("refreshSeconds"); it != fields.end() && it->is_number_integer())
        refreshSeconds = it->get<std::int32_t>();
}

void UIGiftIcon::Awake() {
    iconObj = &node();
    iconObj->SetActive(false);
}

void UIGiftIcon::Bind() {
    // Parts are looked up on first use: the template may add the children after this component.
    if (!iconImage)
        if (Eng::Node* icon = node().Find("Icon")) iconImage = icon->GetComponent<Eng::Image>();
    // The found pointer doubles as the mark that the listener is in place, so showing the icon
    // again adds no second one.
    if (!iconButton) {
        iconButton = node().GetComponent<Eng::Button>();
        if (iconButton) iconButton->onClick.Add([this] { OnAdIconClick(); });
    }
}

void UIGiftIcon::HideIcon() {
    currentCampaign.reset();
    if (iconObj) iconObj->SetActive(false);
}

void UIGiftIcon::ShowAdIcon() {
    Bind();
    // Hiding first lets the early returns below leave no old campaign behind.
    HideIcon();
    const KitSeam& kit = KitSeam::Instance();
    std::optional<KitSeam::GiftCampaign> c = kit.giftCampaign ? kit.giftCampaign() : std::nullopt;
    if (!c) return;
    Eng::Sprite s = Eng::Single<Eng::Resources>().LoadSprite(c->iconPath);
    if (!s.Valid()) {
        Eng::Log::Warning("UIGiftIcon: the icon does not load: " + c->iconPath);
        return;
    }
    currentCampaign = c->id;
    if (iconImage) {
        iconImage->SetSprite(std::move(s));
        iconImage->preserveAspect = true;
    }
    if (iconObj) iconObj->SetActive(true);
}

void UIGiftIcon::OnAdIconClick() {
    Eng::Log::Info(std::string("OnAdIconClick") + (currentCampaign ? " " + *currentCampaign : " (none)"));
    if (currentCampaign) {
        const KitSeam& kit = KitSeam::Instance();
        if (kit.giftClicked) kit.giftClicked(*currentCampaign);
    }
    // Comes after the report, since both branches clear currentCampaign.
    if (oneTime) HideIcon();
    else ShowAdIcon();
}

UIGiftIcon* GiftIconOf(Eng::Node* node) { return node ? node->GetComponent<UIGiftIcon>() : nullptr; }

}  // namespace Quen
