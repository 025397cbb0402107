#include "ui/UITheme.h"

#include <algorithm>

#include "data/DataThemeList.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "ui/I18NManager.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIThemeItem.h"

namespace Quen {

namespace {

constexpr const char* kItemTemplate = Templates::kUIThemeItemPath;

struct GridSpec {
    Eng::Vec2 panel;
    float topBar;
    int columns;
    Eng::Vec2 item;
    Eng::Vec2 gap;
    float gridTop;  // top edge of the first row
};
constexpr GridSpec kPortrait{{660, 1020}, 110, 3, {180, 270}, {22, 22}, 382};
constexpr GridSpec kLandscape{{792, 540}, 90, 4, {170, 200}, {18, 16}, 166};

}  // namespace

DataThemeList& ProfileThemeList() { return PlayerManager::Instance().GetThemeList(); }

void UITheme::Init() {
    gridTrans = node().Find("Panel/Grid");
    if (gridTrans) {
        itemObj = Eng::Single<Eng::Template>().Instantiate(kItemTemplate, gridTrans);
        if (itemObj) {
            itemObj->SetName("Item");
            itemObj->SetActive(false);
        }
    }
    UIDialog::Init();
    themeList_ = &ProfileThemeList();
    LoadItems();
    currentSelectedId = themeList_->selectId;
    UpdateItemSelected(currentSelectedId);
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UITheme::LoadItems() {
    if (!gridTrans || !themeList_) return;
    for (const DataTheme& theme : themeList_->themeList) {
        Eng::Node* copy = Eng::Single<Eng::Template>().Instantiate(kItemTemplate, gridTrans);
        if (!copy) continue;
        copy->SetActive(true);
        auto* item = copy->GetComponent<UIThemeItem>();
        if (!item) continue;
        item->Fill(theme);
        item->itemClickCallback = [this](std::int32_t id) { OnItemClickCallback(id); };
        itemDict[theme.id] = item;
        items_.push_back(item);
    }
}

void UITheme::Refresh() {
    if (!themeList_) return;
    for (auto& [id, item] : itemDict) {
        if (const DataTheme* theme = themeList_->GetTheme(id)) item->Fill(*theme);
        item->itemClickCallback = [this](std::int32_t tid) { OnItemClickCallback(tid); };
    }
    UpdateItemSelected(themeList_->selectId);
    // Texts formatted by the entries may be in another script than the template's.
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UITheme::Layout() {
    const GridSpec& g = isLandscape ? kLandscape : kPortrait;
    FitDialogPanel(uiPanel, g.panel, isLandscape, true);
    if (Eng::Node* bar = node().Find("Panel/TopBar")) {
        bar->SetSize({g.panel.x, g.topBar});
        bar->SetAnchoredPosition({0, g.panel.y / 2 - g.topBar / 2});
        if (Eng::Node* close = bar->Find("CloseButton")) close->SetAnchoredPosition({g.panel.x / 2 - 56, 0});
    }
    const int count = static_cast<int>(items_.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / g.columns, column = i % g.columns;
        // A short last row is centred.
        const int inRow = std::min(g.columns, count - row * g.columns);
        const float rowWidth = inRow * g.item.x + (inRow - 1) * g.gap.x;
        const float x = -rowWidth / 2 + g.item.x / 2 + column * (g.item.x + g.gap.x);
        const float y = g.gridTop - g.item.y / 2 - row * (g.item.y + g.gap.y);
        Eng::Node* n = items_[i]->GetNode();
        n->SetSize(g.item);
        n->SetAnchoredPosition({x, y});
    }
}

void UITheme::UpdateItemSelected(std::int32_t id) {
    currentSelectedId = id;
    for (auto& [itemId, item] : itemDict) item->SetSelected(itemId == id);
}

void UITheme::OnItemClickCallback(std::int32_t id) {
    if (!themeList_) return;
    const DataTheme* theme = themeList_->GetTheme(id);
    if (!theme || !theme->IsUnlocked()) return;
    UpdateItemSelected(id);
    Apply();
}

void UITheme::Apply() {
    if (themeList_->selectId == currentSelectedId) return;
    themeList_->Selected(currentSelectedId);
    EventManager::Instance().PostMessage(MsgType::UI_Backdrop_Changed);
}

}  // namespace Quen
