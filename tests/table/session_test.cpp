// The game session: dealing a new game (library deal, shuffled deal, whole-deck fallback),
// replay, the win, the auto-complete offer, the shuffle's constraint and resuming at start-up.
#include <numeric>
#include <random>

#include "data/DealHooks.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "table/KitSeam.h"
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

// Drives whole games through NewGame, ReplayGame and Save. OfferDeal replaces the hook that
// fetches a library deal, and Deal starts a game and waits until the table is at rest. A test that
// skips OfferDeal gets no library deal and so sees the fallback shuffle. Tests that look at the
// state during dealing call NewGame themselves and settle later.
class SessionTest : public TableTest {
protected:
    // A full deck, ids 0 to 51 once each, in an order fixed by the seed. Repeated calls give equal
    // lists, so a test can spoil one copy and still know the rest.
    std::vector<int32_t> Deck() const {
        std::vector<int32_t> ids(52);
        std::iota(ids.begin(), ids.end(), 0);
        std::mt19937 rng(7);
        std::shuffle(ids.begin(), ids.end(), rng);
        return ids;
    }
    // The hook runs later, inside NewGame, so it keeps its own copies of the list and the code. It
    // returns the same deal on every fetch and notes the requested type.
    void OfferDeal(std::vector<int32_t> ids, int code = 4242) {
        Hooks().fetchDeal = [ids, code, this](GameType type, int32_t difficulty, const DateTime&) {
            ++fetched_;
            lastType_ = type;
            return std::optional<DealInfo>(DealInfo{code, ids, false});
        };
    }
    // NewGame leaves the state at Started, and only after settling is it Playing. Most checks need
    // the finished layout, hence the wait.
    void Deal(GameType type = GameType::Normal) {
        logic_->NewGame(type, std::chrono::system_clock::now());
        Settle();
    }
    // Tells a replay, which reuses the stored deck, from a new deal, which asks the library again.
    int fetched_ = 0;
    GameType lastType_ = GameType::Normal;
};

TEST_F(SessionTest, ANewDealLaysOutTheTable) {
    std::vector<int32_t> deck = Deck();
    OfferDeal(deck);
    logic_->NewGame(GameType::Normal, std::chrono::system_clock::now());
    EXPECT_EQ(logic_->GetGameState(), GameState::Started);
    // The flag is up for the whole deal and marks the table as moving by itself. NewGame is
    // refused while it is set.
    EXPECT_TRUE(game_->isAutoPlay);
    Settle();

    EXPECT_EQ(logic_->GetGameState(), GameState::Playing);
    EXPECT_FALSE(game_->isAutoPlay);
    EXPECT_EQ(logic_->GetLevelCode(), 4242);
    EXPECT_EQ(logic_->GetRandomCardIds(), deck);

    // Row r puts the next card from the top of the stock on piles r..6; the last id goes first.
    int next = 51;
    std::vector<std::vector<int32_t>> piles(7);
    // Row 0 takes ids at positions 51 to 45 for piles 0 to 6, row 1 takes 44 to 39 for piles 1 to
    // 6, and so on. After 28 cards next is 23, so positions 0 to 23 are what stays in the stock.
    for (int r = 0; r < 7; ++r)
        for (int p = r; p < 7; ++p) piles[p].push_back(deck[next--]);
    for (int p = 0; p < 7; ++p) {
        ASSERT_EQ(S(p)->GetSize(), p + 1);
        EXPECT_EQ(S(p)->GetSaveData(), piles[p]);
        // Only the last card of each pile is face up; pile 0 has just that one.
        for (int i = 0; i <= p; ++i) EXPECT_EQ(S(p)->GetCard(i)->isUp, i == p) << p << "/" << i;
    }
    EXPECT_EQ(S(14)->GetSize(), 24);
    EXPECT_EQ(S(14)->GetSaveData(), std::vector<int32_t>(deck.begin(), deck.begin() + 24));
    EXPECT_EQ(S(14)->GetFirstUpCard(), nullptr);
    for (int id = 7; id <= 13; ++id) EXPECT_TRUE(S(id)->IsEmpty());
    ExpectConsistent();
    for (Card* c : ShareData::Cards()) EXPECT_FALSE(c->IsHidden());

    // The 29th card from the top of the deck order is the first one drawn.
    EXPECT_EQ(game_->OnMainStackTouch(), 1);
    EXPECT_EQ(S(11)->GetTopCard()->Id, deck[51 - 28]);
}

