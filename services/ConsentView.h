#pragma once
// The consent service's form as the player sees it: a panel in the game's style on the ad canvas
// (Svc::AdCanvas(), above every game view) with a title, a short text and
// two buttons of equal weight, "Consent" and "Do not consent". A mask under the panel takes every
// touch, and the form takes the back key (it stays up: the choice is required), so nothing below
// reacts while the form is up. A tap on a button closes the form and
// reports the answer once.
//
// Texts are localization keys (consent.*), so the form follows the game's language. The panel
// lays itself out for portrait or landscape and scales down to fit the canvas.
//
// The node lives on the ad canvas until it is answered (then it destroys itself). Main thread only.
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Eng {
class Engine;
class Node;
}

namespace Svc {

class ConsentView : public Eng::Component {
public:
    static constexpr std::string_view kNodeName = "ConsentForm";
    // Paths from the view's node, for the script driver and tests.
    static constexpr std::string_view kConsentButton = "Panel/ConsentButton";
    static constexpr std::string_view kDenyButton = "Panel/DenyButton";

    using Answered = std::function<void(bool consent)>;

    // Shows the form on the current engine's ad canvas; null without an engine.
    static ConsentView* Open(Answered answered);
    // The open form of the current scene, if any.
    static ConsentView* Find();

    void Choose(bool consent);
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void Build();
    void Layout();

    Answered answered_;
    Eng::Engine* engine_ = nullptr;
    int backSlot_ = 0;
    Eng::Vec2 laidOutFor_{-1, -1};
    bool done_ = false;
};

}  // namespace Svc
