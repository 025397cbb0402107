// The saved game: its keys and JSON forms, the round trip onto the live table with the undo
// history, the saves after every finished move, the resume rules at start-up, and loads of
// malformed and generated input.
#include <ctime>
#include <random>

#include "play/GameSaveHelper.h"
#include "services/WallClock.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

using Kz::KzPlayerPrefs;

// A key that was never written reads as empty text, which matches none of the JSON forms expected
// below.
std::string Stored(const char* key) { return KzPlayerPrefs::GetString(key, ""); }

// Breaks a time into local calendar fields. tm_year counts from 1900 and tm_mon from 0, so 7 March
// 2025 reads as 125, 2, 7.
std::tm LocalDate(DateTime t) {
    std::time_t tt = DateTime::clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

// Searches the lines captured so far. The tests discard the captured log just before the load they
// check, so a line from an earlier step cannot satisfy the search.
bool LoggedWith(const std::string& text) {
    for (const std::string& l : Eng::Log::TakeCaptured())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// The cards of the deck that `piles` leave out, face down, in id order.
std::string Rest(const std::vector<std::pair<int, std::string>>& piles) {
    // Cards named in the piles are marked first, then the ids are walked in order, which makes the
    // result independent of the order of the piles.
    std::vector<bool> used(52, false);
    for (const auto& [id, cards] : piles)
        for (const std::string& t : Tokens(cards)) used[CardId(t)] = true;
    std::string out;
    for (int id = 0; id < 52; ++id) {
        if (used[id]) continue;
        // Ids run suit by suit, spades, hearts, clubs, diamonds, with the ace first. Id 17 gives
        // suit 1 and rank 5, so it is written "5H?". Ranks start at 1, which leaves the first
        // entry of the table below unused.
        const int suit = id / 13, rank = id % 13 + 1;
        static const char* ranks[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        // The std::string around the separator makes the pluses join text; two plain literals
        // could not be added.
        out += std::string(out.empty() ? "" : " ") + ranks[rank] + "SHCD"[suit] + "?";
    }
    return out;
}

// A table under way whose deal is the whole deck (a save needs its deal).
class SaveTest : public TableTest {
protected:
    // Lays the table through the fixture, then overwrites the deal. A test that wants a shorter
    // deal must therefore assign randoms after this call, not before it.
    void SetTable(const std::vector<std::pair<int, std::string>>& piles) {
        TableTest::SetTable(piles);
        Logic()->randoms = ShareData::GetCardDataList();
    }
    // The piles with every other card face down at the bottom of the stock: a whole table, the
    // only kind a save restores. `rest_` holds those cards for the expected dumps.
    void SetWholeTable(std::vector<std::pair<int, std::string>> piles) {
        // Must be worked out before the stock is filled in below: afterwards the piles would name
        // all 52 cards and nothing would be left over.
        rest_ = Rest(piles);
        // The last card of a pile is its top. The remaining cards go in front of the named stock
        // cards, so draws still start with the ones the test names: "2C? 3D? KD?" gives KD first.
        auto stock = std::find_if(piles.begin(), piles.end(), [](const auto& p) { return p.first == Klondike::STOCK; });
        if (stock == piles.end()) piles.push_back({Klondike::STOCK, rest_});
        else stock->second = rest_ + " " + stock->second;
        SetTable(piles);
    }
    // Belongs to the latest SetWholeTable. A plain SetTable leaves it alone, which the round trip
    // relies on when it lays another table in between.
    std::string rest_;
};

// The ids to read in the texts below are 5S = 4, AH = 13, 2C = 27 and KD = 51. The stacks text has
// one list for each pile id from 0 to 14, bottom card first, so the ace shows up in list 7 and the
// stock in list 14.
TEST_F(SaveTest, KeysHoldTheTableInTheirStoredForms) {
    SetTable({{0, "5S? AH"}, {14, "2C? KD?"}});
    Logic()->levelCode = 1234;
    Logic()->gType = GameType::Winnable;
    // Replaces the whole-deck deal that SetTable has just set, which keeps the stored list short
    // enough to compare as text.
    Logic()->randoms = GameLogic::GetCardDatas({4, 13, 27, 51});
    Tap(C("AH"));
    Settle();
    Frames(2);

    // The move was saved on its own; the foundation took the ace and turned the 5 face up.
    EXPECT_EQ(Stored(PrefsKey::GameData_Stacks), "[[4],[],[],[],[],[],[],[13],[],[],[],[],[],[],[27,51]]");
    // 52 one-digit states and 51 commas make 103 characters, so the state of card i sits at offset
    // 2 * i.
    std::string states(52 * 2 - 1, ',');
    // 1 is face up, 0 face down, and 2 stands for a card that lies in no pile. Here 4 and 13 are
    // up, 27 and 51 are down, and the other 48 cards are 2.
    for (int i = 0; i < 52; ++i) states[2 * i] = (i == 4 || i == 13) ? '1' : (i == 27 || i == 51) ? '0' : '2';
    EXPECT_EQ(Stored(PrefsKey::GameData_CardState), "[" + states + "]");
    EXPECT_EQ(Stored(PrefsKey::GameData_RandomCards), "[4,13,27,51]");
    // Card 13 left pile 0, and the move turned up card 4. The flip is part of the record because
    // an undo has to turn that card down again.
    EXPECT_EQ(Stored(PrefsKey::GameData_Records), "[{\"cards\":[13],\"origins\":[0],\"orders\":[0],\"flips\":[4]}]");
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::GameData_Win), 0);
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::GameData_Score), Score()->GetScore());
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::GameData_Step), 1);
    EXPECT_EQ(Stored(PrefsKey::GameData_Time), "0");
    EXPECT_EQ(Stored(PrefsKey::GameData_Date), GameSaveData::FormatDate(Logic()->date));
    // The game type is stored as a number, so renumbering the enum would change the meaning of
    // saves already written.
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::GameData_Type), 2);
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::GameData_LevelCode), 1234);
    EXPECT_EQ(GameSaveHelper::GetGameState(), static_cast<int>(GameState::Playing));
}

