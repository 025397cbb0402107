// The application controller: start-up (orientation, table size, the first deal of a new
// player), the game clock, undo with its cost, new game and replay.
#include <numeric>
#include <random>

#include "data/PlayerManager.h"
#include "data/SettingManager.h"
#include "play/GameSaveHelper.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

// The same seed gives the same order on every call within a build, so a test can name its deck by
// a number. The standard does not fix how std::shuffle draws from the generator, so tests should
// not spell out the resulting cards.
std::vector<int32_t> Deck(unsigned seed) {
    std::vector<int32_t> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(deck.begin(), deck.end(), rng);
    return deck;
}

// Both ends count: CardsIn(0, 6) covers the seven tableau piles and CardsIn(0, 14) the whole
// table.
int CardsIn(int from, int to) {
    int n = 0;
    for (int id = from; id <= to; ++id) n += ShareData::GetStack(id)->GetSize();
    return n;
}

using ManagerTest = TableTest;

// Two idle seconds must leave the clock at zero; only the first move starts it.
TEST_F(ManagerTest, ClockStartsAtFirstMoveAndCountsWholeSeconds) {
    SetTable({{0, "5S AH"}, {1, "2H"}});
    Frames(120);
    EXPECT_FALSE(controller_->IsTimerRunning());
    EXPECT_EQ(Score()->GetTime(), 0);

    Tap(C("AH"));
    Settle();
    ASSERT_TRUE(controller_->IsTimerRunning());
    // Without a higher limit the engine would cut the long frame short, and the 1.5 s step below
    // would not reach the clock whole.
    engine_->maxDeltaTime = 2;  // let one frame last 1.5 s
    int64_t t = Score()->GetTime();
    Frame(1.5f);
    // The half second left over is dropped, not carried. The next second is due 1.0 s after this
    // frame: 0.98 s is still short of it, 0.98 + 0.03 = 1.01 s is past it. A clock that kept the
    // remainder would already tick in the 0.98 s frame.
    EXPECT_EQ(Score()->GetTime(), t + 1);  // not two
    Frame(0.98f);
    EXPECT_EQ(Score()->GetTime(), t + 1);  // the next second starts a full second later
    Frame(0.03f);
    EXPECT_EQ(Score()->GetTime(), t + 2);
}

// Three moves earn 10 + 10 + 5 = 25 points. Undoing the last takes back its 5 and charges 5 more,
// leaving 15, and the undo itself counts as the fourth step.
TEST_F(ManagerTest, UndoReversesTheLastMoveAndChargesItsCost) {
    SetTable({{0, "5S"}, {1, "2H"}, {11, "AH"}, {12, "4D"}});
    auto offers = Listen(MsgType::Game_ShowAutoComplete);
    Tap(C("AH"));  // waste to foundation: 10
    Settle();
    Tap(C("2H"));  // tableau to foundation: 10
    Settle();
    Tap(C("4D"));  // waste to tableau: 5
    Settle();
    ASSERT_EQ(DumpAll(), "0: 5S 4D | 7: AH 2H");
    ASSERT_EQ(Score()->GetScore(), 25);
    // Drains the sounds of the three moves, so that the list compared after the undo holds nothing
    // but its own.
    TakeSounds();
    int offersBefore = offers->count;

    Post(MsgType::UI_Menu_Undo);
    Settle();
    EXPECT_EQ(DumpAll(), "0: 5S | 7: AH 2H | 11: 4D");
    EXPECT_EQ(Score()->GetScore(), 25 - 5 - 5);  // the move's points back, then the cost
    EXPECT_EQ(Score()->GetStep(), 4);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"undo"});
    EXPECT_EQ(offers->count, offersBefore + 1);  // the offer is looked at again

    // Cards in flight: the request is dropped.
    Tap(C("4D"));
    // Posted with no frame in between, while 4D is still flying. The first undo left two records
    // and this move adds the third; an accepted undo would take it away again and send 4D back to
    // the waste.
    Post(MsgType::UI_Menu_Undo);
    Settle();
    EXPECT_EQ(DumpAll(), "0: 5S 4D | 7: AH 2H");
    EXPECT_EQ(ShareData::Get().recordList->Count(), 3);
}

