#include "ui/UIOption.h"

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "table/KitSeam.h"
#include "ui/I18NManager.h"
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
    winnableRow = root.Find("Panel/Winnable");
    winnableOnToggle = ToggleAt(root, "Panel/Winnable/Switch/WinnableOnToggle");
    winnableOffToggle = ToggleAt(root, "Panel/Winnable/Switch/WinnableOffToggle");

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
    SetPair(winnableOnToggle, winnableOffToggle, settings.IsWinnableNotice());
    ShowLanguageName();
    // Self-promotion seam: UIGiftIcon::ShowAdIcon() on `giftIcon` once the self-promotion kit
    // exists.
}

void UIOption::ShowLanguageName() {
    I18NManager& i18n = I18NManager::Instance();
    if (languageText) languageText->SetText(i18n.GetSuportLanguageDesc(i18n.GetLanguage()));
}

void UIOption::Layout() {
    // Portrait stacks the rows, label left and control right; landscape splits them into two
    // columns of three, each label over its control (the template's landscape blocks).
    Eng::Template::Orient(node(), isLandscape);
    // The rows under the others (the winnable row always, the privacy row where a consent choice is
    // required) take one row each: the panel grows by them, the rows above move up and the
    // statistics button down, so the template's spacing stays. The template places each as if it
    // were the only one.
    const bool privacy = privacyRow && KitSeam::Instance().IsPrivacyChoiceRequired();
    if (privacyRow) privacyRow->SetActive(privacy);
    const int added = (privacy ? 1 : 0) + (winnableRow ? 1 : 0);
    if (added > 0 && uiPanel) {
        const float step = isLandscape ? 105.f : 95.f;
        const float extra = step * static_cast<float>(added);
        uiPanel->SetSizeDelta(uiPanel->SizeDelta() + Eng::Vec2{0, extra});
        for (const char* path : {"TopBar", "Rows"})
            if (Eng::Node* n = uiPanel->Find(path)) n->SetAnchoredPosition(n->AnchoredPosition() + Eng::Vec2{0, extra / 2});
        if (Eng::Node* n = uiPanel->Find("StatisticsButton"))
            n->SetAnchoredPosition(n->AnchoredPosition() - Eng::Vec2{0, extra / 2});
        // With both, the winnable row comes first and the privacy row one step lower.
        const float shift = (extra - step) / 2;
        if (winnableRow) winnableRow->SetAnchoredPosition(winnableRow->AnchoredPosition() + Eng::Vec2{0, shift});
        if (privacy)
            privacyRow->SetAnchoredPosition(privacyRow->AnchoredPosition() +
                                            Eng::Vec2{0, shift - (winnableRow ? step : 0.f)});
    }
    if (uiPanel) FitDialogPanel(uiPanel, uiPanel->SizeDelta(), isLandscape, true);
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
    // Notification seam: NotificationManager::SetNotificationsEnabled(value) once the kit's local
    // notifications exist.
}

void UIOption::OnLanguageClick() {
    if (UIManager* ui = UIManager::Instance()) ui->Show(Templates::kUILanguages);
}

void UIOption::OnStatisticsClick() {
    if (UIManager* ui = UIManager::Instance()) ui->Show(Templates::kUIStatistics);
}

void UIOption::OnWinnableChanged(bool value) { SettingManager::Instance().SetWinnableNotice(value); }

void UIOption::OnPrivacyClick() {
    if (auto& show = KitSeam::Instance().showPrivacyChoices) show();
}

}  // namespace Quen
