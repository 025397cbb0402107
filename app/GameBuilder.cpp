/*
 * Builds a game in one fixed sequence: context, engine, resources and audio, stored preferences,
 * component registration, scene, deal source, kit callbacks, and last the controllers. The order
 * matters because later steps use what earlier ones set up, such as the platform pointer handed to
 * resources and audio. The analytics and consent installers only put callbacks into the KitSeam
 * singleton, which the game reaches through that seam later. The deal source works the same way
 * through the table's fetchDeal hook.
 */
#include "app/GameBuilder.h"

#include <filesystem>
#include <stdexcept>

#include "app/GameAdHelper.h"
#include "data/LevelManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NullPlatform.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/UmpManager.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/analytics/FirebaseAnalytics.h"
#include "kit/core/KzLog.h"
#include "play/GameSetup.h"
#include "services/Firebase.h"
#include "table/GameLogic.h"
#include "table/KitSeam.h"
#include "table/Prefab.h"
#include "table/ShareData.h"
#include "table/SolitaireAnalytics.h"
#include "table/TableSeams.h"
#include "ui/UIViews.h"

namespace App {

// Only a null manager from AttachGame makes this return false. `error` is left untouched on
// success, and `game` keeps the context and scene built before a failure.
bool BuildGame(GameOptions options, Game& game, std::string& error) {
    game.context = std::make_unique<Eng::Context>();
    // Remembered here because the pointer no longer tells the two cases apart: the next line fills
    // it and the one after moves it away.
    const bool nullPlatform = !options.platform;
    if (nullPlatform) options.platform = std::make_unique<Eng::NullPlatform>();
    game.engine = &game.context->Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(options.platform)));
    Eng::Engine& engine = *game.engine;
    engine.renderEachFrame = options.renderEachFrame;
    // Width and height apply only to the headless platform; with a platform passed in, both
    // options are ignored.
    if (nullPlatform) engine.GetScreen().SetSize(options.width, options.height);
    if (options.safeArea) engine.GetScreen().SetSimulatedSafeArea(*options.safeArea);

    auto& res = Eng::Single<Eng::Resources>();
    res.SetRoot(options.assetsDir);
    res.SetPlatform(&engine.GetPlatform());
    Eng::Single<Eng::Audio>().SetPlatform(&engine.GetPlatform());
    // A missing folder is logged but does not stop the build.
    if (!std::filesystem::is_directory(options.assetsDir))
        Eng::Log::Error("assets folder not found: " + options.assetsDir);
    // Loading comes before the beforeScene hook, so preferences the hook stores are not
    // overwritten by those from the folder.
    if (!options.dataDir.empty()) Eng::PrefStore::Instance().Load(options.dataDir);
    if (options.beforeScene) options.beforeScene();

    // Every class that templates may name, before anything is built from a template.
    Quen::RegisterTableComponents();
    Quen::RegisterCommonViews();
    Quen::RegisterDialogViews();
    game.scene = BuildMainScene(engine.Root(), MainSceneOptions{options.screens});
    if (options.dealLibrary) Quen::InstallDealLibrary();
    // DealAlways replaces the fetchDeal hook outright, so it has to run after the library is
    // installed for the fixed deal to win.
    if (!options.deal.empty()) DealAlways(options.deal);
    // A scene-only build counts as success: the deal hook may be set by now, but the kit callbacks
    // are not and `game.manager` stays null.
    if (!options.attach) return true;
    InstallKitAnalytics();
    InstallKitConsent();
    InstallKitAds();
    game.manager = Quen::AttachGame(Quen::GameSceneNodes{game.scene.table, game.scene.persistent, game.scene.canvases});
    if (!game.manager) {
        error = "the game could not be attached to the scene";
        return false;
    }
    return true;
}

Game BuildGame(GameOptions options) {
    Game game;
    std::string error;
    // Throwing destroys the local Game, and with it the partly built context.
    if (!BuildGame(std::move(options), game, error)) throw std::runtime_error(error);
    return game;
}

void InstallKitAnalytics() {
    using Quen::SolitaireAnalytics;
    Quen::KitSeam& kit = Quen::KitSeam::Instance();
    kit.analyticsInit = [] {
        SolitaireAnalytics::Instance().Init();
        StartAnalyticsDispatch();
    };
    kit.levelStart = [](int32_t difficulty, int32_t code, Quen::GameType type) {
        SolitaireAnalytics::Instance().LevelStart(difficulty, code, type);
    };
    kit.levelReplay = [](int32_t difficulty, int32_t code, Quen::GameType type) {
        SolitaireAnalytics::Instance().LevelReplay(difficulty, code, type);
    };
    kit.levelComplete = [](int32_t difficulty, int32_t code, Quen::GameType type, int32_t score) {
        SolitaireAnalytics::Instance().LevelComplete(difficulty, code, type, score);
    };
    // The deal on the table names the wand's level, also for a game resumed from the last run.
    kit.useMagicWand = [](Quen::GameType type) {
        // The logic is looked up at each call, not captured, so the report follows the current
        // table. With no logic the level code is reported as 0.
        const Quen::GameLogic* logic = Quen::ShareData::Get().gameLogic;
        SolitaireAnalytics::Instance().UseMagicWand(logic ? logic->GetLevelCode() : 0, type);
    };
    kit.rvMagicWand = [](const std::string& action) { SolitaireAnalytics::Instance().RVMagicWand(action); };
    kit.analyticsEvent = [](const std::string& name) { Kz::AnalyticsManager::Instance().OnEvent(name); };
}

void InstallKitConsent() {
    Quen::KitSeam& kit = Quen::KitSeam::Instance();
    kit.privacyChoiceRequired = [] { return Kz::UmpManager::Instance().IsPrivacyOptionsRequired(); };
    kit.showPrivacyChoices = [] { Kz::UmpManager::Instance().ShowGDPRDialog(); };
}

void StartAnalyticsDispatch() {
    // The kit's start-up driver owns the dependency check and analytics; its own start later finds
    // them done and goes on with the remote configuration.
    Kz::AdLogicManager::Instance().StartAnalytics();
}

// The hook owns its copy of the ids and hands out a fresh copy per deal, so it can be used
// repeatedly. It ignores the game type, difficulty and date.
void DealAlways(std::vector<int32_t> cardIds, int32_t code) {
    Quen::Hooks().fetchDeal = [cardIds = std::move(cardIds), code](Quen::GameType, int32_t, const Quen::DateTime&) {
        return std::optional<Quen::DealInfo>(Quen::DealInfo{code, cardIds, true});
    };
}

}  // namespace App
