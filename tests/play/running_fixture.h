#pragma once
// The running game with its screens: the table fixture of play_fixture.h plus a UI canvas with the
// view manager and its three layers, placed before the controller's node so the view manager is
// up when the controller starts (as in the app's main scene). Start-up therefore shows the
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
    explicit RunningTest(int playTime = 1) : PlayTest(playTime) {
        RegisterTableComponents();
        RegisterCommonViews();
        RegisterDialogViews();
        Kz::KzPlayerPrefs::SetString(PrefsKey::Setting_Language, "English");
        Eng::Node& root = engine_->Root();
        Eng::Node* uiNode = Eng::Node::Create("UICanvas", &root);
        uiCanvas_ = uiNode->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f);
        uiCanvas_->SetSortingOrder(10);
        Eng::Node* uiRoot = Eng::Node::Create("UIRoot", uiNode);
        uiRoot->StretchToParent();
        ui_ = uiRoot->AddComponent<UIManager>();
        for (auto [name, slot] : {std::pair{"NormalRoot", &ui_->normalRoot}, std::pair{"FixedRoot", &ui_->fixedRoot},
                                  std::pair{"PopUpRoot", &ui_->popupRoot}}) {
            Eng::Node* layer = Eng::Node::Create(name, uiRoot);
            layer->StretchToParent();
            *slot = layer;
        }
        uiNode->SetSiblingIndex(host_->GetSiblingIndex());
        manager_->canvasList.push_back(uiCanvas_);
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