TEST_F(SessionTest, WithoutADealTheWholeDeckIsShuffled) {
    // A leftover code from an earlier game, which the fallback has to clear.
    logic_->levelCode = 123;
    // Starts at a value no deal reports here, so a callback that never ran cannot pass for code 0.
    int reportedCode = -1;
    KitSeam::Instance().levelStart = [&](int32_t, int32_t code, GameType) { reportedCode = code; };
    Deal();
    EXPECT_EQ(logic_->GetLevelCode(), 0) << "no library deal, so no code of one";
    EXPECT_EQ(reportedCode, 0);
    std::vector<int32_t> ids = logic_->GetRandomCardIds();
    ASSERT_EQ(ids.size(), 52u);
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 52; ++i) EXPECT_EQ(ids[i], i);
    EXPECT_EQ(S(14)->GetSize(), 24);
    EXPECT_EQ(logic_->GetGameState(), GameState::Playing);
}

// A list is accepted only as a complete permutation of 52 ids. One repeated id (which also means
// one missing), one id beyond 51, a list of 30 and an empty list are each dropped whole, and the
// game is dealt from a fresh shuffle under code 0.
TEST_F(SessionTest, BrokenDealListsFallBackToAShuffle) {
    std::vector<int32_t> dup = Deck();
    dup[5] = dup[6];
    std::vector<int32_t> outOfRange = Deck();
    outOfRange[0] = 99;
    std::vector<int32_t> shortList = Deck();
    shortList.resize(30);
    for (const auto& ids : {dup, outOfRange, shortList, std::vector<int32_t>{}}) {
        OfferDeal(ids, 77);
        logic_->levelCode = 5;
        int reportedCode = -1;
        // Set again on each pass because the callback refers to this pass's reportedCode, which is
        // gone when the pass ends.
        KitSeam::Instance().levelStart = [&](int32_t, int32_t code, GameType) { reportedCode = code; };
        Deal();
        EXPECT_EQ(logic_->GetLevelCode(), 0) << "neither the broken row's code nor the previous one";
        EXPECT_EQ(reportedCode, 0);
        EXPECT_EQ(logic_->GetRandomCardIds().size(), 52u);
        ExpectConsistent();
    }
}

// A library deal is reshuffled only when three things hold: the type is Normal, more than 5 games
// have been started, and the draw is above 0.8. Each row that stays unshuffled breaks just one of
// them. A reshuffled deal reports 709394 in place of the library's own code.
TEST_F(SessionTest, WhenALibraryDealIsShuffled) {
    struct Case {
        GameType type;
        int gamesStarted;
        double draw;
        bool shuffled;
    } cases[] = {
        {GameType::Normal, 5, 0.99, false},  {GameType::Normal, 6, 0.99, true},
        {GameType::Normal, 6, 0.8, false},   {GameType::Normal, 6, 0.80000002, true},
        {GameType::Winnable, 9, 0.99, false}, {GameType::Daily, 9, 0.99, false},
    };
    std::vector<int32_t> deck = Deck();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 1000 + c.gamesStarted);
        OfferDeal(deck, 321);
        Deals().gamesStarted = [&] { return c.gamesStarted; };
        // The row with 0.80000002 also guards the type of the comparison: rounded to float, that
        // number equals 0.8 and the deal would not be shuffled.
        Hooks().shuffleDraw = [&] { return c.draw; };
        int reportedCode = -1;
        KitSeam::Instance().levelStart = [&](int32_t, int32_t code, GameType) { reportedCode = code; };
        Deal(c.type);
        EXPECT_EQ(lastType_, c.type);
        EXPECT_EQ(logic_->GetGameType(), c.type);
        EXPECT_EQ(logic_->GetLevelCode(), c.shuffled ? 709394 : 321);
        EXPECT_EQ(reportedCode, logic_->GetLevelCode());
        if (!c.shuffled) {
            EXPECT_EQ(logic_->GetRandomCardIds(), deck);
        }
    }
}

// The deal copies the setting into the game and into the saved data. From then on the game uses
// its copy, so changing the option halfway through leaves the running game at 3.
TEST_F(SessionTest, DifficultyComesFromTheSettingAtTheDeal) {
    SettingManager::Instance().SetDifficulty(3);
    Deal();
    EXPECT_EQ(logic_->GetDiffculty(), 3);
    EXPECT_EQ(SavedGameDifficulty(), 3);
    SettingManager::Instance().SetDifficulty(1);
    EXPECT_EQ(SavedGameDifficulty(), 3);  // a changed setting waits for the next deal
}

