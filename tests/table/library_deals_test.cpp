// The session deals from the deal library: library deals are dealt as stored unless a normal game
// of an experienced player is shuffled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/DealHooks.h"
#include "data/LevelHelper.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/Resources.h"
#include "kit/core/KzPlayerPrefs.h"
#include "table/GameLogic.h"
#include "table/TableSeams.h"
#include "tests/table/TableFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace Quen;

// Owns a uniquely named temporary folder and deletes it with its contents on destruction.
class Scratch {
public:
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "sollibdeals-XXXXXX").string();
        // mkdtemp replaces the X's inside templ itself, so the path is taken from templ
        // afterwards.
        if (!::mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = templ;
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which matters inside a destructor.
        fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }
    const std::string& str() const { return path_; }

private:
    std::string path_;
};

// The stream is flushed and closed on return, so the file can be read straight after the call.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A valid deck: 0..51 rotated by `shift`.
std::vector<int32_t> Deck(int shift) {
    // Deck(1) is 1, 2, ... 51, 0. Every id occurs once, and the first card tells the shift.
    std::vector<int32_t> d(52);
    for (int i = 0; i < 52; ++i) d[static_cast<size_t>(i)] = (i + shift) % 52;
    return d;
}

// `count` deals with codes 1000, 1001, ... in easiest-first order.
nlohmann::json Records(int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", 1000 + i}, {"difficulty", 1}, {"cards", Deck((1000 + i) % 52)},
                        {"steps", 100}, {"moves", {"M:14", "T:11-0-7"}}, {"difficultyRate", i}});
    return list;
}

// Local noon of a calendar day, so the day of the year does not depend on the time zone.
DateTime Day(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies on that day.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

class SessionDealsTest : public table_test::TableTest {
protected:
    // The order matters: the records are written and built into level.bytes, and the library is
    // installed while the resource root is the scratch folder. Only then does the root move to the
    // real assets. The saved difficulty, 1, is the one every record carries.
    SessionDealsTest() {
        Eng::Single<Eng::Resources>().SetRoot(dir_.str());
        WriteFile(dir_ / "k1.txt", Records(50).dump());
        std::string error;
        EXPECT_TRUE(LevelHelper::Build(dir_ / "k1.txt", "", dir_ / "level.bytes", error)) << error;
        InstallDealLibrary();
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);  // the table's own pictures
        Kz::KzPlayerPrefs::SaveInt(PrefsKey::Setting_Difficulty, 1);
    }
    Scratch dir_;
};

// The rows sit on both sides of the limits. A normal game is shuffled with 6 games started and a
// draw of 0.81, but not with 5 started or with a draw of 0.80. Winnable and daily games keep the
// stored deal even at 9 started and 0.99.
TEST_F(SessionDealsTest, LibraryDealsAreDealtAsStoredUnlessANormalGameIsShuffled) {
    struct Case {
        GameType type;
        int started;
        double draw;
        bool shuffled;
    } cases[] = {
        {GameType::Normal, 2, 0.99, false},   {GameType::Normal, 5, 0.99, false},
        {GameType::Normal, 6, 0.80, false},   {GameType::Normal, 6, 0.81, true},
        {GameType::Winnable, 9, 0.99, false}, {GameType::Daily, 9, 0.99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GameTypeName(c.type)) + " " + std::to_string(c.started) + " " +
                     std::to_string(c.draw));
        Deals().gamesStarted = [&] { return c.started; };
        Hooks().shuffleDraw = [&] { return c.draw; };
        logic_->NewGame(c.type, Day(2025, 1, 3));
        Settle();
        const int32_t code = logic_->GetLevelCode();
        if (c.shuffled) {
            // A shuffled game has one fixed code and no stored deck to compare with, so the row
            // ends here.
            EXPECT_EQ(code, GameLogic::SHUFFLED_LEVEL_CODE);
            continue;
        }
        ASSERT_GE(code, 1000);
        ASSERT_LT(code, 1050);
        // The daily deal follows the day of the year: 3 January is day 3, which gives 1000 + 3.
        if (c.type == GameType::Daily) {
            EXPECT_EQ(code, 1003);
        }
        // With fewer than three games started, the deal must come from the 40 easiest of the 50.
        if (c.started < 3) {
            EXPECT_LT(code, 1040);
        }
        // The code alone gives the expected order: 1003 % 52 = 15, so that deck starts with card
        // 15.
        EXPECT_EQ(logic_->GetRandomCardIds(), Deck(code % 52));
    }
}

}  // namespace
