// The gift icon of the options screen: hidden without a campaign, the recommended campaign's icon
// when there is one, and after a tap the next campaign in rotation (or hidden when `oneTime`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "table/KitSeam.h"
#include "tests/support/TestPng.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIGiftIcon.h"
#include "ui/UIOption.h"

namespace ScreenTest {
namespace {

class GiftIconTest : public ScreenFixture {};

TEST_F(GiftIconTest, ATapShowsTheCampaignAndBringsTheNextOrHidesWhenOneTime) {
    const std::filesystem::path icon = std::filesystem::path(SOL_BINARY_DIR) / "test-scratch" / "gift_icon.png";
    std::filesystem::create_directories(icon.parent_path());
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before anything can load it.
    std::ofstream(icon, std::ios::binary) << TestSupport::MakePng(16, 16, {200, 60, 40}, {200, 60, 40});
    Quen::KitSeam& kit = Quen::KitSeam::Instance();
    std::vector<std::string> ready;  // the rotation the kit would give
    std::size_t next = 0;
    std::vector<std::string> clicked;
    // Each call hands out the next entry and wraps round: with two campaigns the calls give com.a,
    // com.b, com.a. The empty check also keeps the remainder from dividing by zero.
    kit.giftCampaign = [&]() -> std::optional<Quen::KitSeam::GiftCampaign> {
        if (ready.empty()) return std::nullopt;
        return Quen::KitSeam::GiftCampaign{ready[next++ % ready.size()], icon.string()};
    };
    kit.giftClicked = [&](const std::string& id) { clicked.push_back(id); };

    for (bool oneTime : {false, true}) {
        SCOPED_TRACE(oneTime ? "oneTime" : "again");
        // With no campaign ready while the screen opens, the rotation doesn't advance. That is why
        // the explicit ShowAdIcon further down gets com.a and the tap then brings com.b.
        ready.clear();
        next = 0;
        clicked.clear();
        ui_->Show("UIOption");
        StepSeconds(0.4f);
        auto* options = View<Quen::UIOption>();
        ASSERT_NE(options, nullptr);
        Quen::UIGiftIcon* gift = Quen::GiftIconOf(options->giftIcon);
        ASSERT_NE(gift, nullptr);
        gift->oneTime = oneTime;
        EXPECT_FALSE(options->giftIcon->ActiveInHierarchy()) << "no campaign ready";

        ready = {"com.a", "com.b"};
        gift->ShowAdIcon();
        ASSERT_TRUE(options->giftIcon->ActiveInHierarchy());
        EXPECT_EQ(gift->currentCampaign, "com.a");
        Tap(options->giftIcon);
        EXPECT_EQ(clicked, std::vector<std::string>{"com.a"});
        // The tap reports the campaign in both passes; oneTime only decides whether the icon stays
        // with the next one or goes.
        EXPECT_EQ(options->giftIcon->ActiveInHierarchy(), !oneTime);
        if (!oneTime) {
            EXPECT_EQ(gift->currentCampaign, "com.b");
        }
        // Close returns false once nothing is left to close, so the loop clears every view on the
        // back stack before the next pass.
        while (ui_->Close()) {
        }
        StepSeconds(0.5f);
    }
    // The seam is a shared instance and these functions refer to locals of this test, so they are
    // taken out before those locals go.
    kit.giftCampaign = nullptr;
    kit.giftClicked = nullptr;
}

}  // namespace
}  // namespace ScreenTest
