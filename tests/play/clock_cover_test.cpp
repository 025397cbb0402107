// The game clock counts the time spent on the table: a screen over it (options, the start box, a
// message box) holds the clock, which goes on where it stopped once the screen is gone; a toast
// leaves it running, and a clock no move has started stays stopped.
#include <functional>
#include <ostream>
#include <string>

#include "table/AssetNames.h"
#include "tests/play/running_fixture.h"
#include "ui/UIMessageBox.h"
#include "ui/UIOption.h"

namespace play_test {
namespace {

struct Cover {
    const char* name;  // the view that covers the table
    std::function<void()> open;
};
void PrintTo(const Cover& c, std::ostream* os) { *os << c.name; }

// A frame either way, plus one frame per second of game time: at 1/60 s a frame the clock's float
// countdown needs a 61st frame to reach zero.
double Tolerance(double seconds) { return (seconds + 1.5) / 60.0; }

class ClockTest : public RunningTest {
protected:
    // Game time to the fraction: the whole seconds counted plus the part of the next one.
    double Elapsed() const { return static_cast<double>(Score()->GetTime()) + (1.0 - controller_->timer); }

    // Some moves are left after the ace goes up, so no dead-end dialog comes in between.
    void TableWithAMoveMade() {
        SetTable({{0, "5S AH"}, {1, "2H"}, {2, "9C? 7D"}});
        Tap(C("AH"));
        Settle();
        ASSERT_TRUE(controller_->IsTimerRunning());
    }

    // Opens the screen, keeps it `seconds` open, closes it and waits for it to be gone.
    void CoverFor(const Cover& c, int seconds) {
        c.open();
        Frame();
        ASSERT_FALSE(UIMenu::TakesInput()) << c.name << " did not open";
        Frames(seconds * 60);
        ASSERT_TRUE(ui_->CloseByName(c.name));
        for (int i = 0; i < 120 && !UIMenu::TakesInput(); ++i) Frame();
        ASSERT_TRUE(UIMenu::TakesInput()) << c.name << " did not close";
    }
};

class ClockCoverTest : public ClockTest, public ::testing::WithParamInterface<Cover> {};

TEST_P(ClockCoverTest, AScreenOverTheTableHoldsTheClock) {
    const Cover& c = GetParam();
    Boot();
    TableWithAMoveMade();
    const double start = Elapsed();

    Frames(120);
    CoverFor(c, 5);
    Frames(60);
    EXPECT_NEAR(Elapsed() - start, 3.0, Tolerance(3)) << c.name;
    EXPECT_TRUE(controller_->IsTimerRunning());
}

TEST_P(ClockCoverTest, AClockNoMoveHasStartedStaysStopped) {
    const Cover& c = GetParam();
    Boot();
    SetTable({{0, "5S AH"}, {1, "2H"}});
    CoverFor(c, 5);
    Frames(60);
    EXPECT_FALSE(controller_->IsTimerRunning()) << c.name;
    EXPECT_EQ(Score()->GetTime(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ClockCoverTest,
    ::testing::Values(Cover{"UIOption", [] { UIManager::Instance()->Show<UIOption>(); }},
                      Cover{"UIStartGameBox", [] { UIManager::Instance()->Show("UIStartGameBox"); }},
                      Cover{Templates::kUIMessageBoxOK, [] { UIMessageBox::Show("Sure?", [] {}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockTest, AToastLeavesTheClockRunning) {
    Boot();
    TableWithAMoveMade();
    const double start = Elapsed();
    UIToast::Show("Hello", 5);
    Frames(6 * 60);
    EXPECT_NEAR(Elapsed() - start, 6.0, Tolerance(6));
}

}  // namespace
}  // namespace play_test
