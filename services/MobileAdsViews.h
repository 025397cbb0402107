#pragma once
// The test ads' views on the AdCanvas, made and driven by the mobile-ads stand-in (MobileAds.h).
//
// TestAdView is a full-screen ad: a dim backdrop that is the ad's body (a tap is a click), a panel
// with "Test Ad", the format, the unit id and the countdown, and a round close button at the top
// right. Its parts, for the script driver: "BodyButton", "CloseButton". TestBannerStrip is a
// banner: a strip across the bottom (or top) of the safe area, the banner's own size, whose tap is
// a click; part "BodyButton". Main thread only.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "services/MobileAds.h"

namespace Eng { class Node; class Text; }

namespace Svc {

class TestAdView : public Eng::Component {
public:
    // A new view under `canvas`, topmost; null without a canvas.
    static Eng::Node* Open(Eng::Node* canvas, AdFormat format, const std::string& unit, float countdown, bool closeable);

    float Remaining() const { return remaining_; }
    void Update(float dt) override;

private:
    void Refresh();
    AdFormat format_ = AdFormat::Interstitial;
    float remaining_ = 0;
    bool ended_ = false;
    Eng::Text* countdown_ = nullptr;
    Eng::Node* close_ = nullptr;
};

class TestBannerStrip : public Eng::Component {
public:
    // Makes, places, shows, hides or drops the banner's strip to match its state.
    static void Sync(BannerView& banner);

    void Update(float dt) override;  // follows the screen's size and safe area

private:
    void Place();
    std::weak_ptr<BannerView> banner_;
};

}  // namespace Svc
