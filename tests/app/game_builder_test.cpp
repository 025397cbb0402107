// The game builder: what each option gives, the data folder read, the deal option reaching the
// table, and each built game living in a context of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>

#include "app/GameBuilder.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "table/GameLogic.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/TableSeams.h"
#include "tests/app/GameRunner.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "ui/UIManager.h"

namespace {

// Each test builds a real game through App::BuildGame from the options made here, changing just
// the fields it is about, then steps it by hand with Frames and inspects it. Many checks go
// through static accessors such as ShareData, Hooks and KzPlayerPrefs rather than the returned
// Game, so the Game must still be alive when they are read.
App::GameOptions Options() {
    App::GameOptions o;
    o.assetsDir = SOL_ASSETS_DIR;
    return o;
}

// Time advances by a fixed 1/60 s per step regardless of the wall clock, so 600 frames are ten
// seconds of game time.
void Frames(App::Game& g, int n) {
    for (int i = 0; i < n; ++i) g.engine->Frame(1 / 60.f);
}

TEST(GameBuilder, EachOptionGivesItsPartsOfTheGame) {
    struct Case {
        const char* name;
        bool screens, attach, dealLibrary;
    };
    for (const Case& c : {Case{"the app's game", true, true, true}, Case{"no screens", false, true, true},
                          Case{"the scene only", true, false, false}, Case{"no deal library", false, true, false}}) {
        SCOPED_TRACE(c.name);
        App::GameOptions o = Options();
        o.screens = c.screens;
        o.attach = c.attach;
        o.dealLibrary = c.dealLibrary;
        // The game is local to the loop body, so it is destroyed before the next case builds its
        // own.
        App::Game g = App::BuildGame(std::move(o));
        Frames(g, 2);
        EXPECT_EQ(Quen::UIManager::Instance() != nullptr, c.screens);
        EXPECT_EQ(g.scene.uiRoot != nullptr, c.screens);
        EXPECT_EQ(g.manager != nullptr, c.attach);
        EXPECT_EQ(g.scene.table->GetComponent<Quen::GameController>() != nullptr, c.attach);
        // Without attach the manager is expected to be null, so it may be dereferenced only in
        // this branch.
        if (c.attach) {
            EXPECT_TRUE(g.manager->gameController->IsReady());
        }
        EXPECT_EQ(static_cast<bool>(Quen::Hooks().fetchDeal), c.dealLibrary);
        ASSERT_FALSE(g.scene.canvases.empty());
    }
}

TEST(GameBuilder, AGivenDealIsWhatANewGameLaysOut) {
    std::vector<int32_t> deck(52);
    // Filling through reverse iterators puts 0 in the last element and 51 in the first.
    std::iota(deck.rbegin(), deck.rend(), 0);  // 51, 50, ... 0
    App::GameOptions o = Options();
    o.screens = false;
    o.deal = deck;
    App::Game g = App::BuildGame(std::move(o));
    Frames(g, 2);
    Quen::EventManager::Instance().PostMessage(Quen::MsgType::UI_Menu_NewGame);
    Frames(g, 600);
    Quen::GameLogic* logic = Quen::ShareData::Get().gameLogic;
    ASSERT_NE(logic, nullptr);
    std::vector<int32_t> dealt;
    for (const auto& d : logic->randoms) dealt.push_back(d.id);
    EXPECT_EQ(dealt, deck) << "dealt in the given order, never reshuffled";
    EXPECT_EQ(logic->levelCode, 1000);
    int onTable = 0;
    // The sum over the stacks shows that no card was lost or doubled in the deal, which the order
    // check above cannot tell.
    for (Quen::Stack* s : Quen::ShareData::Stacks()) onTable += s->GetSize();
    EXPECT_EQ(onTable, 52);
}

TEST(GameBuilder, TheStoreIsReadFromTheDataFolderBeforeTheScene) {
    auto dir = TestSupport::FreshDir("builder-data");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // BuildGame runs.
    std::ofstream(dir / "prefs.json") << R"({"format": 1, "values": {"Player_PlayTime": 7}})";
    // Starting at -1 tells a hook that never ran from one that found no stored value, which would
    // give 0.
    int seenBeforeScene = -1;
    App::GameOptions o = Options();
    o.dataDir = dir.string();
    o.beforeScene = [&] { seenBeforeScene = Kz::KzPlayerPrefs::GetInt("Player_PlayTime", 0); };
    App::Game g = App::BuildGame(std::move(o));
    EXPECT_EQ(seenBeforeScene, 7);
}

TEST(GameBuilder, EachGameHasItsOwnContext) {
    {
        // The inner scope destroys the first game before the checks below.
        App::Game first = App::BuildGame(Options());
        Kz::KzPlayerPrefs::SetInt("Builder_Mark", 1);
        EXPECT_EQ(&Eng::Context::Current(), first.context.get());
    }
    EXPECT_FALSE(Eng::Context::HasCurrent());
    App::Game second = App::BuildGame(Options());
    // The key set in the first game would show up here if the two games shared a store.
    EXPECT_FALSE(Kz::KzPlayerPrefs::HasKey("Builder_Mark"));
}

TEST(GameBuilder, AMissingAssetsFolderIsLoggedAndTheGameStillStarts) {
    App::GameOptions o = Options();
    o.assetsDir = "/nonexistent/sol-assets";
    o.dealLibrary = false;
    App::Game g = App::BuildGame(std::move(o));
    bool logged = false;
    // The |= keeps an earlier match when later lines lack the text.
    for (const std::string& l : Eng::Log::TakeCaptured()) logged |= l.find("assets folder not found") != std::string::npos;
    EXPECT_TRUE(logged);
    Frames(g, 2);
    EXPECT_TRUE(g.manager->gameController->IsReady());
}

}  // namespace