TEST_F(SaveTest, EveryFinishedMoveIsSavedWithItsStep) {
    SetTable({{0, "5S AH"}, {1, "6H"}, {14, "2C? KD?"}});
    // The default of -1 tells a step that was never saved from a saved step of 0.
    auto savedStep = [] { return KzPlayerPrefs::GetInt(PrefsKey::GameData_Step, -1); };
    auto savedRecords = [] {
        std::string why;
        auto list = GameSaveData::RecordsFromJson(Stored(PrefsKey::GameData_Records), why);
        // -1 marks a text that does not read, so it cannot be mistaken for an empty history.
        return list ? static_cast<int>(list->size()) : -1;
    };
    auto savedStack = [](int id) {
        std::string why;
        auto stacks = GameSaveData::StacksFromJson(Stored(PrefsKey::GameData_Stacks), why);
        // No card has id -1, so an unreadable text or a pile id past the end differs from every
        // real pile, an empty one included.
        return stacks && id < static_cast<int>(stacks->size()) ? (*stacks)[id] : std::vector<int32_t>{-1};
    };

    Tap(C("AH"));  // a tap, saved when the card has landed
    Frames(3);
    // The default comes back, so the key does not exist yet: neither laying the table nor starting
    // the move has written it.
    EXPECT_EQ(savedStep(), -1) << "not while the card flies";
    Settle();
    EXPECT_EQ(savedStep(), 1);

    TapStock();  // a stock touch counts its step after announcing the move
    Frames(2);
    EXPECT_EQ(savedStep(), 2);
    // The draw took KD (51) off the end of the stock list and put it on pile 11, leaving 2C (27).
    EXPECT_EQ(savedStack(14), std::vector<int32_t>{27});
    EXPECT_EQ(savedStack(11), std::vector<int32_t>{51});

    Drag(C("5S"), 1);  // a drop
    Settle();
    EXPECT_EQ(savedStep(), 3);
    // Bottom card first: 6H is 18, and 5S, id 4, now lies on it.
    EXPECT_EQ(savedStack(1), (std::vector<int32_t>{18, 4}));
    // The live count is kept from before the undo, so the check further down can ask for exactly
    // one record less.
    const int held = ShareData::Get().recordList->Count();
    EXPECT_EQ(savedRecords(), held);

    Post(MsgType::UI_Menu_Undo);  // an undo, saved as soon as the history is shorter
    // A single frame and no Settle: the piles, the step and the history must all be in the save
    // before the returning card has finished its flight.
    Frames(1);
    EXPECT_EQ(savedRecords(), held - 1);
    EXPECT_EQ(savedStep(), Score()->GetStep());
    EXPECT_EQ(savedStack(0), std::vector<int32_t>{4});
}

