// The deal library: source records and rows, the builder's database, LevelManager's choice of deal
// (easy deals for new players, the daily index, inactive rows), a missing or broken database, and
// the session dealing through the library.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>

#include <nlohmann/json.hpp>

#include "data/DealHooks.h"
#include "data/Level.h"
#include "data/LevelHelper.h"
#include "data/LevelManager.h"
#include "data/LevelOriginal.h"
#include "data/SqliteDb.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"

namespace {

namespace fs = std::filesystem;
using namespace Quen;

// Tests the deal library from source records through the built SQLite file to the deals handed
// out. Helpers make JSON sources, LevelHelper::Build turns them into a database in a scratch
// folder, and LevelManager reads its list of codes from there when it is first used. The file and
// the resource root must therefore be in place before LevelManager::Instance() is called. Much of
// the checking goes through captured log lines, which are taken away as they are read, so tests
// empty the log before the step they watch.
class Scratch {
public:
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "sollevels-XXXXXX").string();
        if (!::mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = templ;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& str() const { return path_; }

private:
    std::string path_;
};

// Replaces an existing file but creates no folder, so the target's folder must exist.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A valid deck: 0..51 rotated by `shift`.
std::vector<int32_t> Deck(int shift) {
    std::vector<int32_t> d(52);
    for (int i = 0; i < 52; ++i) d[static_cast<size_t>(i)] = (i + shift) % 52;
    return d;
}

// Deck(shift) as a card list.
std::string CardsOf(int shift) {
    // Uses the same conversion as the builder's rows, so the text can be compared with the Cards
    // column directly.
    LevelOriginal r;
    r.cards = Deck(shift);
    return r.GetLevelTable().Cards;
}

// The deck is rotated by id % 52, so neighbouring ids get different decks; id 1003 gets shift 15.
// Ids that are 52 apart share one.
nlohmann::json Record(int32_t id, int32_t rate, int32_t steps, int32_t difficulty = 1) {
    return {{"id", id},       {"difficulty", difficulty}, {"cards", Deck(id % 52)},
            {"steps", steps}, {"moves", {"M:14", "T:11-0-7"}}, {"difficultyRate", rate}};
}

// `count` deals with codes 1000, 1001, ... in easiest-first order.
nlohmann::json Records(int count, int32_t difficulty = 1) {
    nlohmann::json list = nlohmann::json::array();
    // The rate rises with i, so sorting keeps this order and code 1000 + i ends up at position i,
    // as long as all rows are active.
    for (int i = 0; i < count; ++i) list.push_back(Record(1000 + i, i, 100, difficulty));
    return list;
}

// Takes the whole log, so lines without the prefix are gone afterwards. To look for several things
// in one stretch of log, take the lines once and search them with AnyLine.
std::vector<std::string> Captured(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& line : Eng::Log::TakeCaptured())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

bool AnyLine(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Local noon of a calendar day, so the day of the year does not depend on the time zone.
DateTime Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // -1 lets mktime work out whether daylight saving applies on that day.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// ---- records and rows ----

TEST(LevelOriginalTest, CompareToOrdersByRateThenSteps) {
    struct Case {
        int rateA, stepsA, rateB, stepsB, sign;
    } cases[] = {
        {1, 500, 2, 10, -1}, {2, 10, 1, 500, 1}, {5, 80, 5, 120, -1}, {5, 120, 5, 80, 1}, {5, 80, 5, 80, 0},
    };
    for (const Case& c : cases) {
        LevelOriginal a, b;
        a.difficultyRate = c.rateA;
        a.steps = c.stepsA;
        b.difficultyRate = c.rateB;
        b.steps = c.stepsB;
        int r = a.CompareTo(&b);
        // Only the sign of CompareTo matters, so the result is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.rateA << "/" << c.stepsA << " vs " << c.rateB << "/" << c.stepsB;
    }
    // Any record sorts after null.
    EXPECT_GT(LevelOriginal{}.CompareTo(nullptr), 0);

    std::vector<LevelOriginal> list(4);
    // Id 1 has the fewest steps but the highest rate and must come last: steps decide only between
    // equal rates.
    int ids[] = {1, 2, 3, 4}, rates[] = {7, 3, 3, 3}, steps[] = {1, 90, 40, 90};
    for (size_t i = 0; i < 4; ++i) {
        list[i].id = ids[i];
        list[i].difficultyRate = rates[i];
        list[i].steps = steps[i];
    }
    LevelHelper::Sort(list);
    std::vector<int32_t> order;
    for (auto& r : list) order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<int32_t>{3, 2, 4, 1}));  // ties by steps; equal ones keep file order
}

