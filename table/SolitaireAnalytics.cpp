/*
 * Translates game progress into named events and passes them to the analytics manager, the
 * milestone counter and the attribution kit. Init loads the first-player flag, creates the
 * milestone counter and hooks up the broadcasts and the engine's notices, so it has to run before
 * milestones are counted. The level methods remember state and difficulty, build the level names
 * and report. The return-day check is reached both from a resume and from the message that
 * analytics is ready.
 */
#include "table/SolitaireAnalytics.h"

#include "data/PrefsKey.h"
#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/ads/AdAdmobMsg.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/analytics/KzAdjust.h"
#include "kit/analytics/KzAdjustKey.h"
#include "kit/analytics/KzGameAnalytics.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::AnalyticsManager;
using Kz::KzAdjust;
using Kz::KzAdjustKey;
using Kz::KzGameAnalytics;
using Kz::KzPlayerPrefs;

// The shared cell holds this object's address. Listeners keep only a weak reference to it, so they
// do not prolong its life.
SolitaireAnalytics::SolitaireAnalytics() : self_(std::make_shared<SolitaireAnalytics*>(this)) {}

SolitaireAnalytics::~SolitaireAnalytics() {
    *self_ = nullptr;
    // The pause slot captures this object directly, so it must be removed before the object goes.
    // A zero id means nothing was registered.
    if (engine_) {
        if (frameHook_) engine_->RemoveFrameHook(frameHook_);
        if (pauseSlot_) engine_->GetScreen().onPause.Remove(pauseSlot_);
    }
}

SolitaireAnalytics& SolitaireAnalytics::Instance() { return Eng::Single<SolitaireAnalytics>(); }

void SolitaireAnalytics::Init() {
    // The flag is set before any work, so a repeated call cannot register the listeners and hooks
    // twice.
    if (inited_) return;
    inited_ = true;
    // 1-2. An install that started games before this flag existed is not a first player.
    isFirstPlayer = KzPlayerPrefs::GetBool(Event_IsFirstPlayer, true);
    // A stored play count of 5, say, with no flag saved would otherwise read as a first player
    // through the default of true. The correction is saved, so later starts read false directly.
    if (isFirstPlayer && KzPlayerPrefs::GetInt(PrefsKey::Player_PlayTime, 0) > 0) {
        isFirstPlayer = false;
        KzPlayerPrefs::SaveBool(Event_IsFirstPlayer, false);
    }
    Eng::Log::Info(std::string("isFirstPlayer : ") + (isFirstPlayer ? "True" : "False"));
    gameAnalytics_ = std::make_unique<KzGameAnalytics>();
    // Seeds the remembered difficulty, which UseMagicWand needs when no level method has been
    // called yet.
    difficulty = SettingManager::Instance().GetDifficulty();

    std::weak_ptr<SolitaireAnalytics*> weak = self_;
    auto alive = [weak]() -> SolitaireAnalytics* {
        auto s = weak.lock();
        return s ? *s : nullptr;
    };
    Kz::Broadcaster::AddListener<Kz::AdValue, std::string, std::string>(
        Kz::AdAdmobMsg::Msg_AdAdmob_OnPaidEvent,
        [alive](const Kz::AdValue& v, const std::string& network, const std::string& type) {
            if (auto* self = alive()) self->OnAdmobPaidEvent(v, network, type);
        });
    // A resume that came before analytics was ready did nothing, so the day check is made again
    // once the message arrives.
    Kz::Broadcaster::AddListener<>(AnalyticsManager::MESSAGE_ANALYTICS_INIT, [alive] {
        if (auto* self = alive()) self->OnResume();
    });

    // The engine's frame and pause notices, so the game's controllers need not forward them.
    engine_ = Eng::CurrentEngine();
    if (engine_) {
        AnalyticsManager* manager = &AnalyticsManager::Instance();
        frameHook_ = engine_->AddFrameHook([manager](float) { manager->LogGameTimeSpan(); });
        pauseSlot_ = engine_->GetScreen().onPause.Add([this](bool paused) { OnPause(paused); });
    }

    KzAdjust::Instance().Init();
}

// ---- level names ----

