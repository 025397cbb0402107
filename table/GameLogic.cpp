/*
 * Turns a request for a game into a laid-out table and keeps its state until the win. NewGame
 * fills randoms from a library deal or a shuffle, and ReplayGame keeps the randoms it finds; both
 * end in Redeal, which resets the table, lets the rule set deal and then saves. The order matters:
 * Reset builds the stock from randoms, and the rule set deals from that stock. Game, stacks, cards
 * and score are shared through ShareData, while state changes go through SetGameState so that
 * listeners hear of them.
 */
#include "table/GameLogic.h"

#include <algorithm>
#include <chrono>

#include "data/DealHooks.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "kit/core/KzPlayerPrefs.h"
#include "table/CardGame.h"
#include "table/GameScore.h"
#include "table/KitSeam.h"
#include "table/MovingCards.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/SoundRes.h"
#include "table/Stack.h"
#include "table/TableSeams.h"

namespace Quen {

namespace {

// A usable deal lists every card of the table exactly once.
bool IsFullDeck(const std::vector<int32_t>& ids) {
    // Card ids must run from 0 to n - 1. With the size equal to n, rejecting ids out of range and
    // repeats is enough to prove that none is missing: for three cards, {0, 2, 2} fails on the
    // second 2 and {0, 1, 3} fails on the 3.
    const size_t n = ShareData::Cards().size();
    if (ids.size() != n) return false;
    std::vector<bool> seen(n, false);
    for (int32_t id : ids) {
        if (id < 0 || static_cast<size_t>(id) >= n || seen[static_cast<size_t>(id)]) return false;
        seen[static_cast<size_t>(id)] = true;
    }
    return true;
}

std::mt19937 ClockSeededGenerator() {
    // Both halves of the 64-bit tick count go into the seed, so the quickly changing low bits are
    // not the only input.
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seq{static_cast<uint32_t>(ticks), static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32)};
    return std::mt19937(seq);
}

}  // namespace

void GameLogic::NewGame(GameType gameType, DateTime gameDate) {
    CardGame* game = ShareData::Game();
    if (!game || game->isAutoPlay) return;
    // Cleared only once the request is accepted; a call ignored above leaves the flag as it was.
    needsFreshDeal_ = false;
    gType = gameType;
    date = gameDate;
    diffculty = SettingManager::Instance().GetDifficulty();
    SaveGameDifficulty();

    std::optional<DealInfo> deal;
    if (gameType == GameType::Normal || gameType == GameType::Winnable || gameType == GameType::Daily)
        deal = FetchDeal(gameType, diffculty, date);

    // A missing or empty deal falls through to the shuffle quietly, while a list that fails the
    // full-deck test is also logged.
    bool usable = deal && !deal->cardIds.empty();
    if (usable && !IsFullDeck(deal->cardIds)) {
        Eng::Log::Error("NewGame level " + std::to_string(deal->code) + " has a broken card list");
        usable = false;
    }

    if (usable) {
        // The draw comes last, so it is made only for a Normal deal without a fixed order once at
        // least six games have been started.
        bool needRandom = gameType == GameType::Normal && !deal->fixedOrder && GamesStarted() > 5 &&
                          ShuffleDraw() > 0.800000011920929;
        randoms = GetCardDatas(deal->cardIds);
        if (needRandom) {
            // The code is replaced before levelCode copies it, so a reshuffled order does not
            // carry the code of the library deal it came from.
            deal->code = SHUFFLED_LEVEL_CODE;
            Randomize(randoms);
        }
        levelCode = deal->code;
        Eng::Log::Info("NewGame level code:" + std::to_string(levelCode) +
                       " ,needRandom: " + (needRandom ? "True" : "False") + " ,gameType: " + GameTypeName(gType));
    } else {
        Eng::Log::Info("NewGame randoms! level not found");
        // No library deal is on the table: the previous deal's code must not name this one.
        levelCode = 0;
        randoms = ShareData::GetCardDataList();
        Randomize(randoms);
    }

    // The hook is optional and runs after difficulty, code and type are settled, but before the
    // table changes.
    if (auto& start = KitSeam::Instance().levelStart) start(diffculty, levelCode, gType);
    Redeal();
}

void GameLogic::ReplayGame() {
    CardGame* game = ShareData::Game();
    // A game still in the state Started cannot be replayed; TestIfWon moves it on to Playing. A
    // won game can be.
    if (state != GameState::Playing && state != GameState::Complete) return;
    if (!game || game->isAutoPlay || randoms.empty()) return;
    if (auto& replay = KitSeam::Instance().levelReplay) replay(diffculty, levelCode, gType);
    Redeal();
}