TEST(LevelOriginalTest, ConvertsToARowAndParsesItsMoves) {
    LevelOriginal r;
    r.id = 4711;
    r.steps = 3;
    r.cards = {12, 0, 51};
    // Text without a known shape is dropped, but an unknown letter before the colon still gives a
    // record, with all fields zero. So five entries leave three records, and "X:5" is the last of
    // them.
    r.moves = {"T:3-2-9", "bogus", "M:14", "", "X:5"};
    Level row = r.GetLevelTable();
    EXPECT_EQ(row.Code, 4711);
    EXPECT_EQ(row.Step, 3);
    EXPECT_EQ(row.Active, 1);
    EXPECT_EQ(row.Cards, "12,0,51");
    EXPECT_EQ(row.ToString(), "Code:4711 Step:3, Active:1, Card:12,0,51");
    EXPECT_EQ(r.ToString(), "Id:4711, Setp:3");

    auto moves = r.GetMoveRecords();
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0], (MoveRecord{MoveRecord::MoveCard, 3, 2, 9}));
    EXPECT_EQ(moves[1], (MoveRecord{MoveRecord::DealCard, 14, 0, 0}));
    EXPECT_EQ(moves[2], (MoveRecord{0, 0, 0, 0}));
}

TEST(LevelTest, CardIds) {
    Eng::Context ctx;
    Level l;
    // An empty card list counts as no list at all, not as a list of length zero.
    EXPECT_FALSE(l.GetCardIds());
    l.Cards = "12,0,51";
    EXPECT_EQ(l.GetCardIds(), (std::vector<int32_t>{12, 0, 51}));
    Eng::Log::TakeCaptured();
    // The parser is strict: an empty item, a trailing comma, a space, a letter and a number beyond
    // 32 bits each reject the whole list.
    for (const char* bad : {"1,,2", "1,2,", "1, 2", "1,x", "99999999999"}) {
        l.Cards = bad;
        EXPECT_FALSE(l.GetCardIds()) << bad;
    }
    EXPECT_TRUE(AnyLine(Captured("[Level] bad card list"), "1,x"));
}

// ---- the builder ----

class BuilderTest : public ::testing::Test {
protected:
    // Builds dir/level.bytes from the given source texts (empty text = no such source).
    bool Build(const std::string& text1, const std::string& text3, std::string& error) {
        std::string in1, in3;
        // The path is set only when there is text, so an empty text hands the builder an empty
        // path, its sign for no such source.
        if (!text1.empty()) WriteFile(in1 = dir_ / "klondlike_1.txt", text1);
        if (!text3.empty()) WriteFile(in3 = dir_ / "klondlike_3.txt", text3);
        return LevelHelper::Build(in1, in3, out(), error);
    }
    // Nothing here creates the assets folder, so the builder has to.
    std::string out() const { return dir_ / "assets/level.bytes"; }

    Eng::Context ctx_;
    Scratch dir_;
};