TEST_F(SaveTest, RoundTripRestoresTableScoreAndUndoHistory) {
    // The three moves differ in kind: a tap that turns up 5S, a draw of KD, and a drag of 5S onto
    // 6H that turns up 9C. The history to restore thus holds flips as well as a stock move.
    SetWholeTable({{0, "9C? 5S? AH"}, {1, "6H"}, {2, "KS"}, {14, "2C? 3D? KD?"}});
    Tap(C("AH"));
    Settle();
    TapStock();
    Settle();
    Drag(C("5S"), 1);
    Settle();
    // An odd value that a freshly started clock would not show. It is set after the last move's
    // own save, so only the explicit Save below can store it.
    Score()->time = 4321;
    const std::string table = DumpAll();
    const int score = Score()->GetScore(), step = Score()->GetStep();
    Logic()->Save();
    const std::string stacksText = Stored(PrefsKey::GameData_Stacks);

    // Another table in the meantime, then the saved one back.
    SetTable({{3, "QD QH"}});
    Logic()->levelCode = 7;
    ASSERT_TRUE(GameSaveHelper::LoadTable());
    EXPECT_EQ(DumpAll(), table);
    EXPECT_EQ(Score()->GetScore(), score);
    EXPECT_EQ(Score()->GetStep(), step);
    EXPECT_EQ(Score()->GetTime(), 4321);
    EXPECT_EQ(ShareData::Get().recordList->Count(), 3);
    // In the table laid in between, QD was face up on pile 3, so the load has to move it and turn
    // it down, not just add cards.
    EXPECT_EQ(C("QD")->stack, S(Klondike::STOCK)) << "back where the save had it";
    EXPECT_FALSE(C("QD")->isUp);
    EXPECT_EQ(Logic()->GetDiffculty(), 1);
    Logic()->Save();
    EXPECT_EQ(Stored(PrefsKey::GameData_Stacks), stacksText) << "loading and saving again changes nothing";

    // Undo works on the restored history, newest move first.
    Post(MsgType::UI_Menu_Undo);
    Settle();
    // The drag is undone first: 5S returns to pile 0 and 9C goes face down again, which works only
    // if the flip survived in the saved record. AH and KD have not moved yet.
    EXPECT_EQ(DumpAll(), "0: 9C? 5S | 1: 6H | 2: KS | 7: AH | 11: KD | 14: " + rest_ + " 2C? 3D?");
    Post(MsgType::UI_Menu_Undo);
    Settle();
    Post(MsgType::UI_Menu_Undo);
    Settle();
    // The second undo put KD back on the stock face down, and the third brought the ace back over
    // a 5S that is face down again.
    EXPECT_EQ(DumpAll(), "0: 9C? 5S? AH | 1: 6H | 2: KS | 14: " + rest_ + " 2C? 3D? KD?");
}

// ---- start-up resume rules ----

enum class Outcome { Resumed, Empty, FreshDeal };

struct ResumeCase {
    // The raw number written to the key, which need not match a state the game will accept.
    int storedState;
    bool withDeal;  // "GameData_RandomCards" holds the deal
    GameState expected;
    Outcome outcome;
};

