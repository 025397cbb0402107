/*
 * Fills a grid with one entry per supported language and turns a tap into a language change. Init
 * gives each entry its id and a callback into OnItemSelected, which moves the tick and then hands
 * the choice to I18NManager. The tick follows currentSelectedId, while SettingManager holds the
 * language in use.
 */
#include "ui/UILanguages.h"

#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "ui/I18NManager.h"
#include "ui/UILanguagesItem.h"
#include "ui/UIManager.h"
#include "ui/DialogFit.h"

namespace Quen {

namespace {

constexpr const char* kItemTemplate = Templates::kUILanguagesItemPath;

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
    // The entries below are instantiated from kItemTemplate, not from this node, so it stays
    // hidden or it would show as an extra row.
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
    // Runs after the loop so that the tree it is given already holds the new entries.
    i18n.ApplyFonts(GetNode());
}

void UILanguages::Layout() {
    // Two columns of entries; the grid of the template places the copies made in Init.
    Eng::Template::Orient(node(), isLandscape);
    if (uiPanel) FitDialogPanel(uiPanel, uiPanel->SizeDelta(), isLandscape, true);
}

void UILanguages::UpdateSelected(const std::string& language) {
    // Visits every entry, not just the new choice, so the earlier tick goes off in the same pass.
    for (auto& [id, item] : itemDict) item->SetSelected(id == language);
}

void UILanguages::OnItemSelected(const std::string& id) {
    if (id != currentSelectedId) {
        currentSelectedId = id;
        UpdateSelected(currentSelectedId);
    }
    // Compared with the setting, not with the earlier tick: with German in use, a tap on German
    // passes neither test, while a tap on French moves the tick, sets the language and closes the
    // list.
    if (currentSelectedId != SettingManager::Instance().GetLanguage()) {
        I18NManager::Instance().SetLanguage(currentSelectedId);
        Hide();
    }
}

}  // namespace Quen