TEST_F(BuilderTest, WritesSortedTablesThatOpenReadOnly) {
    // The sources are out of order on purpose. Sorted by rate and then steps they run 6 (2, 60), 5
    // (2, 80), 7 (9, 50).
    nlohmann::json draw1 = nlohmann::json::array({Record(7, 9, 50), Record(5, 2, 80), Record(6, 2, 60)});
    nlohmann::json draw3 = nlohmann::json::array({Record(30, 1, 10, 3)});
    std::string error;
    ASSERT_TRUE(Build(draw1.dump(), draw3.dump(), error)) << error;
    EXPECT_FALSE(fs::exists(dir_ / "assets/myLevel.sqlite"));
    // SQLite keeps its rollback journal under this name; one left behind would point to an
    // unfinished transaction.
    EXPECT_FALSE(fs::exists(out() + "-journal"));
    std::string bytes = ReadFile(out());
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[18], 1);  // rollback journal, not WAL: readable without a writable folder
    EXPECT_EQ(bytes[19], 1);

    SqliteConnection db;
    ASSERT_TRUE(db.Open(out(), SqliteConnection::Mode::ReadOnly));
    for (const char* table : {"Level_1", "Level_3"}) {
        // table_info returns a row for each column: name at 1, type at 2, the not-null flag at 3,
        // the default at 4 and the primary key flag at 5.
        SqliteStatement info(db, std::string("PRAGMA table_info(") + table + ")");
        std::vector<std::string> cols;
        while (info.Next() == SqliteStatement::Step::Row)
            cols.push_back(info.Text(1) + " " + info.Text(2) + " nn" + std::to_string(info.Int(3)) + " d" +
                           info.Text(4) + " pk" + std::to_string(info.Int(5)));
        EXPECT_EQ(cols, (std::vector<std::string>{"Id INTEGER nn0 d pk1", "Code INTEGER nn1 d pk0",
                                                  "Step INTEGER nn1 d pk0", "Cards varchar(305) nn1 d pk0",
                                                  "Active INTEGER nn1 d1 pk0"}))
            << table;
    }
    SqliteStatement rows(db, "SELECT Id, Code, Step, Cards, Active FROM Level_1 ORDER BY Id");
    std::vector<std::string> got;
    while (rows.Next() == SqliteStatement::Step::Row)
        got.push_back(std::to_string(rows.Int(0)) + ":" + std::to_string(rows.Int(1)) + ":" +
                      std::to_string(rows.Int(2)) + ":" + std::to_string(rows.Int(4)));
    // Each entry is Id:Code:Step:Active. Ids are given in sorted order from 1, so position in the
    // table is also order of difficulty.
    EXPECT_EQ(got, (std::vector<std::string>{"1:6:60:1", "2:5:80:1", "3:7:50:1"}));
    EXPECT_FALSE(db.Exec("INSERT INTO Level_1 (Code, Step, Cards) VALUES (1, 1, 'x')"));  // read-only

    SqliteStatement cards(db, "SELECT Cards FROM Level_1 WHERE Code = 7");
    ASSERT_EQ(cards.Next(), SqliteStatement::Step::Row);
    EXPECT_EQ(cards.Text(0), CardsOf(7));

    // A second build replaces the file with the new contents.
    ASSERT_TRUE(Build(Records(2).dump(), "", error)) << error;
    SqliteConnection again;
    ASSERT_TRUE(again.Open(out(), SqliteConnection::Mode::ReadOnly));
    SqliteStatement count(again, "SELECT (SELECT COUNT(*) FROM Level_1), (SELECT COUNT(*) FROM Level_3)");
    ASSERT_EQ(count.Next(), SqliteStatement::Step::Row);
    EXPECT_EQ(count.Int(0), 2);
    // Without a draw-3 source the table still exists but is empty; the row from the first build
    // must not survive.
    EXPECT_EQ(count.Int(1), 0);
}

