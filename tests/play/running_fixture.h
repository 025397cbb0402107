#pragma once
// The running game with its screens: the game of play_fixture.h with the main scene's UI canvas,
// the view manager and its three layers, as the app builds it. Start-up therefore shows the
// loading screen, the menu bar and the score bar; Boot() lets the loading screen run out. The
// ad kit's seam is open to the test (Kit()).
#include <string>

#include "engine/Canvas.h"
#include "play/DeviceOrientationChange.h"
#include "play/GameManager.h"
#include "table/Prefab.h"
#include "tests/play/play_fixture.h"
#include "ui/UDGameScore.h"
#include "ui/UIGameComplete.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIToast.h"
#include "ui/UIViews.h"

namespace play_test {

class RunningTest : public PlayTest {
protected:
    explicit RunningTest(int playTime = 1) : PlayTest(playTime, true) {
        uiCanvas_ = game_.scene.uiCanvas->GetComponent<Eng::Canvas>();
        ui_ = game_.scene.uiRoot->GetComponent<UIManager>();
    }

    // Start-up, then the loading screen's whole sequence and its fade.
    void Boot() {
        StartGame();
        for (int i = 0; i < 600 && (manager_->IsStartUpPending() || LoadingShown()); ++i) Frame();
        Frames(30);
        ASSERT_FALSE(manager_->IsStartUpPending());
        Eng::Log::TakeCaptured();
    }

    static bool LoadingShown() {
        UILoadingScene* l = UILoadingScene::Find();
        return l && l->GetNode()->ActiveSelf();
    }

    KitSeam& Kit() { return KitSeam::Instance(); }

    template <class V>
    V* OpenView() const {
        V* v = ui_->GetUIView<V>();
        return v && v->IsActive() ? v : nullptr;
    }
    UINoMoreMove* NoMoreMoveDialog() const {
        auto* v = dynamic_cast<UINoMoreMove*>(ui_->FindView(UINoMoreMove::kTemplate));
        return v && v->IsActive() ? v : nullptr;
    }

    // Whether a captured log line contains `text` (takes the captured lines).
    static bool Logged(const std::string& text) {
        bool found = false;
        for (const std::string& l : Eng::Log::TakeCaptured())
            if (l.find(text) != std::string::npos) found = true;
        return found;
    }

    void InjectPause(bool paused) {
        Eng::PlatformEvent ev;
        ev.type = paused ? Eng::PlatformEventType::Pause : Eng::PlatformEventType::Resume;
        engine_->InjectEvent(ev);
        Frame();
    }
    void PressBack() {
        Eng::PlatformEvent ev;
        ev.type = Eng::PlatformEventType::Key;
        ev.key = Eng::Key::Back;
        engine_->InjectEvent(ev);
        Frame();
    }

    Eng::Canvas* uiCanvas_ = nullptr;
    UIManager* ui_ = nullptr;
};

}  // namespace play_test
