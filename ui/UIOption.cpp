#include "ui/UIOption.h"

#include <algorithm>
#include <vector>

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "table/Card.h"
#include "table/KitSeam.h"
#include "ui/I18NManager.h"
#include "ui/UIGiftIcon.h"
#include "ui/UIManager.h"
#include "ui/DialogFit.h"

namespace Quen {

namespace {

Eng::Toggle* ToggleAt(Eng::Node& root, const std::string& path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Toggle>() : nullptr;
}

// Turns the pair to `value` through whichever switch must come on, so the group turns the other
// off and the listener of the first hears a real change.
void SetPair(Eng::Toggle* first, Eng::Toggle* second, bool value) {
    if (value) {
        if (first) first->SetIsOn(true);
    } else if (second) {
        second->SetIsOn(true);
    } else if (first) {
        first->SetIsOn(false);
    }
}

}  // namespace

void UIOption::Init() {
    UIDialog::Init();
    Eng::Node& root = node();
    const std::string rows = "Panel/Rows/";
    draw1Toggle = ToggleAt(root, rows + "Draw/Switch/Draw1Toggle");
    draw3Toggle = ToggleAt(root, rows + "Draw/Switch/Draw3Toggle");
    leftToggle = ToggleAt(root, rows + "Hand/Switch/LeftToggle");
    rightToggle = ToggleAt(root, rows + "Hand/Switch/RightToggle");
    musicOnToggle = ToggleAt(root, rows + "Music/Switch/MusicOnToggle");
    musicOffToggle = ToggleAt(root, rows + "Music/Switch/MusicOffToggle");
    soundOnToggle = ToggleAt(root, rows + "Sound/Switch/SoundOnToggle");
    soundOffToggle = ToggleAt(root, rows + "Sound/Switch/SoundOffToggle");
    ntfOnToggle = ToggleAt(root, rows + "Notify/Switch/NtfOnToggle");
    ntfOffToggle = ToggleAt(root, rows + "Notify/Switch/NtfOffToggle");
    if (Eng::Node* n = root.Find(rows + "Language/LanguageButton")) {
        languageButton = n->GetComponent<Eng::Button>();
        if (Eng::Node* t = n->Find("Value")) languageText = t->GetComponent<Eng::Text>();
    }
    if (Eng::Node* n = root.Find("Panel/StatisticsButton")) statisticsButton = n->GetComponent<Eng::Button>();
    privacyRow = root.Find("Panel/Privacy");
    if (Eng::Node* n = root.Find("Panel/Privacy/PrivacyButton")) privacyButton = n->GetComponent<Eng::Button>();
    giftIcon = root.Find("Panel/GiftIcon");
    fourColourOnToggle = ToggleAt(root, rows + "FourColour/Switch/FourColourOnToggle");
    fourColourOffToggle = ToggleAt(root, rows + "FourColour/Switch/FourColourOffToggle");
    largeFacesOnToggle = ToggleAt(root, rows + "LargeFaces/Switch/LargeFacesOnToggle");
    largeFacesOffToggle = ToggleAt(root, rows + "LargeFaces/Switch/LargeFacesOffToggle");
    if (fourColourOnToggle) fourColourOnToggle->onValueChanged.Add([this](bool v) { OnFourColourChanged(v); });
    if (largeFacesOnToggle) largeFacesOnToggle->onValueChanged.Add([this](bool v) { OnLargeFacesChanged(v); });
    winnableOnToggle = ToggleAt(root, rows + "Winnable/Switch/WinnableOnToggle");
    winnableOffToggle = ToggleAt(root, rows + "Winnable/Switch/WinnableOffToggle");

    if (draw1Toggle) draw1Toggle->onValueChanged.Add([this](bool v) { OnDraw1Changed(v); });
    if (leftToggle) leftToggle->onValueChanged.Add([this](bool v) { OnLeftChanged(v); });
    if (musicOnToggle) musicOnToggle->onValueChanged.Add([this](bool v) { OnMusicChanged(v); });
    if (soundOnToggle) soundOnToggle->onValueChanged.Add([this](bool v) { OnSoundChanged(v); });
    if (ntfOnToggle) ntfOnToggle->onValueChanged.Add([this](bool v) { OnNtfChanged(v); });
    if (languageButton) languageButton->onClick.Add([this] { OnLanguageClick(); });
    if (statisticsButton) statisticsButton->onClick.Add([this] { OnStatisticsClick(); });
    if (privacyButton) privacyButton->onClick.Add([this] { OnPrivacyClick(); });
    if (winnableOnToggle) winnableOnToggle->onValueChanged.Add([this](bool v) { OnWinnableChanged(v); });

    Eng::NodeRef self(GetNode());
    I18NManager::Instance().HandleLocalizationChanged([self, this] {
        if (self) ShowLanguageName();
    });
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UIOption::Refresh() {
    SettingManager& settings = SettingManager::Instance();
    SetPair(draw1Toggle, draw3Toggle, settings.GetDifficulty() == 1);
    SetPair(leftToggle, rightToggle, settings.IsLeftHand());
    SetPair(musicOnToggle, musicOffToggle, settings.IsMusicOn());
    SetPair(soundOnToggle, soundOffToggle, settings.IsPlaySound());
    SetPair(ntfOnToggle, ntfOffToggle, settings.IsNtfOn());
    SetPair(fourColourOnToggle, fourColourOffToggle, settings.IsFourColour());
    SetPair(largeFacesOnToggle, largeFacesOffToggle, settings.IsLargeFaces());
    SetPair(winnableOnToggle, winnableOffToggle, settings.IsWinnableNotice());
    ShowLanguageName();
    if (UIGiftIcon* gift = GiftIconOf(giftIcon)) gift->ShowAdIcon();
}

void UIOption::ShowLanguageName() {
    I18NManager& i18n = I18NManager::Instance();
    if (languageText) languageText->SetText(i18n.GetSuportLanguageDesc(i18n.GetLanguage()));
}

void UIOption::Layout() {
    // Portrait stacks the rows, label left and control right; landscape splits them into columns
    // of three, each label over its control (the template's landscape blocks).
    Eng::Template::Orient(node(), isLandscape);
    GrowForRows();
    // The privacy row takes one row more in portrait: the panel grows by it, the rows above move
    // up and the statistics button down, so the template's spacing stays.
    const bool privacy = privacyRow && KitSeam::Instance().IsPrivacyChoiceRequired();
    if (privacyRow) privacyRow->SetActive(privacy);
    if (privacy && uiPanel && isLandscape) {
        // Beside the statistics button: landscape has no height to spare.
        if (Eng::Node* stats = uiPanel->Find("StatisticsButton")) {
            stats->SetSize(Eng::Vec2{376, stats->Size().y});
            stats->SetAnchoredPosition(Eng::Vec2{-192, stats->AnchoredPosition().y});
            privacyRow->SetSize(Eng::Vec2{376, stats->Size().y});
            privacyRow->SetAnchoredPosition(Eng::Vec2{192, stats->AnchoredPosition().y});
        }
    } else if (privacy && uiPanel) {
        const float extra = 95.f;
        uiPanel->SetSizeDelta(uiPanel->SizeDelta() + Eng::Vec2{0, extra});
        for (const char* path : {"TopBar", "Rows"})
            if (Eng::Node* n = uiPanel->Find(path)) n->SetAnchoredPosition(n->AnchoredPosition() + Eng::Vec2{0, extra / 2});
        if (Eng::Node* n = uiPanel->Find("StatisticsButton"))
            n->SetAnchoredPosition(n->AnchoredPosition() - Eng::Vec2{0, extra / 2});
    }
    if (uiPanel) FitDialogPanel(uiPanel, uiPanel->SizeDelta(), isLandscape, true);
}

void UIOption::GrowForRows() {
    constexpr int kTemplateRows = 6;
    Eng::Node* rows = uiPanel ? uiPanel->Find("Rows") : nullptr;
    if (!rows) return;
    std::vector<Eng::Node*> shown;
    for (size_t i = 0; i < rows->ChildCount(); ++i)
        if (rows->Child(i)->ActiveSelf()) shown.push_back(rows->Child(i));
    const int count = static_cast<int>(shown.size());
    if (count <= kTemplateRows) return;
    if (!isLandscape) {
        // A tighter step keeps the panel within a phone's height; the panel grows by what the
        // rows take more, the rows and the top bar move up and the controls below down.
        constexpr float kStep = 85.f, kTemplateStep = 95.f, kTop = 285.f;
        const float extra = static_cast<float>(count) * kStep - kTemplateRows * kTemplateStep;
        uiPanel->SetSizeDelta(uiPanel->SizeDelta() + Eng::Vec2{0, extra});
        for (int i = 0; i < count; ++i) {
            shown[static_cast<size_t>(i)]->SetSize(Eng::Vec2{580, kStep - 5});
            shown[static_cast<size_t>(i)]->SetAnchoredPosition(Eng::Vec2{0, kTop - static_cast<float>(i) * kStep});
        }
        for (const char* path : {"TopBar", "Rows"})
            if (Eng::Node* n = uiPanel->Find(path)) n->SetAnchoredPosition(n->AnchoredPosition() + Eng::Vec2{0, extra / 2});
        for (const char* path : {"StatisticsButton", "Privacy"})
            if (Eng::Node* n = uiPanel->Find(path)) n->SetAnchoredPosition(n->AnchoredPosition() - Eng::Vec2{0, extra / 2});
        return;
    }
    // Landscape has little height between the bars: up to eight rows go in the template's two
    // columns at a tighter step, each label closer over its control; more take three narrower
    // columns of three.
    const bool twoColumns = count <= 8;
    const int perColumn = twoColumns ? 4 : 3;
    // Three columns take what width the screen has beyond the template's, up to a limit, and keep
    // a clear gap between them and from the panel's edges.
    if (!twoColumns) WidenForThreeColumns();
    // On a 16:9 phone the labels need nearly all the width; a wider panel spends some on air.
    const float panelW = uiPanel->SizeDelta().x;
    const float air = std::clamp((panelW - 792.f) / 4, 0.f, 10.f);
    const float kEdge = 16.f + air, kColumnGap = 12.f + air;
    const float threeW = (panelW - 2 * kEdge - 2 * kColumnGap) / 3;
    const float columnStep = twoColumns ? 380.f : threeW + kColumnGap, cellW = twoColumns ? 360.f : threeW;
    // Three columns are narrow: their labels take two lines, so their rows are taller.
    const float rowStep = twoColumns ? 92.f : 122.f, top = twoColumns ? 138.f : 127.f;
    const float toggleStep = twoColumns ? 178.f : cellW / 2, toggleW = twoColumns ? 174.f : cellW / 2 - 4;
    const float firstColumn = -columnStep * static_cast<float>((count + perColumn - 1) / perColumn - 1) / 2;
    {
        const float extra = static_cast<float>(perColumn) * rowStep - 3 * 105.f + 4;  // and a little room above and below
        uiPanel->SetSizeDelta(uiPanel->SizeDelta() + Eng::Vec2{0, extra});
        if (Eng::Node* n = uiPanel->Find("TopBar")) n->SetAnchoredPosition(n->AnchoredPosition() + Eng::Vec2{0, extra / 2});
        for (const char* path : {"StatisticsButton", "Privacy"})
            if (Eng::Node* n = uiPanel->Find(path)) n->SetAnchoredPosition(n->AnchoredPosition() - Eng::Vec2{0, extra / 2});
    }
    for (int i = 0; i < count; ++i) {
        Eng::Node* row = shown[static_cast<size_t>(i)];
        row->SetSize(Eng::Vec2{cellW, rowStep - 2});
        row->SetAnchoredPosition(Eng::Vec2{firstColumn + static_cast<float>(i / perColumn) * columnStep,
                                           top - static_cast<float>(i % perColumn) * rowStep});
        const float labelY = twoColumns ? 26.f : 28.f, controlY = twoColumns ? -20.f : -33.f;
        const float controlH = twoColumns ? 50.f : 56.f;
        if (Eng::Node* label = row->Find("Label")) {
            label->SetSize(Eng::Vec2{cellW - 8, twoColumns ? 38.f : 64.f});
            label->SetAnchoredPosition(Eng::Vec2{4, labelY});
        }
        if (Eng::Node* line = row->Find("Line")) line->SetSize(Eng::Vec2{cellW, 2});
        if (Eng::Node* button = row->Find("LanguageButton")) {
            button->SetSize(Eng::Vec2{cellW, controlH});
            button->SetAnchoredPosition(Eng::Vec2{0, controlY});
        }
        if (Eng::Node* sw = row->Find("Switch")) {
            sw->SetSize(Eng::Vec2{cellW, controlH});
            sw->SetAnchoredPosition(Eng::Vec2{0, controlY});
            for (size_t k = 0; k < sw->ChildCount(); ++k) {
                sw->Child(k)->SetSize(Eng::Vec2{toggleW, 50});
                sw->Child(k)->SetAnchoredPosition(Eng::Vec2{(static_cast<float>(k) - 0.5f) * toggleStep, 0});
            }
        }
    }
}

void UIOption::WidenForThreeColumns() {
    constexpr float kMostWidth = 900.f;
    const float room = DialogRoom(*uiPanel, isLandscape, true).x;
    const float width = uiPanel->SizeDelta().x;
    if (room <= width) return;
    const float grow = std::min(room, kMostWidth) - width;
    uiPanel->SetSizeDelta(uiPanel->SizeDelta() + Eng::Vec2{grow, 0});
    // The top bar spans the panel; its corner buttons keep their distance from the edges.
    if (Eng::Node* bar = uiPanel->Find("TopBar")) {
        bar->SetSize(Eng::Vec2{bar->Size().x + grow, bar->Size().y});
        if (Eng::Node* close = bar->Find("CloseButton"))
            close->SetAnchoredPosition(close->AnchoredPosition() + Eng::Vec2{grow / 2, 0});
    }
    if (Eng::Node* gift = uiPanel->Find("GiftIcon"))
        gift->SetAnchoredPosition(gift->AnchoredPosition() - Eng::Vec2{grow / 2, 0});
}

void UIOption::OnDraw1Changed(bool value) {
    Eng::Log::Info(std::string("OnDraw1Changed : ") + (value ? "True" : "False"));
    SettingManager::Instance().SetDifficulty(value ? 1 : 3);
}

void UIOption::OnLeftChanged(bool value) {
    SettingManager::Instance().SetLeftHand(value);
    EventManager::Instance().PostMessage(MsgType::UI_Setting_LeftHand_Changed);
}

void UIOption::OnMusicChanged(bool value) {
    SettingManager::Instance().SetMusicOn(value);
    EventManager::Instance().PostMessageData(MsgType::Game_BgMusic, value);
}

void UIOption::OnSoundChanged(bool value) { SettingManager::Instance().SetSound(value); }

void UIOption::OnNtfChanged(bool value) {
    SettingManager::Instance().SetNtfOn(value);
    if (auto& enable = KitSeam::Instance().notificationsEnabled) enable(value);
}

void UIOption::OnLanguageClick() {
    if (UIManager* ui = UIManager::Instance()) ui->Show(Templates::kUILanguages);
}

void UIOption::OnStatisticsClick() {
    if (UIManager* ui = UIManager::Instance()) ui->Show(Templates::kUIStatistics);
}

void UIOption::OnFourColourChanged(bool value) {
    SettingManager& settings = SettingManager::Instance();
    if (settings.IsFourColour() == value) return;  // an opening that sets the pair stores nothing new
    settings.SetFourColour(value);
    Card::RedrawAll();
}

void UIOption::OnLargeFacesChanged(bool value) {
    SettingManager& settings = SettingManager::Instance();
    if (settings.IsLargeFaces() == value) return;
    settings.SetLargeFaces(value);
    Card::RedrawAll();
    // A covered column card shows its whole index, so the columns' steps follow the index's
    // height: the table is laid out again, as after a change of hand.
    EventManager::Instance().PostMessage(MsgType::UI_Setting_LeftHand_Changed);
}

void UIOption::OnWinnableChanged(bool value) { SettingManager::Instance().SetWinnableNotice(value); }

void UIOption::OnPrivacyClick() {
    if (auto& show = KitSeam::Instance().showPrivacyChoices) show();
}

}  // namespace Quen