std::string SolitaireAnalytics::LevelGroupKey(std::int32_t difficulty, std::int32_t lvCode, GameType gType) {
    // Any type other than Daily is named as Main. The group is padded to two digits: difficulty 3
    // and group 7 give "Main_3_07".
    const char* format = gType == GameType::Daily ? "Daily_{0}_{1:D2}" : "Main_{0}_{1:D2}";
    std::string key = KzGameAnalytics::Format(format, {difficulty, KzGameAnalytics::LevelGroup(lvCode)});
    Eng::Log::Info("GetLevelGroupKey : " + key);
    return key;
}

std::string SolitaireAnalytics::LevelIndexKey(std::int32_t lvCode) { return KzGameAnalytics::LevelIndexKey(lvCode); }

std::string SolitaireAnalytics::LevelEventKey(std::int32_t difficulty, std::int32_t lvCode, GameType gType) {
    // Joins both names with a colon, as in "Main_1_03:L01234".
    return LevelGroupKey(difficulty, lvCode, gType) + ":" + LevelIndexKey(lvCode);
}

// ---- operations ----

void SolitaireAnalytics::LevelStart(std::int32_t diff, std::int32_t lvCode, GameType gType) {
    levelState = LevelState::Start;
    difficulty = diff;
    levelCode = lvCode;
    gameType = gType;
    AnalyticsManager& am = AnalyticsManager::Instance();
    am.OnEvent(Event_Level_Start);
    am.StartLevel(LevelGroupKey(diff, lvCode, gType), LevelIndexKey(lvCode));
    // Both conditions must hold: the install is a new one, and the counter reports that this start
    // is the first to be logged.
    if (isFirstPlayer && gameAnalytics_ && gameAnalytics_->LogFirstGameStart())
        KzAdjust::Instance().TrackEvent(KzAdjustKey::Get().first_game_start);
}

void SolitaireAnalytics::LevelReplay(std::int32_t diff, std::int32_t lvCode, GameType gType) {
    // A replay is reported as a failed level, since the running deal is given up.
    levelState = LevelState::Fail;
    difficulty = diff;
    AnalyticsManager& am = AnalyticsManager::Instance();
    am.OnEvent(Event_Level_Replay);
    am.FailLevel(LevelGroupKey(diff, lvCode, gType), LevelIndexKey(lvCode));
}

void SolitaireAnalytics::LevelComplete(std::int32_t diff, std::int32_t lvCode, GameType gType, std::int32_t score) {
    levelState = LevelState::Finish;
    difficulty = diff;
    AnalyticsManager& am = AnalyticsManager::Instance();
    am.OnEvent(Event_Level_Complete);
    am.FinishLevel(LevelGroupKey(diff, lvCode, gType), LevelIndexKey(lvCode), score);
    // Before Init there is no counter, so the level events above still go out but the milestone
    // part is skipped.
    if (!gameAnalytics_) return;
    const std::int32_t n = gameAnalytics_->LogEventGameComplete();
    const std::string token = KzAdjustKey::Get().GameCompleteToken(n);
    // The running count picks the token; an empty one means this count has no attribution event.
    if (!token.empty()) KzAdjust::Instance().TrackEvent(token);
}

void SolitaireAnalytics::RVMagicWand(const std::string& action) { AnalyticsManager::Instance().OnEvent("RVMagicWand:" + action); }

void SolitaireAnalytics::UseMagicWand(std::int32_t lvCode, GameType gType) {
    AnalyticsManager::Instance().OnEvent(std::string("RSMagicWand:") + RSSinkGame + ":" +
                                         LevelEventKey(difficulty, lvCode, gType));
}

void SolitaireAnalytics::UseBg(const std::string& id) { AnalyticsManager::Instance().OnEvent("UseBg:" + id); }

void SolitaireAnalytics::OnAdmobPaidEvent(const Kz::AdValue& adValue, const std::string& adNetwork, const std::string&) {
    KzAdjust::Instance().TrackImpressionDataAdmob(static_cast<double>(adValue.value), adValue.currencyCode, adNetwork);
}

// Only a change from paused to running counts as a return. A repeated notice with the same value,
// or a first notice of false, does nothing more.
void SolitaireAnalytics::OnPause(bool paused) {
    const bool wasPaused = gamePause;
    gamePause = paused;
    if (wasPaused && !paused) OnResume();
}

void SolitaireAnalytics::OnResume() {
    if (gameAnalytics_ && AnalyticsManager::Instance().isReady()) gameAnalytics_->LogEventDayLogin();
}

}  // namespace Quen
