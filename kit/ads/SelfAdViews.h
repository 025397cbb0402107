#pragma once
// The self-promotion views on the ad canvas, in the game's style.
//
// SelfAdInterstitial ("KzAdsWindow") shows one picture of a campaign for the screen's orientation
// over a dark backdrop that takes every touch, with a round close button; a tap on the picture
// ("PictureButton") reports AD_RECOMMEND_INTERSTITIAL, opens the campaign's link and closes.
// SelfAdQuitDialog ("KzAdQuit") is the quit prompt with a campaign: a title, the picture, Exit
// (closes and sends the app to the background) and Cancel; a tap on the picture reports
// AD_RECOMMEND_QUIT, opens the link and closes. While banners sit at the bottom, both keep
// SelfAdWrapper::BANNER_HEIGHT units free above the bottom edge so the banner stays visible.
//
// Each is made once under the canvas and shown again with the next campaign. A closed view holds
// no campaign; a picture that arrives later is only cached. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Eng { class Node; class Image; }

namespace Kz {

class SelfAdCampaign;

class SelfAdView : public Eng::Component {
public:
    bool IsOpen() const;
    // Closes without a tap on the picture (the close button, Cancel, the back key).
    void Close();
    const std::shared_ptr<SelfAdCampaign>& Campaign() const { return campaign_; }
    void Update(float dt) override;

    // Closes every self-promotion view open under the canvas; whether there was one.
    static bool CloseAll(Eng::Node* canvas);

protected:
    // Loads the campaign's picture for the orientation; false when it has none.
    bool Fill(const std::shared_ptr<SelfAdCampaign>& campaign);
    void OnPicture(const char* eventName);
    virtual void Layout() = 0;
    void Finish();

    std::shared_ptr<SelfAdCampaign> campaign_;
    std::function<void()> onClosed_;
    Eng::Image* picture_ = nullptr;
    Eng::Vec2 laidOutFor_{-1, -1};
    bool portrait_ = true;
};

class SelfAdInterstitial : public SelfAdView {
public:
    static constexpr const char* kName = "KzAdsWindow";
    // Makes (or finds) the view under `canvas`.
    static SelfAdInterstitial* Make(Eng::Node* canvas);
    // False (nothing shown) when the campaign has no picture for the screen's orientation.
    bool Show(const std::shared_ptr<SelfAdCampaign>& campaign, const std::string& tracking, std::function<void()> onClosed);
    const std::string& Tracking() const { return tracking_; }

private:
    void Build();
    void Layout() override;
    std::string tracking_;
};

class SelfAdQuitDialog : public SelfAdView {
public:
    static constexpr const char* kName = "KzAdQuit";
    static SelfAdQuitDialog* Make(Eng::Node* canvas);
    bool Show(const std::shared_ptr<SelfAdCampaign>& campaign);
    void Exit();

private:
    void Build();
    void Layout() override;
};

}  // namespace Kz
