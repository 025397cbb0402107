// The kit's canvas: the scene's own one is found, a bare scene gets one drawn above the game.
#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "services/AdCanvas.h"
#include "tests/services/ServicesFixture.h"

TEST(AdCanvas, FoundOrMadeOnceAboveTheGame) {
    SvcTest::Env env(SvcTest::FreshDir("adcanvas"));
    Eng::Node& root = env.engine->Root();
    Eng::Node::Create("MainCanvas", &root)->AddComponent<Eng::Canvas>()->SetSortingOrder(0);
    Eng::Node::Create("UICanvas", &root)->AddComponent<Eng::Canvas>()->SetSortingOrder(10);

    Eng::Node* made = Svc::AdCanvas();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Tag(), "AdCanvas");
    ASSERT_NE(made->GetCanvas(), nullptr);
    EXPECT_EQ(made->GetCanvas()->SortingOrder(), Svc::kAdCanvasSortingOrder);
    EXPECT_EQ(Svc::AdCanvas(), made);  // not a second one
    std::vector<Eng::Node*> order;
    Eng::RootDrawOrder(root, order);
    EXPECT_EQ(order.back(), made);
}

TEST(AdCanvas, NoEngineNoCanvas) {
    Eng::Context bare;
    EXPECT_EQ(Svc::AdCanvas(), nullptr);
}
