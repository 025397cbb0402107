/*
 * Adds dump fields for the game dialogs, the settings and the theme, plus a busy check that holds
 * `settle` while these screens animate. The dialog dumps go through the local OpenView, which
 * yields a view only when it is active and of the expected type, and then read the data object
 * attached to it. The settings and theme dumps ask their stores directly, so they work with no
 * screen open. A separate function feeds the asset check with text keys and pictures that are
 * named in code.
 */
#include "app/ScriptScreensB.h"

#include <string>

#include "app/AssetCheck.h"
#include "app/ScriptDriver.h"
#include "data/DataThemeList.h"
#include "data/PlayerManager.h"
#include "data/SettingManager.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Tween.h"
#include "ui/UDGameScore.h"
#include "ui/UDNoMoreMove.h"
#include "ui/UIDialog.h"
#include "ui/UIGameComplete.h"
#include "ui/UIManager.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIStartGameBox.h"
#include "ui/UITheme.h"
#include "ui/UIViews.h"

namespace App {

namespace {

// Looks up by exact name, with no prefix matching. Null covers a missing manager, a missing view,
// a view of another type and an inactive one, so callers need a single test.
template <class T>
T* OpenView(const std::string& name) {
    auto* ui = Quen::UIManager::Instance();
    auto* view = ui ? dynamic_cast<T*>(ui->FindView(name)) : nullptr;
    return view && view->IsActive() ? view : nullptr;
}

// One of these screens is still animating in or out.
bool ScreensBusy() {
    // The three named screens count as busy while closing or while any clip plays on them.
    // `uiAnimation` may be null, in which case only the closing flag decides.
    auto* ui = Quen::UIManager::Instance();
    if (!ui) return false;
    if (auto* box = OpenView<Quen::UIStartGameBox>("UIStartGameBox"))
        if (box->IsClosing() || (box->uiAnimation && box->uiAnimation->IsPlaying())) return true;
    if (auto* win = OpenView<Quen::UIGameComplete>("UIGameComplete"))
        if (win->IsClosing() || (win->uiAnimation && win->uiAnimation->IsPlaying())) return true;
    if (auto* stuck = OpenView<Quen::UINoMoreMove>(Quen::UINoMoreMove::kTemplate))
        if (stuck->IsClosing() || (stuck->uiAnimation && stuck->uiAnimation->IsPlaying())) return true;
    // Sliding dialogs move their root node; every one of them, the daily calendar too.
    for (const auto& [path, view] : ui->viewDict)
        if (dynamic_cast<Quen::UIDialog*>(view) && view->IsActive() && Eng::Tween::IsTweening(view->GetNode()))
            return true;
    return false;
}

}  // namespace

// Registers the dialog views before adding the fields. Each dump function looks its objects up
// again when called, so none of them holds a pointer to a view that may be gone by then.
void AddDialogCommands(ScriptDriver& driver) {
    Quen::RegisterDialogViews();
    driver.AddDumpField("gameComplete", []() -> nlohmann::json {
        auto* win = OpenView<Quen::UIGameComplete>("UIGameComplete");
        // A dialog that is open but carries no data of this type is reported as null, the same as
        // a closed one.
        const Quen::UDGameScore* d = win ? win->DataAs<Quen::UDGameScore>() : nullptr;
        if (!d) return nullptr;
        return {{"score", d->score},   {"steps", d->steps},   {"time", d->time},
                {"record", d->record}, {"today", d->today},   {"difficulty", d->difficulty},
                {"type", static_cast<int>(d->type)},          {"totalWin", d->totalWin},
                {"crowns", d->crowns}};
    });
    driver.AddDumpField("noMoreMove", []() -> nlohmann::json {
        auto* stuck = OpenView<Quen::UINoMoreMove>(Quen::UINoMoreMove::kTemplate);
        const Quen::UDNoMoreMove* d = stuck ? stuck->DataAs<Quen::UDNoMoreMove>() : nullptr;
        if (!d) return nullptr;
        // True only if the button exists and can be pressed, so a dialog without that button
        // reports false rather than failing.
        const bool video = stuck->videoGetButton && stuck->videoGetButton->IsInteractable();
        return {{"style", d->style}, {"canUseMagicWand", d->canUseMagicWand}, {"videoEnabled", video}};
    });
    driver.AddDumpField("settings", [] {
        Quen::SettingManager& s = Quen::SettingManager::Instance();
        return nlohmann::json{{"difficulty", s.GetDifficulty()}, {"leftHand", s.IsLeftHand()},
                              {"music", s.IsMusicOn()},          {"sound", s.IsPlaySound()},
                              {"notifications", s.IsNtfOn()}};
    });
    driver.AddDumpField("cardFaces", [] {
        Quen::SettingManager& s = Quen::SettingManager::Instance();
        return nlohmann::json{{"fourColour", s.IsFourColour()}, {"largeFaces", s.IsLargeFaces()}};
    });
    driver.AddDumpField("themeId", [] { return Quen::ProfileThemeList().selectId; });
    driver.AddBusyCheck(ScreensBusy);
}

void AddDialogAssetReferences(AssetCheckInput& in) {
    // These keys are listed by hand, so a text key newly used in code for these screens has to be
    // added here for the asset check to see it.
    for (const char* key : {"win.totalwins", "theme.locked_wins", "theme.locked", "nomoremove.offer",
                            "nomoremove.novideo", "nomoremove.nomagic"})
        in.codeTextKeys.push_back(key);
    // The theme entries show every theme's preview and card back.
    for (const Quen::DataTheme& theme : Quen::PlayerManager::Instance().GetThemeList().themeList) {
        // The theme holds only the bare picture names, and the folder is put in front here: a
        // thumbnail "x" becomes "Texture/bg_thumbnail/x". An empty theme list adds no pictures.
        in.codeSprites.push_back("Texture/bg_thumbnail/" + theme.thumbnail);
        in.codeSprites.push_back("Texture/Card/" + theme.cardBg);
    }
}

}  // namespace App
