#pragma once
// SolitaireAnalytics turns the game's progress into analytics: a deal started, replayed or won,
// the magic wand watched and used, and the revenue of each paid ad impression. It names a deal by
// a level group and index from its difficulty and code ("Main_1_03" and "L01234"). It sends
// nothing itself: events go to Kz::AnalyticsManager, milestone counts to Kz::KzGameAnalytics,
// attribution and ad revenue to Kz::KzAdjust.
//
// "IsFirstPlayer" (default true) is cleared at the first start of an install that has already
// started games (an update from a build without it), so only a new install counts its first game
// and completions.
//
// One per context (Instance()). Init runs once, first in the game's start-up; from then on it
// follows the engine itself: every frame the play-time check, and on each return from the
// background the return-day check. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "data/GameTypes.h"

namespace Eng { class Engine; }
namespace Kz {
class KzGameAnalytics;
struct AdValue;
}  // namespace Kz

namespace Quen {

class SolitaireAnalytics {
public:
    static constexpr const char* Event_IsFirstPlayer = "IsFirstPlayer";
    static constexpr const char* Event_Level_Start = "Level_Start";
    static constexpr const char* Event_Level_Complete = "Level_Complete";
    static constexpr const char* Event_Level_Replay = "Level_Replay";
    static constexpr const char* RSSinkGame = "SinkGame";
    static constexpr const char* Event_Setting_Orientation = "Setting_Orientation";  // no event uses it
    static constexpr const char* LVUnfinish = "LVUnfinish:{0}:{1}";                  // no event uses it
    static constexpr const char* LVUnfinishLevel = "LVUnfinishLevel";                // no event uses it

    enum class LevelState : std::int32_t { Undefine = 0, Start = 1, Fail = 2, Finish = 3 };

    SolitaireAnalytics();
    ~SolitaireAnalytics();
    SolitaireAnalytics(const SolitaireAnalytics&) = delete;
    SolitaireAnalytics& operator=(const SolitaireAnalytics&) = delete;

    static SolitaireAnalytics& Instance();

    void Init();
    void LevelStart(std::int32_t difficulty, std::int32_t lvCode, GameType gType);
    void LevelReplay(std::int32_t difficulty, std::int32_t lvCode, GameType gType);
    void LevelComplete(std::int32_t difficulty, std::int32_t lvCode, GameType gType, std::int32_t score);
    // "RVMagicWand:" + action ("Watch", "Finished").
    void RVMagicWand(const std::string& action);
    // "RSMagicWand:SinkGame:" + the level event key of the deal on the table: `lvCode` is its code
    // (a resumed game has had no LevelStart in this run), with the remembered difficulty.
    void UseMagicWand(std::int32_t lvCode, GameType gType);
    void UseBg(const std::string& id);
    void OnAdmobPaidEvent(const Kz::AdValue& adValue, const std::string& adNetwork, const std::string& adType);
    void OnPause(bool paused);
    // The return-day check when the dispatcher is ready.
    void OnResume();

    // Level names.
    static std::string LevelGroupKey(std::int32_t difficulty, std::int32_t lvCode, GameType gType);
    static std::string LevelIndexKey(std::int32_t lvCode);
    static std::string LevelEventKey(std::int32_t difficulty, std::int32_t lvCode, GameType gType);

    bool IsFirstPlayer() const { return isFirstPlayer; }
    LevelState GetLevelState() const { return levelState; }
    Kz::KzGameAnalytics* GameAnalytics() { return gameAnalytics_.get(); }

private:
    bool inited_ = false;
    bool isFirstPlayer = true;
    LevelState levelState = LevelState::Undefine;
    std::int32_t difficulty = 1;
    std::int32_t levelCode = 0;
    GameType gameType = GameType::Normal;
    bool gamePause = false;
    std::unique_ptr<Kz::KzGameAnalytics> gameAnalytics_;
    Eng::Engine* engine_ = nullptr;
    int frameHook_ = 0;
    int pauseSlot_ = 0;
    std::shared_ptr<SolitaireAnalytics*> self_;  // reset on destruction; listeners check it
};

}  // namespace Quen