TEST_F(BuilderTest, MalformedSourcesFailAndKeepTheOldLibrary) {
    std::string error;
    ASSERT_TRUE(Build(Records(3).dump(), "", error)) << error;
    // Kept to compare byte for byte after every failed build.
    const std::string good = ReadFile(out());

    // Makes a source of one valid record with a single field changed, or removed when the value is
    // null, so each case has exactly one error.
    auto with = [](const char* key, nlohmann::json value) {
        nlohmann::json r = Record(1, 1, 1);
        if (value.is_null()) r.erase(key);
        else r[key] = value;
        return nlohmann::json::array({r}).dump();
    };
    std::vector<int32_t> dup = Deck(0);
    // Still 52 ids, but 6 appears twice and 5 not at all, so a check of the length alone would let
    // it through.
    dup[5] = dup[6];
    struct Case {
        std::string text, expect;
    } cases[] = {
        {"[{\"id\":1,", "not valid JSON"},
        {"{\"id\": 1}", "not a JSON array"},
        {with("steps", nullptr), "entry 0: missing \"steps\""},
        {with("id", "12"), "\"id\" is not an integer"},
        {with("cards", std::vector<int32_t>(51, 0)), "52 card ids"},
        {with("cards", dup), "52 card ids"},
        {with("moves", {1, 2}), "\"moves\" holds a value that is not a string"},
        {with("difficulty", 3), "difficulty 3, expected 1"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(Build(c.text, "", error)) << c.text;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        // With two possible sources, the message has to name the one at fault.
        EXPECT_NE(error.find("klondlike_1.txt"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(out()), good);
    }
    // A path to a file that does not exist is an error, unlike the empty path, which means no
    // source.
    EXPECT_FALSE(LevelHelper::Build(dir_ / "missing.txt", "", out(), error));
    EXPECT_EQ(ReadFile(out()), good);
}

TEST_F(BuilderTest, ToolExitCodes) {
    const std::string tool = std::string(SOL_BINARY_DIR) + "/level-builder";
    // The tool is a separate build target, so its absence skips the test instead of failing it.
    if (!fs::exists(tool)) GTEST_SKIP() << "no level-builder in this build";
    WriteFile(dir_ / "good.txt", Records(2).dump());
    WriteFile(dir_ / "bad.txt", "[{]");
    auto run = [&](const std::string& args) {
        int status = std::system((tool + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Exit codes are 0 for a finished build, 1 for a source that cannot be used and 2 for a wrong
    // command line, such as no --out or an unknown option.
    EXPECT_EQ(run("--in1 " + (dir_ / "good.txt") + " --out " + out()), 0);
    EXPECT_TRUE(fs::exists(out()));
    EXPECT_EQ(run("--in1 " + (dir_ / "bad.txt") + " --out " + out()), 1);
    EXPECT_EQ(run("--in1 " + (dir_ / "good.txt")), 2);
    EXPECT_EQ(run("--bogus x --out " + out()), 2);
}

// ---- LevelManager ----

class LibraryTest : public ::testing::Test {
protected:
    // ctx_ and dir_ are already built when this body runs, so the root is set in this test's
    // context before any test asks for LevelManager.
    LibraryTest() { Eng::Single<Eng::Resources>().SetRoot(dir_.str()); }

    // level.bytes in the assets root from `count` draw-1 deals (codes 1000 + i, easiest first),
    // optionally with some rows made inactive, and `count3` draw-3 deals (codes 3000 + i).
    void MakeLibrary(int count, const std::vector<int32_t>& inactive = {}, int count3 = 0) {
        // With count3 at 0 the file holds "[]", a valid source with no deals, so the builder
        // accepts it.
        nlohmann::json draw3 = nlohmann::json::array();
        for (int i = 0; i < count3; ++i) draw3.push_back(Record(3000 + i, i, 100, 3));
        WriteFile(dir_ / "k1.txt", Records(count).dump());
        WriteFile(dir_ / "k3.txt", draw3.dump());
        std::string error;
        ASSERT_TRUE(LevelHelper::Build(dir_ / "k1.txt", dir_ / "k3.txt", dir_ / "level.bytes", error)) << error;
        if (inactive.empty()) return;
        sqlite3* db = nullptr;
        // Rows are switched off directly in the finished file, because builder rows start out
        // active. This has to happen before LevelManager reads its list.
        ASSERT_EQ(sqlite3_open(LevelManager::DatabasePath().c_str(), &db), SQLITE_OK);
        for (int32_t code : inactive) {
            std::string sql = "UPDATE Level_1 SET Active = 0 WHERE Code = " + std::to_string(code);
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(db);
    }

    void SetGamesStarted(int n) {
        // The hook tells the library how many games were started; n is copied, so it outlives this
        // call.
        Deals().gamesStarted = [n] { return n; };
    }

    // The position of a dealt code in the library's code list, or -1.
    int IndexOf(const std::optional<Level>& l, int difficulty = 1) {
        // Takes a deal from Next or Daily as it comes, even an empty one. The position counts
        // active rows only, in easiest-first order.
        if (!l) return -1;
        const auto& codes = LevelManager::Instance().Cache().at(difficulty);
        auto it = std::find(codes.begin(), codes.end(), l->Code);
        return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
    }

    Eng::Context ctx_;
    Scratch dir_;
};

// Follows the library's easy history with a set of its own and compares the two after every deal.
// Sixty deals are in the file, so an index of 40 or more would show that the choice left the easy
// part.
TEST_F(LibraryTest, EasyDealsForNewPlayersComeFromTheFirstFortyWithoutRepeats) {
    MakeLibrary(60);
    for (int started : {0, 1, 2}) {
        SCOPED_TRACE(started);
        Eng::Context ctx;  // a new run: empty history
        // The new context has its own resources, so the root must be set again before the library
        // is created.
        Eng::Single<Eng::Resources>().SetRoot(dir_.str());
        SetGamesStarted(started);
        LevelManager& library = LevelManager::Instance();
        // Fixed seeds, 11 to 13, make every run of the test draw the same deals.
        std::mt19937 gen(static_cast<uint32_t>(started + 11));
        std::set<int> handedOut;
        int clears = 0;
        Eng::Log::TakeCaptured();
        for (int deal = 0; deal < 200; ++deal) {
            auto level = library.Next(1, gen);
            int index = IndexOf(level);
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 40);
            auto lines = Eng::Log::TakeCaptured();
            EXPECT_TRUE(AnyLine(lines, "[Level] Easy Level------------>"));
            // The history is emptied at the start of the deal that finds it full, so the set must
            // hold all forty indexes at this point. The index just dealt then becomes the first of
            // the new round.
            if (AnyLine(lines, "clear easy index--------------------->1")) {
                EXPECT_EQ(handedOut.size(), 40u);
                handedOut.clear();
                ++clears;
            }
            // One such line is logged for each draw, so their number tells how often the library
            // tried to find an unused index.
            int draws = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.rfind("GetEasyIndex : ", 0) == 0;
            }));
            // A repeat only when every one of the forty draws hit a used index.
            if (!handedOut.insert(index).second) {
                EXPECT_EQ(draws, 40) << "repeat of " << index;
            }
            // A repeated deal is not recorded again, so the history grows exactly as the set does.
            EXPECT_EQ(library.EasyHistory().at(1).size(), handedOut.size());
        }
        // Without repeats the clears would fall at deals 41, 81, 121 and 161. Repeats push them
        // back, so three are enough.
        EXPECT_GE(clears, 3);
    }
}

// With fewer than forty deals the limit is the size of the library. GetEasyIndex is called
// directly, so only the choice of index is tested.
TEST_F(LibraryTest, EasyHistoryOfATenDealLibraryClearsAfterTen) {
    MakeLibrary(10);
    SetGamesStarted(0);
    LevelManager& library = LevelManager::Instance();
    std::mt19937 gen(5);
    std::vector<int32_t> list = library.Cache().at(1);
    Eng::Log::TakeCaptured();
    size_t before = 0;
    int clears = 0;
    for (int call = 0; call < 100; ++call) {
        library.GetEasyIndex(1, list, gen);
        // Empties the log on every call, so a clear found here belongs to this call alone.
        bool cleared = !Captured("clear easy index").empty();
        if (cleared) {
            // The size after the previous call: clearing may happen only once all ten indexes are
            // used.
            EXPECT_EQ(before, 10u);
            ++clears;
        }
        const std::vector<int32_t>& history = library.EasyHistory().at(1);
        size_t now = history.size();
        EXPECT_LE(now, 10u);
        EXPECT_EQ(std::set<int32_t>(history.begin(), history.end()).size(), now) << "an index recorded twice";
        before = now;
    }
    EXPECT_GE(clears, 3);
}

// Three started games end the easy stage; 0, 1 and 2 still belong to it.
TEST_F(LibraryTest, ExperiencedPlayersGetAnyDeal) {
    MakeLibrary(300);
    SetGamesStarted(3);
    LevelManager& library = LevelManager::Instance();
    std::mt19937 gen(9);
    int beyondEasy = 0;
    Eng::Log::TakeCaptured();
    for (int i = 0; i < 100; ++i) {
        int index = IndexOf(library.Next(1, gen));
        ASSERT_GE(index, 0);
        beyondEasy += index >= 40;
    }
    // 260 of the 300 deals lie beyond the first forty, so about 87 of 100 are expected there; 50
    // leaves wide room for chance.
    EXPECT_GT(beyondEasy, 50);
    EXPECT_TRUE(Captured("[Level] Easy").empty());
    EXPECT_TRUE(library.EasyHistory().empty());
}

// The index is the day of the year modulo the number of deals. With 300 deals, day 300 gives 0,
// day 301 gives 1 and day 366 gives 66; day 34 with five draw-3 deals gives 4.
TEST_F(LibraryTest, DailyIndexIsTheDayOfTheYear) {
    MakeLibrary(300, {}, 5);
    LevelManager& library = LevelManager::Instance();
    struct Case {
        DateTime date;
        int difficulty, index;
    } cases[] = {
        {Day(2025, 1, 1), 1, 1},         {Day(2025, 10, 27), 1, 0},  // day 300
        {Day(2025, 10, 28), 1, 1},       {Day(2024, 12, 31), 1, 66},  // day 366
        {Day(2025, 2, 3), 3, 34 % 5},
    };
    for (const Case& c : cases) {
        auto level = library.Daily(c.difficulty, c.date);
        EXPECT_EQ(IndexOf(level, c.difficulty), c.index) << LevelManager::DayOfYear(c.date);
    }
    Eng::Log::TakeCaptured();
    library.Daily(1, Day(2025, 1, 1));
    EXPECT_EQ(Captured("[Level] Daily"),
              (std::vector<std::string>{"[Level] Daily: index: 1 , code : 1001 , difficult : 1"}));
    // The guide deal is the first, and so the easiest, of its difficulty.
    EXPECT_EQ(library.GetGuideLevel(3)->Code, 3000);
}

TEST_F(LibraryTest, InactiveRowsAreNeverDealt) {
    MakeLibrary(12, {1001, 1004, 1005});
    LevelManager& library = LevelManager::Instance();
    // Three of the twelve rows are inactive, so nine are left and positions close up: code 1002
    // moves from index 2 to 1.
    EXPECT_EQ(library.Cache().at(1),
              (std::vector<int32_t>{1000, 1002, 1003, 1006, 1007, 1008, 1009, 1010, 1011}));
    EXPECT_EQ(library.Daily(1, Day(2025, 1, 1))->Code, 1002);  // index 1 of the active rows
    EXPECT_EQ(library.Daily(1, Day(2025, 1, 10))->Code, 1002);  // 10 wraps to 1
    std::mt19937 gen(3);
    // 0 takes the easy path and 10 the open one; both must leave out inactive rows.
    for (int started : {0, 10}) {
        SetGamesStarted(started);
        for (int i = 0; i < 60; ++i) {
            int32_t code = library.Next(1, gen)->Code;
            EXPECT_TRUE(code != 1001 && code != 1004 && code != 1005) << code;
        }
    }
    // A lookup by code still finds the row, as a saved game needs.
    EXPECT_EQ(library.GetLevel(1, 1004)->Code, 1004);
}

TEST_F(LibraryTest, GetLevelReadsOneRowByCode) {
    MakeLibrary(5);
    LevelManager& library = LevelManager::Instance();
    Eng::Log::TakeCaptured();
    auto level = library.GetLevel(1, 1003);
    ASSERT_TRUE(level);
    // Code 1003 is the fourth easiest deal, and row ids start at 1.
    EXPECT_EQ(level->Id, 4);
    EXPECT_EQ(level->Cards, CardsOf(1003 % 52));
    // The query reads only Id, Code and Cards, so Step and Active keep their zeros here although
    // the row holds 100 and 1. Callers must not rely on them after a lookup by code.
    EXPECT_EQ(level->Step, 0);
    EXPECT_EQ(level->Active, 0);
    EXPECT_EQ(Captured("sql: "), (std::vector<std::string>{"sql: SELECT Id, Code, Cards FROM Level_1 WHERE Code = 1003"}));
    EXPECT_FALSE(library.GetLevel(1, 999));
    EXPECT_FALSE(library.GetLevel(3, 1003));
    EXPECT_FALSE(library.Next(3));  // no draw-3 deals
    // An empty list must be caught before the index is worked out, since a modulo by zero deals
    // has no result.
    EXPECT_FALSE(library.Daily(3, Day(2025, 1, 1)));
    EXPECT_FALSE(library.GetGuideLevel(3));
    EXPECT_FALSE(library.Next(2));  // no such difficulty
}

TEST_F(LibraryTest, MissingOrBrokenDatabaseGivesNoDealAndAnError) {
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"garbage", [this] { WriteFile(dir_ / "level.bytes", std::string(4096, 'x')); }},
        {"empty file", [this] { WriteFile(dir_ / "level.bytes", ""); }},
        {"truncated", [this] {
             MakeLibrary(200);
             std::string bytes = ReadFile(dir_ / "level.bytes");
             // Keeps SQLite's file header but cuts off what follows, so the file still begins like
             // a database.
             WriteFile(dir_ / "level.bytes", bytes.substr(0, 3000));
         }},
        {"no tables", [this] {
             sqlite3* db = nullptr;
             sqlite3_open((dir_ / "level.bytes").c_str(), &db);
             // A sound database that merely lacks the level tables, so opening it works and only
             // reading the levels can fail.
             sqlite3_exec(db, "CREATE TABLE Other (x INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Each case must start without the file of the one before: "missing" needs none, and
        // sqlite3_open in the last case would otherwise open the truncated file.
        fs::remove(dir_ / "level.bytes", ec);
        c.make();
        Eng::Context ctx;
        Eng::Single<Eng::Resources>().SetRoot(dir_.str());
        Eng::Log::TakeCaptured();
        // The file is opened and read here, so c.make() has to come first, and the error is
        // already logged before any deal is asked for.
        LevelManager& library = LevelManager::Instance();
        EXPECT_TRUE(AnyLine(Captured("[Level]"), "[Level]")) << "no error logged";
        EXPECT_FALSE(library.Next(1));
        EXPECT_FALSE(library.Daily(1, Day(2025, 1, 1)));
        EXPECT_FALSE(library.GetGuideLevel(3));
        EXPECT_FALSE(library.GetLevel(1, 1000));
    }
}

// The node carries only a name and a tag; the SqliteDb component found on it afterwards was put
// there by the library.
TEST_F(LibraryTest, UsesTheSceneDatabaseComponent) {
    MakeLibrary(3);
    auto& engine = Eng::Single<Eng::Engine>();
    Eng::Node* holder = Eng::Node::Create("LevelDBManager", &engine.Root());
    holder->SetTag("LevelDBManager");
    LevelManager& library = LevelManager::Instance();
    auto* db = holder->GetComponent<SqliteDb>();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->Connection().IsOpen());
    EXPECT_EQ(library.Cache().at(1).size(), 3u);

    // Without its holder the library opens the file itself.
    holder->Destroy();
    // Completes the destruction now, so that the next lookup cannot find the holder any more.
    Eng::Node::FlushDestroyed();
    EXPECT_EQ(library.GetLevel(1, 1002)->Code, 1002);
}

}  // namespace
