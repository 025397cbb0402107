/*
 * Init builds one entry per theme of the profile's list and files it in itemDict by theme id;
 * Refresh later refills those same entries. A tap runs from the entry's callback to
 * OnItemClickCallback, which drops unknown and locked themes, then moves the marks and calls
 * Apply. Between those two steps currentSelectedId is already the new theme while the list's
 * selectId is still the old one, and Apply depends on that difference.
 */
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
#include "ui/DialogFit.h"
#include "ui/UIThemeItem.h"

namespace Quen {

namespace {

constexpr const char* kItemTemplate = Templates::kUIThemeItemPath;

}  // namespace

DataThemeList& ProfileThemeList() { return PlayerManager::Instance().GetThemeList(); }

void UITheme::Init() {
    gridTrans = node().Find("Panel/Grid");
    if (gridTrans) {
        // LoadItems instantiates the template again instead of copying this node, which never
        // enters itemDict, so no Fill or selection reaches it.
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
        // Ids must be unique: with a repeated one only the later entry would follow Refresh and
        // the selection.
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
    // Must come after the Fill calls, which set the in-use mark from each record but leave the
    // highlight alone; this sets both by id.
    UpdateItemSelected(themeList_->selectId);
    // Texts formatted by the entries may be in another script than the template's.
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UITheme::Layout() {
    // Rows of entries, a short last row centred; the grid of the template places the copies made
    // in Init.
    Eng::Template::Orient(node(), isLandscape);
    if (uiPanel) FitDialogPanel(uiPanel, uiPanel->SizeDelta(), isLandscape, true);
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
    // With selectId 2, a tap on theme 5 gets past this line; a tap on theme 2 stops here and posts
    // nothing.
    if (themeList_->selectId == currentSelectedId) return;
    // The list changes before the message goes out, so that listeners which read the theme in use
    // find the new one.
    themeList_->Selected(currentSelectedId);
    EventManager::Instance().PostMessage(MsgType::UI_Backdrop_Changed);
}

}  // namespace Quen
