#pragma once
// UILoadingScene covers the table while the game's managers come up. It is a plain screen
// component (not a managed view) on the root of the template "Prefabs/UILoading". When its node
// starts it runs its sequence once: it counts a percentage one frame per step, creating the sound
// manager, the settings and the player profile on the way, and after a short pause asks for the
// first game when the player has never started one, then goes away (a quick fade).
//
// The application controller makes it with Create() under the UI root at start-up, so it lies
// over every view and takes every touch until it is gone. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"
#include "table/AssetNames.h"

namespace Eng {
class Graphic;
class Node;
class Text;
}  // namespace Eng

namespace Quen {

class UILoadingScene : public Eng::Component {
public:
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Bg",
        "Progress/Track",
        "Progress/Track/Fill",
        "Progress/Percent",
    };
    static constexpr std::string_view kTemplate = Templates::kUILoadingPath;
    static constexpr float kEndPause = 0.5f;  // seconds between 100 % and the end
    static constexpr float kFadeOut = 0.25f;

    Eng::Text* textLoading = nullptr;  // "Progress/Percent"

    // Builds the loading screen under `parent` (the UI root; the engine's root when null) as its
    // last child, visible. A template that does not load is logged and replaced by a plain felt
    // cover with the percentage, so start-up still runs.
    static UILoadingScene* Create(Eng::Node* parent);
    // The loading screen of the current scene, or null.
    static UILoadingScene* Find();

    // The screen is visible (until the end of its sequence).
    bool IsShow() const { return shown_; }
    // Its sequence has not finished yet.
    bool IsRunning() const { return !finished_; }
    void Show();
    void Hide();

    // The percentage last shown, 0 to 100.
    int Percent() const { return percent_; }

    void Awake() override;
    void Start() override;

private:
    Eng::Task Run();
    void SetProgress(int percent, const std::string& text);
    void FitBackground();
    Eng::Node* fill_ = nullptr;   // "Progress/Track/Fill", its width follows the percentage
    Eng::Node* track_ = nullptr;  // "Progress/Track"
    Eng::Node* bg_ = nullptr;     // "Bg"
    std::vector<Eng::Graphic*> graphics_;
    std::vector<float> alphas_;
    int percent_ = 0;
    bool shown_ = false;
    bool finished_ = false;
    bool landscapeBg_ = false;
    Eng::TaskRunner runner_;
};

}  // namespace Quen
