// The tablet test: the shorter side in density-independent pixels, and the configured override.
#include <gtest/gtest.h>

#include "services/AndroidUtils.h"
#include "services/ServiceConfig.h"
#include "tests/services/ServicesFixture.h"

// The shorter side in dp is pixels * 160 / dpi, and 600 or more is a tablet: 1200 at 320 dpi gives
// 600, while 1199 gives 599.5 and isn't rounded up. Swapped sides must give the same answer. With
// density 0 taken as 160, 720 pixels are 720 dp.
TEST(AndroidUtils, TabletByShorterSideInDp) {
    struct Case {
        int w, h;
        float dpi;
        bool tablet;
    } cases[] = {
        {720, 1280, 320, false},  {1280, 720, 320, false},  // 360 dp
        {1080, 2400, 420, false}, {2400, 1080, 420, false},
        {1536, 2048, 320, true},  {2048, 1536, 320, true},  // 768 dp
        {1200, 1920, 320, true},                            // exactly 600 dp
        {1199, 1920, 320, false}, {720, 1280, 0, true},     // unknown density counts as 160
    };
    for (const auto& c : cases)
        EXPECT_EQ(Svc::AndroidUtils::IsTabletScreen(c.w, c.h, c.dpi), c.tablet) << c.w << "x" << c.h << "@" << c.dpi;
}

TEST(AndroidUtils, ScreenOfTheEngineAndTheOverride) {
    SvcTest::Env env(SvcTest::FreshDir("android"));
    env.engine->GetScreen().SetSimulatedDpi(320);
    env.engine->GetScreen().SetSize(1536, 2048);
    EXPECT_TRUE(Svc::AndroidUtils::IsTablet());
    // The screen still measures 768 dp here, so only the override can turn the answer to false.
    Svc::Config().Set("android.isTablet", false);
    EXPECT_FALSE(Svc::AndroidUtils::IsTablet());
    // "auto" hands the decision back to the screen, now 360 dp.
    Svc::Config().Set("android.isTablet", "auto");
    env.engine->GetScreen().SetSize(720, 1280);
    EXPECT_FALSE(Svc::AndroidUtils::IsTablet());
}
