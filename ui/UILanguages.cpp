#include "ui/UILanguages.h"

#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "ui/I18NManager.h"
#include "ui/UILanguagesItem.h"
#include "ui/UIManager.h"
#include "ui/UIStartGameBox.h"

namespace Quen {

namespace {

constexpr const char* kItemTemplate = Templates::kUILanguagesItemPath;
constexpr Eng::Vec2 kPanelPortrait{660, 640};
constexpr Eng::Vec2 kPanelLandscape{792, 500};

struct GridSpec {
    float topBar;
    Eng::Vec2 item;
    float columnX;
    float top;
    float step;
};
constexpr GridSpec kGridPortrait{110, {296, 82}, 152, 150, 93};
constexpr GridSpec kGridLandscape{90, {360, 64}, 190, 115, 74};

}  // namespace

void UILanguages::Init() {
    UIDialog::Init();
    gridTrans = node().Find("Panel/Grid");
    if (gridTrans) {
        itemObj = gridTrans->Find("Item");
        if (!itemObj) {
            itemObj = Eng::Single<Eng::Template>().Instantiate(kItemTemplate, gridTrans);
            if (itemObj) itemObj->SetName("Item");
        }
    }
    if (itemObj) itemObj->SetActive(false);
    I18NManager& i18n = I18NManager::Instance();
    if (gridTrans) {
        for (const std::string& language : i18n.GetSuportLanguages()) {
            Eng::Node* copy = Eng::Single<Eng::Template>().Instantiate(kItemTemplate, gridTrans);
            if (!copy) continue;
            copy->SetActive(true);
            copy->SetName(language);
            auto* item = copy->GetComponent<UILanguagesItem>();
            if (!item) continue;
            item->id = language;
            if (item->titleText) item->titleText->SetText(i18n.GetSuportLanguageDesc(language));
            item->selectedCallback = [this](const std::string& id) { OnItemSelected(id); };
            itemDict[language] = item;
            items_.push_back(item);
        }
    }
    currentSelectedId = SettingManager::Instance().GetLanguage();
    UpdateSelected(currentSelectedId);
    i18n.ApplyFonts(GetNode());
}

void UILanguages::Layout() {
    const Eng::Vec2 panel = isLandscape ? kPanelLandscape : kPanelPortrait;
    const GridSpec& g = isLandscape ? kGridLandscape : kGridPortrait;
    FitDialogPanel(uiPanel, panel, isLandscape, true);
    if (Eng::Node* bar = node().Find("Panel/TopBar")) {
        bar->SetSize({panel.x, g.topBar});
        bar->SetAnchoredPosition({0, panel.y / 2 - g.topBar / 2});
        if (Eng::Node* close = bar->Find("CloseButton")) close->SetAnchoredPosition({panel.x / 2 - 56, 0});
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Eng::Node* n = items_[i]->GetNode();
        const int column = static_cast<int>(i % 2), line = static_cast<int>(i / 2);
        n->SetSize(g.item);
        n->SetAnchoredPosition({column == 0 ? -g.columnX : g.columnX, g.top - line * g.step});
    }
}

void UILanguages::UpdateSelected(const std::string& language) {
    for (auto& [id, item] : itemDict) item->SetSelected(id == language);
}

void UILanguages::OnItemSelected(const std::string& id) {
    if (id != currentSelectedId) {
        currentSelectedId = id;
        UpdateSelected(currentSelectedId);
    }
    if (currentSelectedId != SettingManager::Instance().GetLanguage()) {
        I18NManager::Instance().SetLanguage(currentSelectedId);
        Hide();
    }
}

}  // namespace Quen