// Two calls are ignored first, one before any game and one during the deal. The real replay then
// has to restore the dealt layout exactly, from the stored ids and without a second fetch.
TEST_F(SessionTest, ReplayDealsTheSameDeckAgainOnlyWhileAGameIsOn) {
    std::vector<int32_t> deck = Deck();
    OfferDeal(deck);
    logic_->ReplayGame();  // no game yet
    EXPECT_EQ(logic_->GetGameState(), GameState::UnStart);

    logic_->NewGame(GameType::Normal, std::chrono::system_clock::now());
    logic_->ReplayGame();  // during the deal
    EXPECT_EQ(fetched_, 1);
    Settle();
    const std::string dealt = DumpAll();

    game_->OnMainStackTouch();
    Settle();
    // Non-zero values, so that the reset done by the replay can be seen.
    score_->Init(40, 3, 20);
    logic_->AddShowNoMoreMoveCount();
    int replays = 0;
    KitSeam::Instance().levelReplay = [&](int32_t, int32_t, GameType) { ++replays; };
    logic_->ReplayGame();
    EXPECT_EQ(logic_->GetGameState(), GameState::Started);
    EXPECT_EQ(score_->GetScore() + score_->GetStep() + score_->GetTime(), 0);
    EXPECT_EQ(logic_->GetShowNoMoreMoveCount(), 0);
    EXPECT_EQ(records_->Count(), 0);
    Settle();
    EXPECT_EQ(DumpAll(), dealt);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(fetched_, 1);
}

TEST_F(SessionTest, NewGameIsIgnoredWhileTheTableMovesByItself) {
    Deal();
    game_->isAutoPlay = true;
    const std::string before = DumpAll();
    logic_->NewGame(GameType::Normal, std::chrono::system_clock::now());
    EXPECT_EQ(DumpAll(), before);
    game_->isAutoPlay = false;
}