// Starts from PlayTest, with no table laid, because the test must fill the keys first and only
// then let StartGame read them.
class ResumeTest : public PlayTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, TheStoredStateDecidesWhatComesBack) {
    const ResumeCase& c = GetParam();
    // 5S face down under AH face up on pile 0, 2C on top of the stock over the rest of the deck.
    const std::string rest = Rest({{0, "5S AH"}, {14, "2C"}});
    std::string stock;
    // Each id is followed by its comma, so that 27, the 2C on top, can close the list.
    for (const std::string& t : Tokens(rest)) stock += std::to_string(CardId(t)) + ",";
    KzPlayerPrefs::SetString(PrefsKey::GameData_Stacks,
                             "[[4,13],[],[],[],[],[],[],[],[],[],[],[],[],[],[" + stock + "27]]");
    std::string states = "[";
    // Only AH (13) is face up. The 5S under it and the whole stock are face down.
    for (int i = 0; i < 52; ++i) states += std::string(i ? "," : "") + (i == 13 ? "1" : "0");
    KzPlayerPrefs::SetString(PrefsKey::GameData_CardState, states + "]");
    std::string deal = "[";
    for (int i = 0; i < 52; ++i) deal += std::string(i ? "," : "") + std::to_string(i);
    KzPlayerPrefs::SetString(PrefsKey::GameData_RandomCards, c.withDeal ? deal + "]" : "[]");
    // Two cards but a single order. The load is expected to fill the gap and not to refuse the
    // record.
    KzPlayerPrefs::SetString(PrefsKey::GameData_Records, "[{\"cards\":[13,4],\"origins\":[14,14],\"orders\":[1],\"flips\":[]}]");
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Score, 35);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Step, 12);
    KzPlayerPrefs::SetString(PrefsKey::GameData_Time, "95");
    KzPlayerPrefs::SetString(PrefsKey::GameData_Date, "03.07.2025");
    KzPlayerPrefs::SetInt(PrefsKey::GameData_LevelCode, 4242);
    KzPlayerPrefs::SetInt(PrefsKey::GameData_Difficulty, 3);
    // The last key before start-up. Everything StartGame is to find must be in the store by now.
    KzPlayerPrefs::SetInt(PrefsKey::GameData_State, c.storedState);
    StartGame();

    switch (c.outcome) {
        case Outcome::Resumed: {
            EXPECT_EQ(Logic()->GetGameState(), c.expected);
            EXPECT_FALSE(controller_->IsTimerRunning()) << "the clock waits for the next move";
            EXPECT_EQ(DumpAll(), "0: 5S? AH | 14: " + rest + " 2C?");
            EXPECT_EQ(Score()->GetScore(), 35);
            EXPECT_EQ(Score()->GetTime(), 95);
            EXPECT_EQ(Logic()->GetLevelCode(), 4242);
            EXPECT_EQ(Logic()->GetDiffculty(), 3);
            std::tm d = LocalDate(Logic()->GetDateTime());
            EXPECT_EQ(std::tie(d.tm_year, d.tm_mon, d.tm_mday), std::make_tuple(125, 2, 7)) << "7 March 2025";
            auto& records = ShareData::Get().recordList->records;
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].moveOrder, (std::vector<int32_t>{1, 0})) << "a missing order reads as 0";
            break;
        }
        // A complete table is in the store in these cases too, so the empty piles show that the
        // state alone rules it out.
        case Outcome::Empty:
            EXPECT_EQ(Logic()->GetGameState(), c.expected);
            EXPECT_FALSE(controller_->IsTimerRunning());
            EXPECT_EQ(DumpAll(), "");
            EXPECT_EQ(ShareData::Get().recordList->Count(), 0);
            break;
        case Outcome::FreshDeal:
            // The deal has to finish before the piles are counted. Seven piles of 1 to 7 cards
            // take 28, which leaves 24 in the stock and puts 7 on pile 6.
            Settle();
            EXPECT_EQ(Logic()->GetGameState(), c.expected);
            EXPECT_EQ(S(Klondike::STOCK)->GetSize(), 24);
            EXPECT_EQ(S(6)->GetSize(), 7);
            // The record in the store belongs to the old game and must not reach the new one,
            // where an undo would move cards that were never played.
            EXPECT_EQ(ShareData::Get().recordList->Count(), 0);
            break;
    }
}

