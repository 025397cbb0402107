// A save taken while the deal is being animated stores the table the deal leaves: every pile dealt,
// the tops face up, the rest on the stock, in the state Playing. Checked at every frame of a new
// deal and of a replay.
#include <numeric>
#include <random>

#include "play/GameSaveHelper.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

using Kz::KzPlayerPrefs;

class DealSaveTest : public PlayTest {
protected:
    static std::vector<int32_t> Shuffled(unsigned seed) {
        std::vector<int32_t> ids(52);
        std::iota(ids.begin(), ids.end(), 0);
        std::mt19937 rng(seed);
        std::shuffle(ids.begin(), ids.end(), rng);
        return ids;
    }

    struct Saved {
        int32_t state;
        std::string stacks, cardState, randomCards, records;
        bool operator==(const Saved&) const = default;
        friend void PrintTo(const Saved& s, std::ostream* os) {
            *os << "state " << s.state << "\nstacks " << s.stacks << "\ncardState " << s.cardState
                << "\nrandomCards " << s.randomCards << "\nrecords " << s.records;
        }
    };
    static Saved Stored() {
        return {KzPlayerPrefs::GetInt(PrefsKey::GameData_State), KzPlayerPrefs::GetString(PrefsKey::GameData_Stacks),
                KzPlayerPrefs::GetString(PrefsKey::GameData_CardState),
                KzPlayerPrefs::GetString(PrefsKey::GameData_RandomCards),
                KzPlayerPrefs::GetString(PrefsKey::GameData_Records)};
    }
    // A dealt table: row r lays the next card from the end of the deck on piles r..6, the piles'
    // tops face up; the first 24 cards stay face down on the stock.
    struct Table {
        std::vector<std::vector<int32_t>> stacks = std::vector<std::vector<int32_t>>(15);
        std::vector<int32_t> cardState = std::vector<int32_t>(52, Card::FACED_DOWN);
    };
    static Table Dealt(const std::vector<int32_t>& deck) {
        Table t;
        int next = 51;
        for (int r = 0; r < 7; ++r)
            for (int p = r; p < 7; ++p) t.stacks[p].push_back(deck[next--]);
        for (int p = 0; p < 7; ++p) t.cardState[t.stacks[p].back()] = Card::FACED_UP;
        t.stacks[14].assign(deck.begin(), deck.begin() + 24);
        return t;
    }
    static Saved Expected(const std::vector<int32_t>& deck) {
        Table t = Dealt(deck);
        return {static_cast<int32_t>(GameState::Playing), GameSaveData::StacksToJson(t.stacks),
                GameSaveData::IntsToJson(t.cardState), GameSaveData::IntsToJson(deck), "[]"};
    }
    static Table Live() {
        Table t;
        for (int id = 0; id < 15; ++id) t.stacks[id] = ShareData::GetStack(id)->GetSaveData();
        for (int id = 0; id < 52; ++id) t.cardState[id] = ShareData::GetCard(id)->GetSaveState();
        return t;
    }

    // Saves (as a pause does) at every frame from the deal's start to its end; each save must hold
    // the whole deal of `deck`.
    void ExpectEverySaveWhole(const std::vector<int32_t>& deck) {
        int frames = 0;
        for (; frames < 600 && Game()->isAutoPlay; ++frames) {
            KzPlayerPrefs::DeleteKey(PrefsKey::GameData_Stacks);
            manager_->SaveGameData();
            ASSERT_EQ(Stored(), Expected(deck)) << "frame " << frames << ": " << DumpAll();
            Frame();
        }
        EXPECT_GT(frames, 10) << "the deal is animated over several frames";
        Settle();
        EXPECT_EQ(Live().stacks, Dealt(deck).stacks) << "the stored table is the one the deal leaves";
        EXPECT_EQ(Live().cardState, Dealt(deck).cardState);
        EXPECT_EQ(Stored(), Expected(deck)) << "and the one it stores at its end";
    }
};

TEST_F(DealSaveTest, ASaveAtAnyFrameOfTheDealHoldsTheWholeDeal) {
    StartGame();
    DealDeck(Shuffled(1));
    TapStock();
    Settle();
    ASSERT_EQ(Score()->GetStep(), 1);

    const std::vector<int32_t> deck = Shuffled(2);
    Hooks().fetchDeal = [deck](GameType, int32_t, const DateTime&) {
        return std::optional<DealInfo>(DealInfo{1000, deck, true});
    };
    Post(MsgType::UI_Menu_NewGame);
    ASSERT_TRUE(Game()->isAutoPlay);
    ASSERT_EQ(Stored(), Expected(deck)) << "the new deal is stored as soon as it starts";
    ExpectEverySaveWhole(deck);

    // A replay deals the same cards again, and is stored the same way.
    TapStock();
    Settle();
    Post(MsgType::UI_Menu_Replay);
    ASSERT_TRUE(Game()->isAutoPlay);
    ExpectEverySaveWhole(deck);
}

}  // namespace
}  // namespace play_test
