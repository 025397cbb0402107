// Random input on random deals, draw 1 and draw 3 in turn: presses, drags and releases anywhere,
// stock touches (also at once after a release and in the frame after a card lands), undos,
// auto-complete requests, new games and replays, mixed in any order (a message may arrive while a
// card is held). After every frame each card lies in exactly one stack's list and names that
// stack, nothing hangs on the drag layer once the pointer is up, neither the automatic play nor
// any card's motion lasts beyond a bound, and a table at rest has a whole waste fan.
//
// MONKEY_STEPS sets the number of random actions (default sized for CTest); MONKEY_SEED the seed.
#include <cstdlib>
#include <numeric>
#include <random>

#include "data/PlayerManager.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (end && *end == 0 && n > 0) ? static_cast<int>(n) : fallback;
}

class MonkeyTest : public TableTest {
protected:
    static constexpr int kMaxAutoPlayFrames = 40 * 60;  // the longest automatic finish is ~11 s
    static constexpr int kMaxCardBusyFrames = 10 * 60;  // a flight is 0.3 s, a clip well under 1 s

    void SetUp() override {
        TableTest::SetUp();
        Hooks().fetchDeal = [this](GameType, int32_t, const DateTime&) {
            std::vector<int32_t> deck(52);
            std::iota(deck.begin(), deck.end(), 0);
            std::shuffle(deck.begin(), deck.end(), rng_);
            return std::optional<DealInfo>(DealInfo{1000, deck, true});
        };
        cardBusy_.assign(52, 0);
        moves_ = Listen(MsgType::Game_Card_Move);
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float Jitter(float r) { return std::uniform_real_distribution<float>(-r, r)(rng_); }

    Eng::Vec2 RandomPoint() {
        return {std::uniform_real_distribution<float>(0, 720)(rng_), std::uniform_real_distribution<float>(0, 1280)(rng_)};
    }
    Eng::Vec2 RandomCardPoint() {
        std::vector<Card*> shown;
        for (Card* c : ShareData::Cards())
            if (!c->IsHidden() && c->stack) shown.push_back(c);
        if (shown.empty()) return RandomPoint();
        return Grip(shown[Pick(static_cast<int>(shown.size()))]);
    }
    Eng::Vec2 RandomStackPoint() {
        Eng::Vec2 p = Center(TargetRect(Pick(Klondike::NUM_STACKS)));
        return {p.x + Jitter(40), p.y + Jitter(40)};
    }

    int NextDrawCount() { return (++deals_ % 2) ? 1 : 3; }

    // Every card in all the game but nothing else on the foundations, the rest in the stock in
    // draw 1 and on the tableau in draw 3 (whose automatic finish needs an almost empty stock):
    // a table the automatic finish can end.
    void NearWin() {
        const int draw = NextDrawCount();
        std::vector<std::pair<int, std::string>> piles;
        static const char suits[] = {'S', 'H', 'C', 'D'};
        std::string stock;
        static const char* ranks[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
        for (int s = 0; s < 4; ++s) {
            int up = 13 - Pick(3);
            if (up > 0) piles.push_back({7 + s, SuitRun(suits[s], up)});
            std::string rest;
            for (int r = 13; r > up; --r) rest += std::string(ranks[r]) + suits[s] + (draw == 1 ? "? " : " ");
            if (draw == 1)
                stock += rest;
            else if (!rest.empty())
                piles.push_back({s, rest});
        }
        if (!stock.empty()) piles.push_back({14, stock});
        SetTable(piles, draw);
    }

    Eng::Vec2 StockPoint() const { return Center(Rect(S(Klondike::STOCK))); }
    // The playable waste card, which random card points seldom hit.
    Eng::Vec2 WastePoint() {
        for (int id : {Klondike::W11, Klondike::W12, Klondike::W13})
            if (const Card* top = S(id)->GetTopCard()) return Grip(top);
        return RandomCardPoint();
    }

    void Check(int step) {
        std::vector<int> seen(52, 0);
        for (Stack* s : ShareData::Stacks())
            for (Card* c : s->GetCards()) {
                ++seen[c->Id];
                ASSERT_EQ(c->stack, s) << "step " << step << ": " << CardName(c);
            }
        for (int id = 0; id < 52; ++id) ASSERT_EQ(seen[id], 1) << "step " << step << ": card " << id;

        // The fan closes within the waste play itself, so a table at rest has no close pending.
        if (!Busy()) {
            const bool w11 = S(Klondike::W11)->IsEmpty(), w12 = S(Klondike::W12)->IsEmpty(),
                       w13 = S(Klondike::W13)->IsEmpty();
            ASSERT_FALSE(w11 && !w12) << "step " << step << ": W11 empty under a filled W12: " << DumpAll();
            ASSERT_FALSE(w12 && !w13) << "step " << step << ": W12 empty under a filled W13: " << DumpAll();
        }

        const Eng::Input& in = engine_->GetInput();
        if (!in.IsPressed()) {
            ASSERT_FALSE(controller_->IsHoldingCards()) << "step " << step;
            ASSERT_FALSE(ShareData::Get().movingCards->MoveStarted()) << "step " << step;
            ASSERT_EQ(controller_->cardsParent->ChildCount(), 0u) << "step " << step;
        }
        autoPlayFrames_ = Game()->isAutoPlay ? autoPlayFrames_ + 1 : 0;
        ASSERT_LT(autoPlayFrames_, kMaxAutoPlayFrames) << "step " << step << ": the table plays by itself forever";
        for (Card* c : ShareData::Cards()) {
            int& busy = cardBusy_[c->Id];
            busy = c->IsIdel() ? 0 : busy + 1;
            ASSERT_LT(busy, kMaxCardBusyFrames) << "step " << step << ": " << CardName(c) << " never comes to rest";
        }
    }

    void Step(int step) {
        int roll = Pick(1000);
        Eng::Input& in = engine_->GetInput();
        if (roll < 250) {
            const int where = Pick(8);
            Press(where == 0 ? RandomPoint() : where == 1 ? WastePoint() : RandomCardPoint());
        } else if (roll < 450) {
            if (in.IsPressed()) MoveTo(Pick(3) ? RandomStackPoint() : RandomPoint());
        } else if (roll < 650) {
            if (in.IsPressed()) {
                Release(in.PointerPosition());
                // A touch of the stock delivered with the release, before the next frame.
                if (Pick(2) == 0) Press(StockPoint());
            }
            ++counts_.releases;
        } else if (roll < 730) {
            if (!in.IsPressed()) TapStock();
        } else if (roll < 790) {
            Post(MsgType::UI_Menu_Undo);
        } else if (roll < 830) {
            Post(MsgType::Game_AutoComplete);
        } else if (roll < 845) {
            Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Difficulty, NextDrawCount());
            Post(MsgType::UI_Menu_NewGame);
            ++counts_.deals;
        } else if (roll < 850) {
            Post(MsgType::UI_Menu_Replay);
        } else if (roll < 855) {
            if (!in.IsPressed() && !Busy()) {
                NearWin();
                Post(MsgType::Game_AutoComplete);
            }
        } else {
            int frames = 1 + Pick(30);
            for (int i = 0; i < frames && !HasFatalFailure(); ++i) Advance(step);
        }
        if (Logic()->IsWin()) ++counts_.winFrames;
        ++(Kz::KzPlayerPrefs::GetInt(PrefsKey::GameData_Difficulty, 0) == 3 ? counts_.draw3 : counts_.draw1);
    }

    // One frame and the checks; when a card landed in it and the pointer is free, the stock is
    // touched in the next frame.
    void Advance(int step) {
        const int before = moves_->count;
        Frame();
        Check(step);
        Eng::Input& in = engine_->GetInput();
        if (moves_->count == before || in.IsPressed() || HasFatalFailure()) return;
        Press(StockPoint());
        Frame();
        Check(step);
        Release(StockPoint());
        ++counts_.stockAfterLanding;
    }

    // Lets go of the pointer and waits for the table to come to rest.
    void Calm(int step) {
        Eng::Input& in = engine_->GetInput();
        if (in.IsPressed()) Release(in.PointerPosition());
        for (int i = 0; i < 60 * 60 && Busy(); ++i) {
            Frame();
            Check(step);
            if (HasFatalFailure()) return;
        }
        ASSERT_FALSE(Busy()) << "step " << step << ": the table never came to rest";
    }

    std::mt19937 rng_{static_cast<unsigned>(EnvInt("MONKEY_SEED", 20240611))};
    std::vector<int> cardBusy_;
    int autoPlayFrames_ = 0;
    int deals_ = 0;
    std::shared_ptr<Counter> moves_;
    struct {
        int deals = 0, releases = 0, winFrames = 0, stockAfterLanding = 0, draw1 = 0, draw3 = 0;
    } counts_;
};

TEST_F(MonkeyTest, RandomInputKeepsTheTableWhole) {
    const int steps = EnvInt("MONKEY_STEPS", 50000);
    Post(MsgType::UI_Menu_NewGame);
    for (int step = 0; step < steps; ++step) {
        Step(step);
        Advance(step);
        if (step % 500 == 499) Calm(step);
        if (HasFatalFailure()) return;
    }
    Calm(steps);
    int moved = 0;
    for (Stack* s : ShareData::Stacks())
        if (s->GetId() >= 7 && s->GetId() <= 10) moved += s->GetSize();
    std::printf(
        "monkey: %d steps (draw 1: %d, draw 3: %d), %d deals, games started %d, won frames %d, stock touches after a "
        "landing %d, cards on foundations now %d\n",
        steps, counts_.draw1, counts_.draw3, counts_.deals, PlayerManager::Instance().PlayTime(), counts_.winFrames,
        counts_.stockAfterLanding, moved);
}

}  // namespace
}  // namespace play_test
