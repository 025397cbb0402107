#include "ui/UIOption.h"

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIStartGameBox.h"

namespace Quen {

namespace {

constexpr Eng::Vec2 kPanelPortrait{660, 900};
constexpr Eng::Vec2 kPanelLandscape{792, 520};
constexpr float kTopBarPortrait = 110, kTopBarLandscape = 90;

// The rows in order. Portrait stacks them, label left and control right; landscape splits them
// into two columns of three, each label over its control.
constexpr const char* kRows[] = {"Draw", "Hand", "Music", "Sound", "Notify", "Language"};
constexpr float kRowPortraitTop = 285, kRowPortraitStep = 95, kRowPortraitWidth = 580;
constexpr Eng::Vec2 kControlPortrait{260, 64}, kSegmentPortrait{124, 56};
constexpr float kRowLandscapeTop = 110, kRowLandscapeStep = 105, kRowLandscapeWidth = 360, kColumnX = 190;
constexpr Eng::Vec2 kControlLandscape{360, 56}, kSegmentLandscape{174, 50};
constexpr float kStatisticsPortraitY = -330, kStatisticsLandscapeY = -200;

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
    giftIcon = root.Find("Panel/GiftIcon");

    if (draw1Toggle) draw1Toggle->onValueChanged.Add([this](bool v) { OnDraw1Changed(v); });
    if (leftToggle) leftToggle->onValueChanged.Add([this](bool v) { OnLeftChanged(v); });
    if (musicOnToggle) musicOnToggle->onValueChanged.Add([this](bool v) { OnMusicChanged(v); });
    if (soundOnToggle) soundOnToggle->onValueChanged.Add([this](bool v) { OnSoundChanged(v); });
    if (ntfOnToggle) ntfOnToggle->onValueChanged.Add([this](bool v) { OnNtfChanged(v); });
    if (languageButton) languageButton->onClick.Add([this] { OnLanguageClick(); });
    if (statisticsButton) statisticsButton->onClick.Add([this] { OnStatisticsClick(); });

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
    ShowLanguageName();
    // Self-promotion seam: UIGiftIcon::ShowAdIcon() on `giftIcon` once the self-promotion kit
    // exists.
}

void UIOption::ShowLanguageName() {
    I18NManager& i18n = I18NManager::Instance();
    if (languageText) languageText->SetText(i18n.GetSuportLanguageDesc(i18n.GetLanguage()));
}

void UIOption::Layout() {
    Eng::Node& root = node();
    const Eng::Vec2 panel = isLandscape ? kPanelLandscape : kPanelPortrait;
    FitDialogPanel(uiPanel, panel, isLandscape, true);
    if (Eng::Node* bar = root.Find("Panel/TopBar")) {
        const float h = isLandscape ? kTopBarLandscape : kTopBarPortrait;
        bar->SetSize({panel.x, h});
        bar->SetAnchoredPosition({0, panel.y / 2 - h / 2});
        if (Eng::Node* close = bar->Find("CloseButton")) close->SetAnchoredPosition({panel.x / 2 - 56, 0});
    }
    const float width = isLandscape ? kRowLandscapeWidth : kRowPortraitWidth;
    const Eng::Vec2 control = isLandscape ? kControlLandscape : kControlPortrait;
    const Eng::Vec2 segment = isLandscape ? kSegmentLandscape : kSegmentPortrait;
    for (int i = 0; i < 6; ++i) {
        Eng::Node* row = root.Find(std::string("Panel/Rows/") + kRows[i]);
        if (!row) continue;
        row->SetSize({width, 90});
        Eng::Node* label = row->Find("Label");
        Eng::Node* switchNode = row->Find("Switch");
        Eng::Node* button = row->Find("LanguageButton");
        Eng::Vec2 controlAt;
        if (isLandscape) {
            const int column = i / 3, line = i % 3;
            row->SetAnchoredPosition({column == 0 ? -kColumnX : kColumnX, kRowLandscapeTop - line * kRowLandscapeStep});
            if (label) {
                label->SetSize({width - 8, 34});
                label->SetAnchoredPosition({4, 28});
            }
            controlAt = {0, -18};
        } else {
            row->SetAnchoredPosition({0, kRowPortraitTop - i * kRowPortraitStep});
            if (label) {
                label->SetSize({width - 300, 60});
                label->SetAnchoredPosition({-width / 2 + 10 + (width - 300) / 2, 0});
            }
            controlAt = {width / 2 - control.x / 2 - 10, 0};
        }
        for (Eng::Node* c : {switchNode, button}) {
            if (!c) continue;
            c->SetSize(control);
            c->SetAnchoredPosition(controlAt);
        }
        if (switchNode && switchNode->ChildCount() == 2) {
            const float x = control.x / 4 - 1;
            switchNode->Child(0)->SetSize(segment);
            switchNode->Child(0)->SetAnchoredPosition({-x, 0});
            switchNode->Child(1)->SetSize(segment);
            switchNode->Child(1)->SetAnchoredPosition({x, 0});
        }
        if (Eng::Node* line = row->Find("Line")) line->SetSize({width, 2});
    }
    if (Eng::Node* stats = root.Find("Panel/StatisticsButton")) {
        stats->SetAnchoredPosition({0, isLandscape ? kStatisticsLandscapeY : kStatisticsPortraitY});
        stats->SetSize(isLandscape ? Eng::Vec2{400, 84} : Eng::Vec2{460, 96});
    }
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

}  // namespace Quen