// TestIfWon is called on an unfinished table, on a finished one and once more afterwards. Only the
// second call may change the state, add the bonus and empty the undo records.
TEST_F(SessionTest, TheWin) {
    Deal();
    std::vector<GameState> states;
    EventManager::Instance().AddListener(MsgType::Game_StateChange, [&](const Message& m) {
        if (auto* s = m.Data<GameState>()) states.push_back(*s);
    });
    Frame();

    logic_->TestIfWon();
    EXPECT_FALSE(logic_->IsWin());
    EXPECT_TRUE(states.empty());  // Playing stays Playing: no message

    const char* suits = "SHCD";
    std::vector<std::pair<int, std::string>> full;
    for (int f = 0; f < 4; ++f) {
        std::string pile;
        for (const char* r : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"})
            pile += std::string(r) + suits[f] + " ";
        full.push_back({7 + f, pile});
    }
    SetTable(full);
    // Gives the undo history one entry, so the later count of 0 shows that the win cleared it.
    records_->Add({C("KS")}, S(0));
    score_->Init(500, 120, 60);
    logic_->TestIfWon();
    EXPECT_TRUE(logic_->IsWin());
    EXPECT_EQ(logic_->GetGameState(), GameState::Complete);
    EXPECT_EQ(states, std::vector<GameState>{GameState::Complete});
    // The bonus is 80 at 120 steps, on top of the 500 set above.
    EXPECT_EQ(score_->GetScore(), 580);
    EXPECT_EQ(records_->Count(), 0);
    // The 2 is what the end of the deal stored for Playing. TestIfWon changes the state in memory
    // only.
    EXPECT_EQ(SavedGameState(), 2) << "the win flow stores Complete, with the win's results";
    EXPECT_FALSE(Undo());

    logic_->TestIfWon();  // once only
    EXPECT_EQ(score_->GetScore(), 580);
}

// Each check posts a message even if the answer is the same as before, so a listener must cope
// with repeats.
TEST_F(SessionTest, AutoCompleteOfferIsPostedEveryTime) {
    std::vector<bool> offers;
    EventManager::Instance().AddListener(MsgType::Game_ShowAutoComplete, [&](const Message& m) {
        if (auto* b = m.Data<bool>()) offers.push_back(*b);
    });
    Frame();
    // Face-down cards in the stock do not prevent the offer; a face-down card in a tableau pile
    // does, as the flip of QH shows.
    SetTable({{0, "KS QH"}, {14, "AD? 2D?"}});
    logic_->CheckForAutoCompleteButton();
    logic_->CheckForAutoCompleteButton();
    game_->isAutoPlay = true;
    logic_->CheckForAutoCompleteButton();
    game_->isAutoPlay = false;
    C("QH")->Flip(false, false);
    logic_->CheckForAutoCompleteButton();
    EXPECT_EQ(offers, (std::vector<bool>{true, true, false, false}));
}

TEST_F(SessionTest, ShuffleAvoidsEqualRanksAndSuitsSideBySide) {
    int violations = 0, plainViolations = 0;
    const int runs = 200;
    for (int seed = 1; seed <= runs; ++seed) {
        std::vector<Card::Data> deck = ShareData::GetCardDataList();
        std::mt19937 rng(seed);
        GameLogic::Randomize(deck, rng);
        std::vector<int32_t> ids;
        for (auto& d : deck) ids.push_back(d.id);
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < 52; ++i) ASSERT_EQ(ids[i], i);  // a permutation
        // The pair at positions 0 and 1 is left out, here and in the plain count, so both look at
        // the same 50 pairs. In a plain shuffle 3 of the other 51 cards share a rank and 12 a
        // suit, which gives 50 * 15 / 51, about 14.7 per deck.
        for (size_t i = 1; i + 1 < deck.size(); ++i)
            if (deck[i].rank == deck[i + 1].rank || deck[i].color == deck[i + 1].color) ++violations;

        std::vector<Card::Data> plain = ShareData::GetCardDataList();
        std::shuffle(plain.begin(), plain.end(), rng);
        for (size_t i = 1; i + 1 < plain.size(); ++i)
            if (plain[i].rank == plain[i + 1].rank || plain[i].color == plain[i + 1].color) ++plainViolations;
    }
    // An unconstrained shuffle puts about 15 such pairs in a deck; this one almost none, and
    // those only near the bottom where few cards are left to choose from.
    EXPECT_GT(plainViolations, runs * 10);
    // Over 200 decks the limits are more than 2000 pairs for the plain shuffle and fewer than 100
    // for this one, wide enough not to depend on single seeds.
    EXPECT_LT(violations, runs / 2);

    std::vector<Card::Data> tiny{{0, 1, 1}};
    GameLogic::Randomize(tiny);  // nothing to do, nothing to break
    std::vector<Card::Data> none;
    GameLogic::Randomize(none);
    EXPECT_EQ(tiny.size(), 1u);
}

// Only 1 and 2, a deal under way and a game in play, are resumed and load the table. Every other
// stored number, known or not, starts without a game.
TEST_F(SessionTest, ResumingAtStartUp) {
    struct Case {
        int stored;
        GameState expected;
        bool loads;
    } cases[] = {{0, GameState::UnStart, false}, {1, GameState::Started, true}, {2, GameState::Playing, true},
                 {3, GameState::UnStart, false}, {9, GameState::UnStart, false}};
    for (const Case& c : cases) {
        int loads = 0;
        Hooks().loadTable = [&] {
            ++loads;
            return true;
        };
        Kz::KzPlayerPrefs::SaveInt(PrefsKey::GameData_State, c.stored);
        // The state must be put back for each row, or the one restored by the row before would
        // still be there.
        logic_->state = GameState::UnStart;
        logic_->LoadLatelyGame();
        EXPECT_EQ(logic_->GetGameState(), c.expected) << c.stored;
        EXPECT_EQ(loads, c.loads ? 1 : 0) << c.stored;
    }
}

TEST_F(SessionTest, SaveStoresTheStateAndTheTableOnlyWhileAGameRuns) {
    int saves = 0;
    Hooks().saveTable = [&] { ++saves; };
    Deal();  // the deal saves as it starts and as it ends
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(SavedGameState(), 2);
    // With no game the state is still written, as 0, but the table is not saved, so the count
    // stays at 2.
    logic_->state = GameState::UnStart;
    logic_->Save();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(SavedGameState(), 0);
    // A won game's state is stored by the win flow, together with the win's results.
    logic_->state = GameState::Complete;
    // For a won game Save writes nothing at all: the stored value remains the 0 from the call
    // above.
    logic_->Save();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(SavedGameState(), 0);
}

}  // namespace
}  // namespace table_test