// Started and Playing each come back as themselves; a resumed game that has not seen its first
// move is not promoted to Playing.
INSTANTIATE_TEST_SUITE_P(
    States, ResumeTest,
    ::testing::Values(ResumeCase{2, true, GameState::Playing, Outcome::Resumed},
                      ResumeCase{1, true, GameState::Started, Outcome::Resumed},
                      // A won game is never resumed.
                      ResumeCase{3, true, GameState::UnStart, Outcome::Empty},
                      ResumeCase{0, true, GameState::UnStart, Outcome::Empty},
                      // No deal: no save, though the state still says Playing; a game is dealt.
                      ResumeCase{2, false, GameState::Playing, Outcome::FreshDeal}));

TEST_F(SaveTest, ACardStateListOfTheWrongLengthIsNoSaveAndChangesNothing) {
    SetWholeTable({{0, "5S? AH"}, {14, "2C?"}});
    Tap(C("AH"));
    Settle();
    Logic()->Save();
    std::string states = Stored(PrefsKey::GameData_CardState);
    // The text ends in a comma, one digit and the bracket. Dropping those three characters removes
    // the last card's state, and the new bracket keeps the JSON well formed.
    KzPlayerPrefs::SetString(PrefsKey::GameData_CardState, states.substr(0, states.size() - 3) + "]");  // 51 entries
    ASSERT_TRUE(GameSaveHelper::LoadGame()) << "the lists themselves read";
    SetTable({{2, "5S AH"}});
    Eng::Log::TakeCaptured();
    // LoadGame only reads the texts, so it accepts 51 entries. LoadTable compares the count with
    // the deck, and must do so before it touches a card.
    EXPECT_FALSE(GameSaveHelper::LoadTable());
    EXPECT_TRUE(LoggedWith("51 card states, not 52"));
    EXPECT_EQ(DumpAll(), "2: 5S AH") << "the live table is left alone";
}

struct DateCase {
    const char* stored;
    int year, month, day;  // 0: today by the wall clock (an unreadable date)
    bool error;
};

// Each case makes one complete save and then replaces only its date, so any difference in the
// result comes from the date.
class SaveDateTest : public TableTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(SaveDateTest, DateIsReadExactly) {
    const DateCase& c = GetParam();
    SetTable({{0, "AH"}});
    // One card is enough of a deal; with an empty one there would be no save to load.
    Logic()->randoms = GameLogic::GetCardDatas({13});
    Logic()->Save();
    KzPlayerPrefs::SetString(PrefsKey::GameData_Date, c.stored);
    Eng::Log::TakeCaptured();
    auto data = GameSaveHelper::LoadGame();
    // An unreadable date costs only the date. The rest of the save still loads, and the log
    // carries the error.
    ASSERT_TRUE(data);
    EXPECT_EQ(LoggedWith("GameSaveData date ParseExact:"), c.error);
    // An empty date counts as not set: it gives the default time and logs nothing, unlike a
    // malformed one, which becomes today.
    if (std::string(c.stored).empty()) {
        EXPECT_EQ(data->date, DateTime{});
        return;
    }
    std::tm d = LocalDate(data->date);
    // Today is taken from the clock service, not from the system, so that a clock replaced for
    // tests gives the same day on both sides.
    std::tm expected = c.year ? std::tm{} : LocalDate(DateTime(std::chrono::milliseconds(Svc::Clock().NowMs())));
    if (c.year) {
        expected.tm_year = c.year - 1900;
        expected.tm_mon = c.month - 1;
        expected.tm_mday = c.day;
    }
    EXPECT_EQ(std::tie(d.tm_year, d.tm_mon, d.tm_mday), std::tie(expected.tm_year, expected.tm_mon, expected.tm_mday));
}

