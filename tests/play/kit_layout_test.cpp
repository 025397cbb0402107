// What the table tells the ad kit and hears from it about the screen: a turn of the screen is
// passed on (banners are sized for the shape), and a banner at the bottom moves the menu bar and
// every card above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/PrefsKey.h"
#include "engine/Button.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/play/running_fixture.h"

namespace play_test {
namespace {

class KitLayoutTest : public RunningTest, public ::testing::WithParamInterface<bool> {
protected:
    // The lowest screen y (origin top-left) reached by the menu bar's buttons and by any card.
    float ButtonsBottom() {
        UIMenu* menu = OpenView<UIMenu>();
        if (!menu || !menu->undoButton) return -1;
        const Eng::RectF r = menu->undoButton->GetNode()->ScreenRect();
        return r.y + r.h;
    }
    float CardsBottom() {
        float bottom = 0;
        for (Card* c : ShareData::Cards()) {
            const Eng::RectF r = c->node().ScreenRect();
            bottom = std::max(bottom, r.y + r.h);
        }
        return bottom;
    }
};

TEST_P(KitLayoutTest, ABannerAtTheBottomLiftsTheBarAndTheTallestPileAboveIt) {
    const bool landscape = GetParam();
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Orientation, landscape ? 1 : 0);
    Boot();
    // A full tableau column: the pile that reaches lowest.
    SetTable({{0, "KS QH JS 10H 9S 8H 7S 6H 5S 4H 3S 2H AS"}, {14, "KD?"}});
    Frames(6);
    const float h = static_cast<float>(engine_->GetScreen().Height());
    const float banner = 150;
    ASSERT_GT(ButtonsBottom(), h - banner) << "without a banner the bar sits lower than its top";

    float shown = banner;
    Kit().bannerHeight = [&shown] { return shown; };
    manager_->OnBannerStateChanged();
    Frames(6);
    EXPECT_LE(ButtonsBottom(), h - banner);
    EXPECT_LE(CardsBottom(), h - banner);

    // Gone again: the bar returns to the bottom edge.
    shown = 0;
    manager_->OnBannerStateChanged();
    Frames(6);
    EXPECT_GT(ButtonsBottom(), h - banner);
}

INSTANTIATE_TEST_SUITE_P(Orientations, KitLayoutTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Landscape" : "Portrait"; });

TEST_F(RunningTest, TurningTheScreenTellsTheKitTheNewShape) {
    Boot();
    std::vector<bool> told;
    Kit().setOrientation = [&told](bool landscape) { told.push_back(landscape); };
    EventManager::Instance().PostMessageData(MsgType::UI_Setting_Orientation_Changed, std::string("Landscape"));
    Frames(6);
    EventManager::Instance().PostMessageData(MsgType::UI_Setting_Orientation_Changed, std::string("Portrait"));
    Frames(6);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace play_test