void GameLogic::Redeal() {
    CardGame* game = ShareData::Game();
    if (!game) return;
    // The state must become Started before Save below: when a won game is replayed it is still
    // Complete here, and Save stores nothing in that state.
    Reset();
    SetGameState(GameState::Started);
    game->DealCards();
    game->Load();
    // The new deal is the game in progress from now on, not only once its animation ends: a kill
    // meanwhile must not bring back the game it replaces.
    Save();
    // Stops a deal sound still running from the previous deal, so that two quick deals do not
    // overlap their sounds.
    runner_.StopAll();
    runner_.Start(DealSound());
    CheckForAutoCompleteButton();
}

Eng::Task GameLogic::DealSound() {
    // The sound plays about 0.1, 0.4 and 0.7 seconds after the start.
    co_await Eng::Wait(0.1f);
    for (int i = 0; i < 3; ++i) {
        PlayTableSound(SoundRes::new_deal);
        co_await Eng::Wait(0.3f);
    }
}

void GameLogic::Randomize(std::vector<Card::Data>& array) {
    std::mt19937 rng = ClockSeededGenerator();
    Randomize(array, rng);
}

void GameLogic::Randomize(std::vector<Card::Data>& array, std::mt19937& rng) {
    const int32_t n = static_cast<int32_t>(array.size());
    // With no cards the draw below would have an empty range and n - 1 would index outside the
    // array; a single card needs no shuffle.
    if (n < 2) return;
    auto next = [&rng](int32_t m) { return std::uniform_int_distribution<int32_t>(0, m - 1)(rng); };
    int32_t a = next(n);
    std::swap(array[static_cast<size_t>(n - 1)], array[static_cast<size_t>(a)]);
    // Slot i + 1 is already final, and slot i is drawn from the cards at 0 to i. With four cards,
    // slot 3 draws from 0 to 3, slot 2 from 0 to 2, slot 1 from 0 to 1, and slot 0 keeps the card
    // left over without a neighbour test.
    for (int32_t i = n - 2; i >= 1; --i) {
        int32_t b = next(i + 1);
        const Card::Data& above = array[static_cast<size_t>(i + 1)];
        // The neighbour rule is a preference, not a guarantee: the ninth redraw is used untested,
        // which bounds the loop even when no remaining card fits.
        for (int tries = 0; tries < 9; ++tries) {
            const Card::Data& candidate = array[static_cast<size_t>(b)];
            if (candidate.rank != above.rank && candidate.color != above.color) break;
            b = next(i + 1);
        }
        std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(b)]);
    }
}

void GameLogic::TestIfWon() {
    // Keeps the bonus and the end-of-game steps from running twice for one deal; Reset clears the
    // flag.
    if (isWin) return;
    CardGame* game = ShareData::Game();
    if (!game) return;
    if (!game->WinTest()) {
        // This is also how a freshly dealt game leaves Started.
        SetGameState(GameState::Playing);
        return;
    }
    isWin = true;
    auto& reg = ShareData::Get();
    // The bonus is added before Complete is announced, so the score is already final when
    // listeners learn of the win.
    if (reg.gameScore) reg.gameScore->AddExtraScore();
    // Stored by the win flow, in one flush with the win's results.
    SetGameState(GameState::Complete);
    if (reg.recordList) reg.recordList->Reset();
    game->OnGameEnd();
    // A won table offers no auto-complete, from this moment on.
    CheckForAutoCompleteButton();
}

