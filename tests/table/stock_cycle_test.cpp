// The cards the stock cycle brings to the top of the waste, checked against the stock itself: from
// fan states reached by drawing and by playing waste cards away, touching the stock through
// several passes shows exactly the listed cards on top, in draw 1 and draw 3.
#include <random>
#include <set>

#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using StockCycleTest = TableTest;

// The waste card the player can take: the top of W11, else of W12, else of W13.
Card* PlayableWaste() {
    for (int id : {Klondike::W11, Klondike::W12, Klondike::W13})
        if (Card* c = ShareData::GetStack(id)->GetTopCard()) return c;
    return nullptr;
}

TEST_F(StockCycleTest, ListedTopsAreWhatTouchingTheStockShows) {
    std::mt19937 rng(9);
    for (int draw : {1, 3}) {
        for (int trial = 0; trial < 40; ++trial) {
            const int n = 1 + static_cast<int>(rng() % 24);
            std::string stock;
            for (int id = 0; id < n; ++id) {
                std::string name = CardName(ShareData::GetCard(id));
                if (name.back() != '?') name += '?';
                stock += name + " ";
            }
            SetTable({{14, stock}});
            SetDifficulty(draw);
            const int touches = static_cast<int>(rng() % (n + 3));
            for (int t = 0; t < touches; ++t) {
                game_->OnMainStackTouch();
                if (rng() % 3 != 0) continue;
                if (Card* played = PlayableWaste()) {  // played away, then the fan closes
                    played->RemoveFromCurrentStack();
                    S(0)->AddCard(played);
                    game_->CheckEmptyDiscardStack();
                }
            }
            SCOPED_TRACE("draw " + std::to_string(draw) + ": " + DumpAll());

            std::array<Card*, Klondike::NUM_CARDS> tops{};
            const int32_t count = game_->StockCycleTops(tops);
            std::set<int> listed;
            for (int32_t i = 0; i < count; ++i) listed.insert(tops[static_cast<size_t>(i)]->Id);
            EXPECT_EQ(listed.size(), static_cast<size_t>(count)) << "listed twice";

            std::set<int> shown;
            if (Card* c = PlayableWaste()) shown.insert(c->Id);
            const int cards = n - S(0)->GetSize();
            for (int t = 0; t < 3 * (cards + 1); ++t) {  // at least two whole passes
                game_->OnMainStackTouch();
                if (Card* c = PlayableWaste()) shown.insert(c->Id);
            }
            EXPECT_EQ(listed, shown);
            Settle();
        }
    }
}

}  // namespace
}  // namespace table_test
