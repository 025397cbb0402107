// A stored game in progress comes back only as a whole table: any save whose lists do not place
// every card once, face up or down, with a deal of every card, starts a fresh deal instead (and
// says why), with or without the loading screen. A whole table whose undo history names a card
// that is not there keeps the table and drops the history. Numbers restored from the save stay in
// range through the moves, undos and seconds that follow.
#include <functional>
#include <limits>
#include <numeric>
#include <random>

#include "data/PlayerManager.h"
#include "play/GameSaveHelper.h"
#include "play/QuTools.h"
#include "tests/play/running_fixture.h"

namespace play_test {
namespace {

using Kz::KzPlayerPrefs;

// The lists of a saved game.
struct StoredTable {
    std::vector<std::vector<int32_t>> stacks = std::vector<std::vector<int32_t>>(15);
    std::vector<int32_t> states = std::vector<int32_t>(52, 0);
    std::vector<int32_t> deal;
    std::string records = "[]";
};

// The table a new deal of a shuffled deck leaves: pile p holds p + 1 cards, the top one face up,
// and the other 24 lie face down on the stock.
StoredTable Dealt(unsigned seed) {
    StoredTable t;
    t.deal.resize(52);
    std::iota(t.deal.begin(), t.deal.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(t.deal.begin(), t.deal.end(), rng);
    int next = 51;
    for (int r = 0; r < 7; ++r)
        for (int p = r; p < 7; ++p) t.stacks[p].push_back(t.deal[next--]);
    for (int p = 0; p < 7; ++p) t.states[t.stacks[p].back()] = 1;
    t.stacks[Klondike::STOCK].assign(t.deal.begin(), t.deal.begin() + 24);
    return t;
}

void Store(const StoredTable& t, int state = 2) {
    KzPlayerPrefs::SetString(PrefsKey::GameData_Stacks, GameSaveData::StacksToJson(t.stacks));
    KzPlayerPrefs::SetString(PrefsKey::GameData_CardState, GameSaveData::IntsToJson(t.states));
    KzPlayerPrefs::SetString(PrefsKey::GameData_RandomCards, GameSaveData::IntsToJson(t.deal));
    KzPlayerPrefs::SetString(PrefsKey::GameData_Records, t.records);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Score, 35);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Step, 12);
    KzPlayerPrefs::SetString(PrefsKey::GameData_Time, "95");
    KzPlayerPrefs::SetString(PrefsKey::GameData_Date, "03/07/2025");
    KzPlayerPrefs::SetInt(PrefsKey::GameData_LevelCode, 4242);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Difficulty, 1);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_State, state);
}

bool LoggedWith(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::vector<int32_t>> LiveStacks() {
    std::vector<std::vector<int32_t>> out;
    for (Stack* s : ShareData::Stacks()) out.push_back(s->GetSaveData());
    return out;
}

// Shared checks of a start that had to deal afresh.
void ExpectFreshDeal(const std::vector<std::string>& log, const std::string& why) {
    EXPECT_TRUE(LoggedWith(log, "not a whole table (")) << why;
    EXPECT_TRUE(LoggedWith(log, why)) << why;
    EXPECT_TRUE(LoggedWith(log, "no usable saved table; a new game is dealt"));
    // A whole deal, as a new player gets it.
    EXPECT_EQ(ShareData::Get().gameLogic->GetGameState(), GameState::Playing);
    EXPECT_EQ(ShareData::GetStack(Klondike::STOCK)->GetSize(), 24);
    for (int p = 0; p < 7; ++p) {
        Stack* pile = ShareData::GetStack(p);
        ASSERT_EQ(pile->GetSize(), p + 1) << p;
        for (int i = 0; i <= p; ++i) EXPECT_EQ(pile->GetCard(i)->isUp, i == p) << p << "/" << i;
    }
    for (Card* c : ShareData::Cards()) {
        EXPECT_NE(c->stack, nullptr) << c->Id;
        EXPECT_FALSE(c->IsHidden()) << c->Id;
    }
    EXPECT_EQ(ShareData::Get().recordList->Count(), 0);
    EXPECT_EQ(ShareData::Get().gameScore->GetScore(), 0);
    // The game that could not come back is not counted, and the new deal replaced the save.
    EXPECT_EQ(PlayerManager::Instance().GetDataStatistics().Get(1)->gamePlayed, 0);
    auto saved = GameSaveHelper::LoadGame();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->stacks, LiveStacks());
    EXPECT_EQ(saved->cardState.size(), 52u);
    EXPECT_EQ(saved->randomCards.size(), 52u);
}