// Each pass first plays a real move, so there is something to undo and the game state alone can be
// the reason for the refusal.
TEST_F(ManagerTest, UndoIsIgnoredWithoutAGameUnderWay) {
    for (GameState s : {GameState::UnStart, GameState::Complete}) {
        SetTable({{0, "5S"}, {11, "4D"}});
        Tap(C("4D"));
        Settle();
        Logic()->SetGameState(s);
        int score = Score()->GetScore();
        Post(MsgType::UI_Menu_Undo);
        Settle();
        EXPECT_EQ(DumpAll(), "0: 5S 4D");
        EXPECT_EQ(Score()->GetScore(), score);
    }
}

// The play count must rise in memory and in the stored preferences alike. A full deal puts 1 + 2 +
// ... + 7 = 28 cards on the tableau and leaves 52 - 28 = 24 on the stock.
TEST_F(ManagerTest, NewGameDealsCountsItAndRestartsTheClock) {
    SetTable({{0, "5S AH"}});
    Tap(C("AH"));
    Settle();
    ASSERT_TRUE(controller_->IsTimerRunning());
    int before = PlayerManager::Instance().PlayTime();

    DealDeck(Deck(7));
    EXPECT_EQ(PlayerManager::Instance().PlayTime(), before + 1);
    EXPECT_EQ(Kz::KzPlayerPrefs::GetInt(PrefsKey::Player_PlayTime), before + 1);
    EXPECT_EQ(Logic()->GetGameState(), GameState::Playing);
    EXPECT_EQ(CardsIn(0, 6), 28);
    EXPECT_EQ(S(Klondike::STOCK)->GetSize(), 24);
    EXPECT_FALSE(controller_->IsTimerRunning());
    EXPECT_EQ(Score()->GetTime(), 0);

    // A request while the deal is still being laid out is refused and counts nothing.
    Post(MsgType::UI_Menu_NewGame);
    // Makes sure the second request really arrives during the deal. The count then ends at before
    // + 2, one for DealDeck and one for the accepted request, and the type stays Normal.
    ASSERT_TRUE(Game()->isAutoPlay);
    Post(MsgType::UI_Menu_NewWinableGame);
    Settle();
    EXPECT_EQ(PlayerManager::Instance().PlayTime(), before + 2);
    EXPECT_EQ(Logic()->GetGameType(), GameType::Normal);
}

TEST_F(ManagerTest, ReplayDealsTheSameDeckAgain) {
    DealDeck(Deck(11));
    const std::string dealt = DumpAll();
    TapStock();
    Settle();
    // Guards the comparison below: had the stock touch changed nothing, finding the dealt table
    // again would prove nothing about the replay.
    ASSERT_NE(DumpAll(), dealt);
    ASSERT_TRUE(controller_->IsTimerRunning());

    Post(MsgType::UI_Menu_Replay);
    Settle();
    EXPECT_EQ(DumpAll(), dealt);
    EXPECT_EQ(Score()->GetStep(), 0);
    EXPECT_FALSE(controller_->IsTimerRunning());
    EXPECT_TRUE(manager_->CanReplayGame());
}

TEST_F(ManagerTest, PauseSavesTheGameState) {
    SetTable({{0, "5S AH"}});
    // The saved state is still 0 although a game is on the table, so the Playing found later can
    // only come from the pause.
    ASSERT_EQ(GameSaveHelper::GetGameState(), 0);
    Eng::PlatformEvent pause;
    pause.type = Eng::PlatformEventType::Pause;
    engine_->InjectEvent(pause);
    Frame();
    EXPECT_EQ(GameSaveHelper::GetGameState(), static_cast<int>(GameState::Playing));
}

// ---- start-up ----

class FirstStartTest : public PlayTest {
protected:
    // Zero games played makes this a new player, whose first deal raises the count to 1. The
    // default fixture stands for a returning player.
    FirstStartTest() : PlayTest(0) {}
};

TEST_F(FirstStartTest, NewPlayerGetsAGameDealtAtStart) {
    // Has to be in place before StartGame, because start-up itself fetches the first deal.
    Hooks().fetchDeal = [](GameType, int32_t, const DateTime&) {
        return std::optional<DealInfo>(DealInfo{1000, Deck(3), true});
    };
    EXPECT_TRUE(GameSequencePending());
    StartGame();
    Settle();
    EXPECT_FALSE(GameSequencePending());
    EXPECT_EQ(Logic()->GetGameState(), GameState::Playing);
    EXPECT_EQ(CardsIn(0, 6), 28);
    EXPECT_EQ(Kz::KzPlayerPrefs::GetInt(PrefsKey::Player_PlayTime), 1);
}