// 29 February is accepted for the leap year 2024 and refused for 2025. "3/7/2025" fails because
// month and day need two digits, and 13 because the month comes first.
INSTANTIATE_TEST_SUITE_P(Forms, SaveDateTest,
                         ::testing::Values(DateCase{"03/07/2025", 2025, 3, 7, false},
                                           DateCase{"03.07.2025", 2025, 3, 7, false},
                                           DateCase{"02/29/2024", 2024, 2, 29, false},
                                           DateCase{"02/29/2025", 0, 0, 0, true}, DateCase{"3/7/2025", 0, 0, 0, true},
                                           DateCase{"13/01/2025", 0, 0, 0, true},
                                           DateCase{"2025-03-07", 0, 0, 0, true}, DateCase{"", 0, 0, 0, false}));

// ---- malformed and generated input ----

TEST_F(SaveTest, MalformedTextsAreNoSaveAndLogged) {
    struct Bad {
        const char* key;
        const char* text;
    };
    // The texts fail in different ways: cut short, the wrong outer type, a string or a fraction
    // where a whole number belongs, a number too large for 32 bits, null, and a list where a
    // record should be.
    const Bad cases[] = {
        {PrefsKey::GameData_Stacks, "[[4,13],"},          {PrefsKey::GameData_Stacks, "{\"a\":1}"},
        {PrefsKey::GameData_Stacks, "[[4,\"13\"]]"},      {PrefsKey::GameData_Stacks, "[[4,1.5]]"},
        {PrefsKey::GameData_CardState, "[1,2,99999999999]"}, {PrefsKey::GameData_CardState, "nope"},
        {PrefsKey::GameData_RandomCards, "[null]"},       {PrefsKey::GameData_Records, "[[1,2]]"},
        {PrefsKey::GameData_Records, "[{\"cards\":\"x\"}]"}, {PrefsKey::GameData_Records, "[{\"cards\":[1],"},
    };
    SetTable({{0, "5S AH"}});
    Logic()->randoms = GameLogic::GetCardDatas({4, 13});
    Logic()->Save();
    const std::string good[] = {Stored(PrefsKey::GameData_Stacks), Stored(PrefsKey::GameData_CardState),
                                Stored(PrefsKey::GameData_RandomCards), Stored(PrefsKey::GameData_Records)};
    // The undamaged save has to load first, otherwise the refusals below would prove nothing about
    // the bad texts.
    ASSERT_TRUE(GameSaveHelper::LoadGame());
    for (const Bad& b : cases) {
        KzPlayerPrefs::SetString(b.key, b.text);
        Eng::Log::TakeCaptured();
        EXPECT_FALSE(GameSaveHelper::LoadGame()) << b.key << " = " << b.text;
        EXPECT_TRUE(LoggedWith(std::string(b.key) + " is unusable")) << b.text;
        EXPECT_FALSE(GameSaveHelper::LoadTable());
        EXPECT_EQ(DumpAll(), "0: 5S AH") << "nothing changed";
        // All four lists are put back so that the next case again has exactly one bad key. The
        // indexes follow the order in which good was filled.
        KzPlayerPrefs::SetString(PrefsKey::GameData_Stacks, good[0]);
        KzPlayerPrefs::SetString(PrefsKey::GameData_CardState, good[1]);
        KzPlayerPrefs::SetString(PrefsKey::GameData_RandomCards, good[2]);
        KzPlayerPrefs::SetString(PrefsKey::GameData_Records, good[3]);
    }
}

