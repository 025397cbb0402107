#include "table/GameScore.h"

#include "engine/Log.h"
#include "play/QuTools.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

namespace {

int32_t Points(const std::vector<Card*>& cards, const std::vector<int32_t>& origins,
               const std::vector<int32_t>& destinations, bool undo) {
    CardGame* game = ShareData::Game();
    if (!game || cards.empty()) return 0;
    return game->AddPointsToScore(cards, origins, destinations, undo);
}

}  // namespace

std::string GameScore::TimeString() const { return QuTools::TimeString(static_cast<int32_t>(time)); }

void GameScore::Move(Card* card, Stack* stack) { Move(std::vector<Card*>{card}, std::vector<Stack*>{stack}); }

void GameScore::Move(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks) {
    std::vector<int32_t> origins, destinations;
    origins.reserve(cards.size());
    destinations.reserve(cards.size());
    for (size_t i = 0; i < cards.size() && i < stacks.size(); ++i) {
        origins.push_back(cards[i]->GetStackId());
        destinations.push_back(stacks[i] ? stacks[i]->GetId() : -1);
    }
    score += Points(cards, origins, destinations, false);
}

void GameScore::Undo(Card* card, Stack* stack) { Undo(std::vector<Card*>{card}, std::vector<Stack*>{stack}); }

void GameScore::Undo(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks) {
    std::vector<int32_t> origins, destinations;
    origins.reserve(cards.size());
    destinations.reserve(cards.size());
    for (size_t i = 0; i < cards.size() && i < stacks.size(); ++i) {
        destinations.push_back(cards[i]->GetStackId());
        origins.push_back(stacks[i] ? stacks[i]->GetId() : -1);
    }
    int32_t points = Points(cards, origins, destinations, true);
    Eng::Log::Info("points : " + std::to_string(points));
    score = score - points > 0 ? score - points : 0;
}

void GameScore::Undo() {
    CardGame* game = ShareData::Game();
    int32_t cost = game ? game->UndoCostScore() : 0;
    score = score - cost > 0 ? score - cost : 0;
    ++step;
}

void GameScore::AddExtraScore() {
    int32_t bonus = step < 200 ? 200 - step : 0;
    score += bonus;
    Eng::Log::Info("AddExtraScore : " + std::to_string(bonus));
}

}  // namespace Quen
