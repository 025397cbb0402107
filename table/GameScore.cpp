/*
 * Keeps the score, step count and clock of the current game. Moves and undos are turned into lists
 * of origin and destination stack ids, the rule set prices them, and the total is held within the
 * int32 range. Both read each card's present stack id, so they must be called before the cards
 * change stacks.
 */
#include "table/GameScore.h"

#include <algorithm>
#include <limits>

#include "engine/Log.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

namespace {

constexpr int64_t kScoreMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kScoreMax = std::numeric_limits<int32_t>::max();

// A sum worked out in 64 bits, held in the int32 range.
int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp(v, kScoreMin, kScoreMax)); }

// An undo takes points back but never leaves the score below 0.
int32_t NotBelowZero(int64_t v) { return Held(std::max<int64_t>(v, 0)); }

int32_t Points(const std::vector<Card*>& cards, const std::vector<int32_t>& origins,
               const std::vector<int32_t>& destinations, bool undo) {
    CardGame* game = ShareData::Game();
    // Without a rule set or cards the score stays as it is.
    if (!game || cards.empty()) return 0;
    return game->AddPointsToScore(cards, origins, destinations, undo);
}

// At least two digits, the sign in front: -5 -> "-05".
std::string TwoDigits(std::int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

std::string GameScore::FormatTime(int32_t seconds) {
    if (seconds == 0) return "00:00";
    const int64_t t = seconds;  // wide enough to negate INT32_MIN
    // Under an hour the hours are left out: 3599 gives "59:59", while 3600 gives "01:00:00".
    if (t > -3600 && t < 3600) return TwoDigits(t / 60) + ":" + TwoDigits(t % 60);
    return TwoDigits(t / 3600) + ":" + TwoDigits((t % 3600) / 60) + ":" + TwoDigits(t % 60);
}

std::string GameScore::TimeString() const { return FormatTime(Held(time)); }

void GameScore::AddStep() { step = Held(int64_t{step} + 1); }

void GameScore::AddTime(int64_t value) {
    // The limit is tested by subtraction because the sum itself could overflow: with time 5 below
    // the maximum and value 10, time exceeds the maximum minus 10 and is pinned there.
    if (value > 0 && time > std::numeric_limits<int64_t>::max() - value)
        time = std::numeric_limits<int64_t>::max();
    else if (value < 0 && time < std::numeric_limits<int64_t>::min() - value)
        time = std::numeric_limits<int64_t>::min();
    else
        time += value;
}

void GameScore::Move(Card* card, Stack* stack) { Move(std::vector<Card*>{card}, std::vector<Stack*>{stack}); }

void GameScore::Move(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks) {
    std::vector<int32_t> origins, destinations;
    origins.reserve(cards.size());
    destinations.reserve(cards.size());
    for (size_t i = 0; i < cards.size() && i < stacks.size(); ++i) {
        origins.push_back(cards[i]->GetStackId());
        // A null stack is passed to the rule set as id -1.
        destinations.push_back(stacks[i] ? stacks[i]->GetId() : -1);
    }
    score = Held(int64_t{score} + Points(cards, origins, destinations, false));
}

void GameScore::Undo(Card* card, Stack* stack) { Undo(std::vector<Card*>{card}, std::vector<Stack*>{stack}); }

void GameScore::Undo(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks) {
    std::vector<int32_t> origins, destinations;
    origins.reserve(cards.size());
    destinations.reserve(cards.size());
    for (size_t i = 0; i < cards.size() && i < stacks.size(); ++i) {
        // The roles are swapped compared with Move, so the rule set sees the original move: for a
        // card that went from stack 7 to 3 and is now going back, the origin is 7 and the
        // destination 3.
        destinations.push_back(cards[i]->GetStackId());
        origins.push_back(stacks[i] ? stacks[i]->GetId() : -1);
    }
    int32_t points = Points(cards, origins, destinations, true);
    Eng::Log::Info("points : " + std::to_string(points));
    // With a score of 5 and 10 points to take back, the result is 0.
    score = NotBelowZero(int64_t{score} - points);
}

// Charges the rule set's price for using undo, apart from the points taken back by the other
// overloads, and counts the undo as a step.
void GameScore::Undo() {
    CardGame* game = ShareData::Game();
    int32_t cost = game ? game->UndoCostScore() : 0;
    score = NotBelowZero(int64_t{score} - cost);
    AddStep();
}

void GameScore::AddExtraScore() {
    // Steps below 0 (only a tampered save holds them) count as none.
    int32_t bonus = step < 200 ? 200 - std::max(step, 0) : 0;
    score = Held(int64_t{score} + bonus);
    Eng::Log::Info("AddExtraScore : " + std::to_string(bonus));
}

}  // namespace Quen