TEST_F(SaveTest, GeneratedSavesNeverBreakTheTable) {
    // A real save of a game under way is the seed; each round damages one value and loads it.
    SetWholeTable({{0, "9C? 5S? AH"}, {1, "6H"}, {2, "KS"}, {3, "QD? 4C"}, {14, "2C? 3D? KD?"}});
    Tap(C("AH"));
    Settle();
    TapStock();
    Settle();
    Logic()->Save();
    const char* keys[] = {PrefsKey::GameData_Stacks, PrefsKey::GameData_CardState, PrefsKey::GameData_RandomCards,
                          PrefsKey::GameData_Records, PrefsKey::GameData_Time, PrefsKey::GameData_Date};
    std::map<std::string, std::string> seed;
    for (const char* k : keys) seed[k] = Stored(k);

    // The fixed seed repeats the same rounds on each run. The standard leaves the distribution's
    // mapping open, so another standard library may produce other damage.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1. n must be at least 1, since an empty range is not allowed; that is why the
    // callers below guard or enlarge a size that can be 0.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto randomInts = [&](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) {
            const int kind = pick(10);
            // About one value in ten lies from -100 to -1 and one in ten from 52 to 1051, both
            // outside the deck. The others are real ids and may repeat.
            int v = kind == 0 ? -1 - pick(100) : kind == 1 ? 52 + pick(1000) : pick(52);
            s += (i ? "," : "") + std::to_string(v);
        }
        return s + "]";
    };
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        // Moves played after a successful load save themselves over these keys, so each round must
        // start by restoring all six.
        for (const char* k : keys) KzPlayerPrefs::SetString(k, seed[k]);
        const char* key = keys[pick(6)];
        std::string text = seed[key];
        switch (pick(6)) {
            case 0:  // truncated
                // The length runs from 0 to the whole text, so a cut can leave nothing or change
                // nothing.
                text = text.substr(0, pick(static_cast<int>(text.size()) + 1));
                break;
            case 1:  // a byte replaced
                if (!text.empty()) text[pick(static_cast<int>(text.size()))] = static_cast<char>(pick(256));
                break;
            case 2:  // a list of random ids, some outside the table
                // 0 to 59 values, so the list can be shorter or longer than the 52 cards.
                text = randomInts(pick(60));
                break;
            case 3:  // lists of lists
                text = "[";
                // Up to 19 lists, more than the 15 piles. The count is drawn once into n; drawing
                // it in the condition would change the limit on each pass.
                for (int i = 0, n = pick(20); i < n; ++i) text += (i ? "," : "") + randomInts(pick(15));
                text += "]";
                break;
            case 4:  // records of random shapes
                text = "[";
                // The four lists get independent lengths, so cards, origins and orders often
                // disagree within one record.
                for (int i = 0, n = pick(8); i < n; ++i)
                    text += std::string(i ? "," : "") + "{\"cards\":" + randomInts(pick(6)) + ",\"origins\":" +
                            randomInts(pick(6)) + ",\"orders\":" + randomInts(pick(6)) + ",\"flips\":" +
                            randomInts(pick(3)) + "}";
                text += "]";
                break;
            default:  // random bytes
                text.clear();
                for (int i = 0, n = pick(40); i < n; ++i) text += static_cast<char>(pick(256));
                break;
        }
        KzPlayerPrefs::SetString(key, text);
        // Refusing a damaged save is a valid result. Only the loads that succeed have to prove
        // that the table can be played.
        if (!GameSaveHelper::LoadTable()) continue;
        ++loaded;
        // The table plays on: undo the loaded history and touch the stock.
        for (int i = 0; i < 3; ++i) {
            // The seed game made two moves, so even an undamaged history runs out and the third
            // undo meets an empty one.
            Post(MsgType::UI_Menu_Undo);
            Settle();
            // Still busy after Settle would mean a move that never ends. The key and text are
            // printed so the round can be repeated by hand.
            ASSERT_FALSE(Busy()) << key << " = " << text;
        }
        if (round % 10 == 0) {
            TapStock();
            Settle();
            // A tap on the top card of some pile.
            for (int id : {pick(7), 11}) {
                // The pile may be empty after a damaged load, so the null check comes before the
                // look at the card.
                if (Card* top = S(id)->GetTopCard(); top && !top->IsHidden()) {
                    Tap(top);
                    Settle();
                }
            }
            ASSERT_FALSE(Busy()) << key << " = " << text;
        }
        for (Card* c : ShareData::Cards()) ASSERT_NE(c, nullptr);
    }
    // Keeps the test from passing without effect: if nearly every load were refused, the checks
    // inside the loop would hardly run.
    EXPECT_GT(loaded, 50) << "most damage to one value still leaves a usable save";
}

}  // namespace
}  // namespace play_test