struct Damage {
    const char* what;
    std::function<void(StoredTable&)> apply;
    const char* why;  // how the log names it; "" when there is no save at all
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

const Damage kDamages[] = {
    {"a card state missing", [](StoredTable& t) { t.states.pop_back(); }, "51 card states, not 52"},
    {"a card on no stack", [](StoredTable& t) { t.stacks[Klondike::STOCK].erase(t.stacks[Klondike::STOCK].begin()); },
     "lies on no stack"},
    {"a card on two stacks",
     [](StoredTable& t) { t.stacks[Klondike::STOCK][0] = t.stacks[6].back(); }, "lies on stacks"},
    {"a stack missing", [](StoredTable& t) { t.stacks.pop_back(); }, "14 stacks, not 15"},
    {"a card that does not exist", [](StoredTable& t) { t.stacks[Klondike::STOCK][0] = 52; }, "holds card 52"},
    {"a hidden card on the table", [](StoredTable& t) { t.states[t.stacks[3].back()] = 2; }, "has the state 2"},
    {"an unknown card state", [](StoredTable& t) { t.states[t.stacks[0][0]] = 7; }, "has the state 7"},
    {"a short deal", [](StoredTable& t) { t.deal.resize(30); }, "the deal lists 30 cards"},
    {"a card dealt twice", [](StoredTable& t) { t.deal[0] = t.deal[1]; }, "twice"},
};

class BrokenSaveTest : public PlayTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(BrokenSaveTest, StartsAFreshDealAndSaysWhy) {
    StoredTable t = Dealt(11);
    GetParam().apply(t);
    Store(t);
    Frame();
    Frame();
    const std::vector<std::string> log = Eng::Log::TakeCaptured();
    Settle();
    ExpectFreshDeal(log, GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(Damages, BrokenSaveTest, ::testing::ValuesIn(kDamages));

TEST_F(PlayTest, AGameInProgressWithoutAnySaveStartsAFreshDeal) {
    KzPlayerPrefs::SetInt(PrefsKey::GameData_State, 2);
    Frame();
    Frame();
    const std::vector<std::string> log = Eng::Log::TakeCaptured();
    Settle();
    EXPECT_TRUE(LoggedWith(log, "no usable saved table; a new game is dealt"));
    EXPECT_EQ(Logic()->GetGameState(), GameState::Playing);
    EXPECT_EQ(S(Klondike::STOCK)->GetSize(), 24);
}

TEST_F(PlayTest, AWholeTableResumesAndAHistoryOffTheTableIsDropped) {
    StoredTable t = Dealt(12);
    t.records = "[{\"cards\":[60],\"origins\":[0],\"orders\":[0],\"flips\":[]}]";
    Store(t);
    Frame();
    Frame();
    const std::vector<std::string> log = Eng::Log::TakeCaptured();
    Settle();
    EXPECT_EQ(LiveStacks(), t.stacks) << "the table is kept";
    EXPECT_EQ(Logic()->GetGameState(), GameState::Playing);
    EXPECT_EQ(Score()->GetScore(), 35);
    EXPECT_EQ(ShareData::Get().recordList->Count(), 0);
    EXPECT_TRUE(LoggedWith(log, "the undo history does not fit the table"));
    EXPECT_FALSE(LoggedWith(log, "a new game is dealt"));
}

// With the loading screen, the fresh deal comes when the screen ends, as a new player's first one.
TEST_F(RunningTest, ABrokenSaveBehindTheLoadingScreenStartsAFreshDeal) {
    StoredTable t = Dealt(13);
    t.states.resize(40);
    Store(t);
    Frame();
    Frame();
    const std::vector<std::string> log = Eng::Log::TakeCaptured();
    EXPECT_EQ(Logic()->GetGameState(), GameState::UnStart) << "nothing to play until the deal";
    for (int i = 0; i < 600 && (manager_->IsStartUpPending() || LoadingShown()); ++i) Frame();
    Settle();
    ExpectFreshDeal(log, "40 card states, not 52");
}

// ---- numbers restored from a save ----

TEST_F(PlayTest, StoredNumbersAtTheLimitsStayInRangeThroughMovesUndosAndTheClock) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kTimeMax = std::numeric_limits<int64_t>::max();
    // The ace of spades face up on pile 0, every other card face down on the stock.
    StoredTable t;
    t.stacks[0] = {CardId("AS")};
    t.states[CardId("AS")] = 1;
    for (int id = 0; id < 52; ++id)
        if (id != CardId("AS")) t.stacks[Klondike::STOCK].push_back(id);
    t.deal.resize(52);
    std::iota(t.deal.begin(), t.deal.end(), 0);
    Store(t);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Score, kMax - 3);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Step, kMax);
    KzPlayerPrefs::SetString(PrefsKey::GameData_Time, std::to_string(kTimeMax));
    StartGame();
    ASSERT_EQ(Score()->GetScore(), kMax - 3);

    Tap(C("AS"));  // +10 points and a step
    Settle();
    ASSERT_EQ(Dump(Klondike::FIRST_FOUNDATION), "AS");
    EXPECT_EQ(Score()->GetScore(), kMax);
    EXPECT_EQ(Score()->GetStep(), kMax);
    Frames(130);  // the clock runs after the move
    EXPECT_EQ(Score()->GetTime(), kTimeMax);
    EXPECT_EQ(Score()->TimeString(), QuTools::TimeString(kMax));

    Post(MsgType::UI_Menu_Undo);  // the move's 10 points back, the undo's cost and a step
    Settle();
    EXPECT_EQ(Dump(0), "AS");
    EXPECT_EQ(Score()->GetScore(), kMax - 15);
    EXPECT_EQ(Score()->GetStep(), kMax);
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::GameData_Score), kMax - 15);
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::GameData_Step), kMax);
}

TEST_F(PlayTest, AStoredStepCountBelowZeroReadsAsZero) {
    StoredTable t = Dealt(14);
    Store(t);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Step, std::numeric_limits<int32_t>::min());
    StartGame();
    EXPECT_EQ(LiveStacks(), t.stacks);
    EXPECT_EQ(Score()->GetStep(), 0);
}

}  // namespace
}  // namespace play_test