// The play count is 1 without a deal having been made here, and it must stay 1: start-up neither
// deals nor counts a game for this player.
TEST_F(PlayTest, ReturningPlayerWithoutSaveStartsOnAnEmptyTable) {
    StartGame();
    Frames(60);
    EXPECT_FALSE(GameSequencePending());
    EXPECT_EQ(Logic()->GetGameState(), GameState::UnStart);
    EXPECT_EQ(CardsIn(0, 14), 0);
    EXPECT_EQ(Kz::KzPlayerPrefs::GetInt(PrefsKey::Player_PlayTime), 1);
}

// One start-up: the stored setting and the way the device is held go in, the expected screen lock
// comes out.
struct OrientationCase {
    int setting;
    Eng::DeviceOrientation device;
    Eng::ScreenOrientation screen;  // where start-up locks the screen
};

class OrientationStartTest : public PlayTest, public ::testing::WithParamInterface<OrientationCase> {};

// The setting and the device orientation are written before StartGame, which reads them. The other
// expected values follow from the expected lock, not from the measured one, so a wrong lock cannot
// make them agree.
TEST_P(OrientationStartTest, StartUpLocksTheScreenAndSizesTheTable) {
    const OrientationCase& c = GetParam();
    Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Orientation, c.setting);
    engine_->GetScreen().SetDeviceOrientation(c.device);
    StartGame();
    const bool landscape = Eng::IsLandscape(c.screen);
    EXPECT_EQ(engine_->GetScreen().Orientation(), c.screen);
    EXPECT_EQ(manager_->myOrientation, landscape ? MyOrientation::Landscape : MyOrientation::Portrait);
    EXPECT_EQ(engine_->GetScreen().Width(), landscape ? 1280 : 720);
    EXPECT_EQ(canvas_->ReferenceResolution(), landscape ? Eng::Vec2(1280, 720) : Eng::Vec2(720, 1280));
    EXPECT_EQ(ShareData::GetGameTableWidth(landscape), landscape ? 1280 : 720);
    EXPECT_FALSE(ShareData::Get().HasNotch);
    // Every stack lies on the screen.
    for (Stack* s : ShareData::Stacks()) {
        Eng::RectF r = s->node().ScreenRect();
        EXPECT_GE(r.x, 0) << s->GetId();
        EXPECT_LE(r.x + r.w, engine_->GetScreen().Width()) << s->GetId();
        EXPECT_GE(r.y, 0) << s->GetId();
    }
}

// Settings 0 and 1 are paired with a device held the other way, to show that they ignore it.
// Setting 2 falls back to portrait when the device lies flat, and the value 7 ends in portrait
// too.
INSTANTIATE_TEST_SUITE_P(
    Settings, OrientationStartTest,
    ::testing::Values(OrientationCase{0, Eng::DeviceOrientation::LandscapeRight, Eng::ScreenOrientation::Portrait},
                      OrientationCase{1, Eng::DeviceOrientation::Portrait, Eng::ScreenOrientation::LandscapeLeft},
                      // Auto follows the device, but the screen locks to landscape-left.
                      OrientationCase{2, Eng::DeviceOrientation::LandscapeRight, Eng::ScreenOrientation::LandscapeLeft},
                      OrientationCase{2, Eng::DeviceOrientation::FaceUp, Eng::ScreenOrientation::Portrait},
                      OrientationCase{7, Eng::DeviceOrientation::Portrait, Eng::ScreenOrientation::Portrait}));

// The safe area starts 80 px down, but the table gives up only 60: it runs from y = 60 to the
// bottom edge, 1280 - 60 = 1220 high, and keeps its full width.
TEST_F(PlayTest, CutOutInsetsTheTable) {
    engine_->GetScreen().SetSimulatedSafeArea(Eng::RectF{0, 80, 720, 1200});
    StartGame();
    EXPECT_TRUE(ShareData::Get().HasNotch);
    EXPECT_EQ(ShareData::GetGameTableHeight(false), 1280 - 60);
    EXPECT_EQ(ShareData::GetGameTableWidth(false), 720);
    Eng::RectF panel = table_->ScreenRect();
    EXPECT_FLOAT_EQ(panel.y, 60);
    EXPECT_FLOAT_EQ(panel.h, 1220);
}

}  // namespace
}  // namespace play_test