void GameLogic::Reset() {
    auto& reg = ShareData::Get();
    isWin = false;
    showNoMoreMoveCount = 0;
    if (reg.gameScore) reg.gameScore->Reset();
    if (reg.recordList) reg.recordList->Reset();
    if (reg.movingCards) reg.movingCards->Reset();

    // Flights of the previous deal must not land (and announce a move) in the new one.
    for (Card* c : reg.cards) {
        if (!c) continue;
        c->StopMotion();
        c->SetHidden(true);
    }
    // The flights were stopped above, so the flag must not stay raised for a move that was cut
    // short.
    if (reg.currentGame) reg.currentGame->isMovingCard = false;

    for (Stack* s : reg.stacks)
        if (s) s->Reset();

    CardGame* game = reg.currentGame;
    Stack* deal = game ? game->GetDealStack() : nullptr;
    if (!deal) return;
    // Adding in the order of randoms puts its first card at the bottom of the stock.
    for (const Card::Data& d : randoms) {
        Card* card = ShareData::GetCard(d.id);
        if (!card) continue;
        deal->AddCard(card);
        card->FlipDown(false);
        deal->UpdateSpacing();
    }
    const auto& cards = deal->GetCards();
    // Walking down from the top and putting each card first leaves the siblings in stack order:
    // for cards 0, 1, 2 the order grows from 2 to 1, 2 to 0, 1, 2. The loop form also copes with
    // an empty stack, as the unsigned index is tested before it is lowered.
    for (size_t i = cards.size(); i-- > 0;) {
        cards[i]->SetHidden(false);
        cards[i]->node().SetAsFirstSibling();
    }
}

void GameLogic::CheckForAutoCompleteButton() {
    CardGame* game = ShareData::Game();
    AutoCompleteControl* autoComplete = ShareData::Get().autoComplete;
    bool running = autoComplete && autoComplete->IsRunning();
    bool offer = game && !game->isAutoPlay && !isWin && game->AutoCompleteStartTest() && !running;
    if (autoComplete) autoComplete->SetShowAutoButton(offer);
    // Posted on every call, also with false and without a control, so that listeners can withdraw
    // an earlier offer.
    EventManager::Instance().PostMessageData(MsgType::Game_ShowAutoComplete, offer);
}

void GameLogic::SetGameState(GameState s) {
    // The message carries the new state because the member still holds the old one at this point.
    // Setting the same state again posts nothing.
    if (s != state) EventManager::Instance().PostMessageData(MsgType::Game_StateChange, s);
    state = s;
}

int32_t GameLogic::GetShowNoMoreMoveCount() const {
    Eng::Log::Info("GetShowNoMoreMoveCount:" + std::to_string(showNoMoreMoveCount));
    return showNoMoreMoveCount;
}

void GameLogic::AddShowNoMoreMoveCount() {
    ++showNoMoreMoveCount;
    Eng::Log::Info("AddShowNoMoreMoveCount:" + std::to_string(showNoMoreMoveCount));
}

std::vector<int32_t> GameLogic::GetRandomCardIds() const {
    std::vector<int32_t> ids;
    ids.reserve(randoms.size());
    for (const Card::Data& d : randoms) ids.push_back(d.id);
    return ids;
}

std::vector<Card::Data> GameLogic::GetCardDatas(const std::vector<int32_t>& cardIds) {
    std::vector<Card::Data> list;
    list.reserve(cardIds.size());
    for (int32_t id : cardIds)
        if (Card* c = ShareData::GetCard(id)) list.push_back(c->GetData());
    return list;
}

// ---- saved game ----

void GameLogic::Save() {
    // A won game's state reaches the disk only with its results (the win flow stores both).
    if (state == GameState::Complete) return;
    // Must live until the end of the function, so that the state and the table are written in the
    // same flush.
    Kz::KzPlayerPrefs::FlushGroup oneFlush;
    // A deal still being animated is stored as it will end: the saved table is then the whole deal.
    const CardGame* game = ShareData::Game();
    const bool dealing = state == GameState::Started && game && game->IsDealing();
    SaveGameState(dealing ? GameState::Playing : state);
    // This tests the member, which is still Started during an animated deal even though Playing
    // was stored, so the table is saved in that case too.
    if (IsGamePlayStete()) SaveTable();
}

bool GameLogic::Load() { return LoadTable(); }

void GameLogic::LoadLatelyGame() {
    // The stored number is compared before it is cast, so Complete or an unknown value resumes
    // nothing and ends as UnStart.
    int32_t stored = SavedGameState();
    GameState s = GameState::UnStart;
    if (stored == static_cast<int32_t>(GameState::Started) || stored == static_cast<int32_t>(GameState::Playing))
        s = static_cast<GameState>(stored);
    if (s == GameState::Started || s == GameState::Playing) {
        if (!Load()) {
            // The state says a game is on, but there is no table to play: start afresh.
            Eng::Log::Error("LoadLatelyGame: the game in progress (state " + std::to_string(stored) +
                            ") has no usable saved table; a new game is dealt");
            s = GameState::UnStart;
            needsFreshDeal_ = true;
        }
        CheckForAutoCompleteButton();
    }
    SetGameState(s);
}

}  // namespace Quen
