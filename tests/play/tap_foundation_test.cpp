// A tap on a card that already lies on a foundation: it may go back to the tableau where the
// rules allow, never across to another foundation.
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

using TapFoundationTest = TableTest;

TEST_F(TapFoundationTest, FoundationCardGoesOnlyToTheTableau) {
    struct Case {
        std::vector<std::pair<int, std::string>> piles;
        const char* tapped;
        const char* expected;
        int steps;
    };
    const Case cases[] = {
        // Three empty foundations would take the ace; none may.
        {{{7, "AH"}}, "AH", "7: AH", 0},
        {{{10, "AD"}, {0, "KS"}}, "AD", "0: KS | 10: AD", 0},
        // A pile that takes it still does, even with an empty foundation beside.
        {{{7, "AH"}, {0, "2S"}}, "AH", "0: 2S AH", 1},
        {{{7, "AS 2S"}, {3, "3H"}}, "2S", "3: 3H 2S | 7: AS", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetTable(c.piles);
        Tap(C(c.tapped));
        Settle();
        EXPECT_EQ(DumpAll(), c.expected);
        EXPECT_EQ(Score()->GetStep(), c.steps);
        EXPECT_EQ(ShareData::Get().recordList->Count(), c.steps);
    }
}

}  // namespace
}  // namespace play_test
