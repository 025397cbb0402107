#include "app/GameBuilder.h"

#include <filesystem>
#include <stdexcept>

#include "data/LevelManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NullPlatform.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "play/GameSetup.h"
#include "table/Prefab.h"
#include "table/TableSeams.h"
#include "ui/UIViews.h"

namespace App {

bool BuildGame(GameOptions options, Game& game, std::string& error) {
    game.context = std::make_unique<Eng::Context>();
    const bool nullPlatform = !options.platform;
    if (nullPlatform) options.platform = std::make_unique<Eng::NullPlatform>();
    game.engine = &game.context->Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(options.platform)));
    Eng::Engine& engine = *game.engine;
    engine.renderEachFrame = options.renderEachFrame;
    if (nullPlatform) engine.GetScreen().SetSize(options.width, options.height);
    if (options.safeArea) engine.GetScreen().SetSimulatedSafeArea(*options.safeArea);

    auto& res = Eng::Single<Eng::Resources>();
    res.SetRoot(options.assetsDir);
    res.SetPlatform(&engine.GetPlatform());
    Eng::Single<Eng::Audio>().SetPlatform(&engine.GetPlatform());
    if (!std::filesystem::is_directory(options.assetsDir))
        Eng::Log::Error("assets folder not found: " + options.assetsDir);
    if (!options.dataDir.empty()) Eng::PrefStore::Instance().Load(options.dataDir);
    if (options.beforeScene) options.beforeScene();

    // Every class that templates may name, before anything is built from a template.
    Quen::RegisterTableComponents();
    Quen::RegisterCommonViews();
    Quen::RegisterDialogViews();
    game.scene = BuildMainScene(engine.Root(), MainSceneOptions{options.screens});
    if (options.dealLibrary) Quen::InstallDealLibrary();
    if (!options.deal.empty()) DealAlways(options.deal);
    if (!options.attach) return true;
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
    if (!BuildGame(std::move(options), game, error)) throw std::runtime_error(error);
    return game;
}

void DealAlways(std::vector<int32_t> cardIds, int32_t code) {
    Quen::Hooks().fetchDeal = [cardIds = std::move(cardIds), code](Quen::GameType, int32_t, const Quen::DateTime&) {
        return std::optional<Quen::DealInfo>(Quen::DealInfo{code, cardIds, true});
    };
}

}  // namespace App
