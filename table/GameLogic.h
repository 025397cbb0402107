#pragma once
// GameLogic is one game from deal to win: it picks the deck order of a new game (a library deal,
// possibly shuffled, or the whole deck shuffled when there is none), lays the deck on the stock and
// has the rule set deal it, replays the same deal, tracks the state, the won flag, the difficulty
// and the deal's code, type and date, offers auto-complete, and counts the no-more-moves dialogs.
//
// One instance for the life of the table (ShareData::Get().gameLogic). Its deal sound runs on its
// own task runner. Main thread only.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "data/GameTypes.h"
#include "engine/Task.h"
#include "table/Card.h"

namespace Quen {

class GameLogic {
public:
    static constexpr int32_t SHUFFLED_LEVEL_CODE = 709394;

    std::vector<Card::Data> randoms;  // the deck in dealing order: first at the bottom of the stock
    bool isWin = false;
    int32_t diffculty = 1;
    int32_t levelCode = 0;
    GameState state = GameState::UnStart;
    GameType gType = GameType::Normal;
    DateTime date{};
    int32_t showNoMoreMoveCount = 0;

    GameLogic() = default;
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    // Ignored while the rule set moves cards by itself.
    void NewGame(GameType gameType, DateTime gameDate);
    void ReplayGame();
    void Redeal();
    void TestIfWon();
    void Reset();
    void CheckForAutoCompleteButton();

    // Fisher-Yates from the end that avoids equal ranks or suits side by side (up to nine redraws
    // per position). The first form seeds a fresh generator from the clock.
    static void Randomize(std::vector<Card::Data>& array);
    static void Randomize(std::vector<Card::Data>& array, std::mt19937& rng);

    void SetGameState(GameState s);
    GameState GetGameState() const { return state; }
    bool IsGamePlayStete() const { return state == GameState::Started || state == GameState::Playing; }
    bool IsWin() const { return isWin; }
    GameType GetGameType() const { return gType; }
    DateTime GetDateTime() const { return date; }
    int32_t GetLevelCode() const { return levelCode; }
    int32_t GetDiffculty() const { return diffculty; }
    int32_t GetShowNoMoreMoveCount() const;
    void AddShowNoMoreMoveCount();

    std::vector<int32_t> GetRandomCardIds() const;
    // None (empty) for an empty list; ids the registry does not hold are skipped.
    static std::vector<Card::Data> GetCardDatas(const std::vector<int32_t>& cardIds);

    // Saved game: Save stores the state and, while a game runs, the table, in one flush (a deal
    // still being animated as the whole deal in the state Playing; a won game nothing, the win
    // flow stores it with its results); Redeal saves as the deal starts; LoadLatelyGame resumes
    // the stored game at start-up. A game in progress that cannot be resumed leaves the table
    // UnStart with NeedsFreshDeal() set: start-up then deals a new game, as for a new player.
    void Save();
    bool Load();
    void LoadLatelyGame();
    bool NeedsFreshDeal() const { return needsFreshDeal_; }

private:
    Eng::Task DealSound();

    Eng::TaskRunner runner_;
    bool needsFreshDeal_ = false;
};

}  // namespace Quen
