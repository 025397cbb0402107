#pragma once
// The one way a game is put together, for the app, the tests and the benchmarks: a fresh context,
// the engine on a platform, the store, every class that templates may name, the main scene, the
// deal source and the game's controllers attached to the scene. The game starts up in the first
// frame after BuildGame returns (when the controllers' Start runs).
//
// A Game owns its context: destroying it ends the game and everything it made. Its context is the
// current one from BuildGame on, until it is destroyed. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "engine/Context.h"
#include "engine/Platform.h"

namespace Eng { class Engine; }
namespace Quen { class GameManager; }

namespace App {

struct GameOptions {
    // Null: Eng::NullPlatform, a headless clock that advances only by the frames run, at a
    // `width` x `height` screen.
    std::unique_ptr<Eng::Platform> platform;
    int width = 720, height = 1280;
    std::string assetsDir;  // the game's assets (templates, pictures, level.bytes)
    std::string dataDir;    // the store's folder; empty keeps the store in memory only
    std::optional<Eng::RectF> safeArea;  // a simulated safe area, in screen pixels
    bool renderEachFrame = true;  // false: frames are drawn only when asked (headless screenshots)
    bool screens = true;      // the view manager and its layers; false leaves the table alone on screen
    bool attach = true;       // the game's controllers; false: the scene only, for screen tests
    bool dealLibrary = true;  // new games take their deals from level.bytes
    std::vector<int32_t> deal;  // 52 card ids: every new game deals these (overrides the library)
    // Runs in the new context before the scene is built: stored preferences a test starts from.
    std::function<void()> beforeScene;
};

struct Game {
    std::unique_ptr<Eng::Context> context;
    Eng::Engine* engine = nullptr;
    MainScene scene;
    Quen::GameManager* manager = nullptr;  // null when not attached
};

// False, with the reason in `error`, when the game cannot be put together; `game` then holds
// what was made so far.
bool BuildGame(GameOptions options, Game& game, std::string& error);

// For tests: BuildGame, failing loudly (std::runtime_error) when the game cannot be built.
Game BuildGame(GameOptions options);

// Fills the game's meeting place with the kit (table/KitSeam.h) with the game's analytics: start-up
// (which also starts the analytics dispatch, below), the deal, replay, win and magic-wand reports
// and the no-more-moves dialog's events. BuildGame calls it before the game is attached.
void InstallKitAnalytics();
// The options' privacy row: shown where the consent service asks for it, reopening the form.
void InstallKitConsent();
// The options' notifications switch reaches the kit's reminders; the notification service starts
// with the game, so what fell due while it was not running is in its delivered list.
void InstallKitNotifications();

// Brings up the analytics dispatch until the kit's start-up driver does: runs Firebase's dependency
// check and then always initialises the dispatcher, with the Firebase backend when the check
// succeeded and with no backend when it failed, so the cached events drain,
// "MESSAGE_ANALYTICS_INIT" fires and return days still count.
void StartAnalyticsDispatch();

// Makes every new game deal `cardIds` (52 ids in dealing order) with deal code `code`.
void DealAlways(std::vector<int32_t> cardIds, int32_t code = 1000);

}  // namespace App
