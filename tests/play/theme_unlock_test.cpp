// A win that brings the total to a theme's threshold unlocks that theme at once: the theme list
// says so, the stored unlocked ids hold it, a toast names it, and the theme screen opened after
// the win lets the player pick it; a restart with the statistics gone keeps it.
#include "data/PlayerManager.h"
#include "tests/play/running_fixture.h"
#include "ui/I18NManager.h"
#include "ui/UITheme.h"
#include "ui/UIThemeItem.h"

namespace play_test {
namespace {

using Kz::KzPlayerPrefs;

// Every card on a foundation but the king of diamonds, which lies on pile 0.
const std::vector<std::pair<int, std::string>> kOneMoveFromWin = {
    {7, SuitRun('S', 13)}, {8, SuitRun('H', 13)}, {9, SuitRun('C', 13)}, {10, SuitRun('D', 12)}, {0, "KD"}};

std::string Stats(int won1, int won3) {
    auto one = [](int d, int won) {
        return "{\"difficulty\":" + std::to_string(d) + ",\"gamePlayed\":" + std::to_string(won) +
               ",\"gameWin\":" + std::to_string(won) +
               ",\"winningStreak\":0,\"lastGameResult\":true,\"bestSteps\":0,\"bestScore\":0,\"bestTime\":0,"
               "\"totalScore\":0}";
    };
    return "{\"1\":" + one(1, won1) + ",\"3\":" + one(3, won3) + "}";
}

class ThemeUnlockTest : public RunningTest {
protected:
    void Win() {
        SetTable(kOneMoveFromWin);
        Tap(C("KD"));
        Settle();
        Frames(5);
        ASSERT_TRUE(Logic()->IsWin());
    }
    UITheme* OpenThemes() {
        ui_->Show("UITheme");
        Frames(30);
        return OpenView<UITheme>();
    }
    // A press and release at the centre of a view's node.
    void TapNode(Eng::Node* n) {
        const Eng::RectF r = n->ScreenRect();
        const Eng::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        Eng::Node* hit = engine_->GetInput().HitTest(p);
        ASSERT_TRUE(hit && hit->IsChildOf(n)) << n->Name() << " is covered by " << (hit ? hit->Name() : "nothing");
        Press(p);
        Frame();
        Release(p);
        Frame();
    }
    static DataThemeList& Themes() { return PlayerManager::Instance().GetThemeList(); }
};

// Theme 3 of the shipped list needs 3 wins; wins of both difficulties count.
TEST_F(ThemeUnlockTest, TheWinThatReachesTheThresholdUnlocksTheThemeAtOnce) {
    KzPlayerPrefs::SetString(PrefsKey::Player_Statistics, Stats(1, 1));
    Boot();
    ASSERT_NE(Themes().GetTheme(3), nullptr);
    ASSERT_EQ(Themes().GetTheme(3)->win, 3);
    EXPECT_FALSE(Themes().GetTheme(3)->IsUnlocked());
    // The screen seen before the win shows it locked.
    UITheme* screen = OpenThemes();
    ASSERT_NE(screen, nullptr);
    ui_->Close();
    Frames(30);

    Win();
    EXPECT_TRUE(Themes().GetTheme(3)->IsUnlocked());
    EXPECT_FALSE(Themes().GetTheme(4)->IsUnlocked()) << "10 wins are not reached";
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds), "[1,2,3]");
    UIToast* toast = OpenView<UIToast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->ShownText(), "New theme unlocked: Burgundy");
    EXPECT_NE(OpenView<UIGameComplete>(), nullptr) << "the win dialog opens as always";

    // The theme screen opened after the win offers it.
    ui_->Close();
    Frames(120);
    screen = OpenThemes();
    ASSERT_NE(screen, nullptr);
    UIThemeItem* item = screen->itemDict.at(3);
    Eng::Node* lock = item->GetNode()->Find("Lock");
    EXPECT_FALSE(lock && lock->ActiveSelf());
    TapNode(item->GetNode());
    EXPECT_EQ(Themes().selectId, 3);

    // A restart whose statistics were lost in the meantime still has it.
    DataThemeList restarted;
    restarted.Load(0);
    ASSERT_NE(restarted.GetTheme(3), nullptr);
    EXPECT_TRUE(restarted.GetTheme(3)->IsUnlocked());
    EXPECT_EQ(restarted.selectId, 3);
}

TEST_F(ThemeUnlockTest, AWinThatReachesNoThresholdShowsNoToast) {
    KzPlayerPrefs::SetString(PrefsKey::Player_Statistics, Stats(3, 0));  // theme 3 open since the start
    Boot();
    Win();
    EXPECT_EQ(OpenView<UIToast>(), nullptr);
    EXPECT_FALSE(KzPlayerPrefs::HasKey(PrefsKey::Setting_ThemeUnLockIds));
}

TEST_F(ThemeUnlockTest, TheToastNamesTheThemeInEveryLanguage) {
    KzPlayerPrefs::SetString(PrefsKey::Player_Statistics, Stats(2, 0));
    Boot();
    I18NManager& i18n = I18NManager::Instance();
    for (const std::string& language : i18n.GetSuportLanguages()) {
        i18n.SetLanguage(language);
        Eng::Log::TakeCaptured();
        for (const DataTheme& theme : Themes().themeList) {
            const std::string key = "theme.name_" + std::to_string(theme.id);
            EXPECT_NE(i18n.Localize(key), key) << language << " " << key;
        }
        const std::string text = i18n.Localize("theme.unlocked", {"X"});
        EXPECT_NE(text.find('X'), std::string::npos) << language;
        EXPECT_FALSE(Logged("Localization:")) << language;
    }
}

}  // namespace
}  // namespace play_test
