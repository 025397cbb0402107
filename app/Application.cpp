/*
 * Takes the program from start-up to its exit status. Run builds the game on the SDL platform,
 * registers the script commands, starts the script when there is one, then turns frames until a
 * quit is requested or the script is done. Commands are coroutines that wait in whole frames, so
 * the loop and the script take turns. Keys sent by a script are injected as platform events and
 * read back in the same handler as the keyboard's. The engine pointer is borrowed from the built
 * game, so commands may be registered only after a successful start and the pointer is cleared at
 * shutdown.
 */
#include "app/Application.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>

#include "app/AssetCheck.h"
#include "app/GameBuilder.h"
#include "app/GameScript.h"
#include "app/ScriptAds.h"
#include "app/ScriptNotify.h"
#include "app/ScriptRate.h"
#include "app/ScriptDaily.h"
#include "app/ScriptRects.h"
#include "app/ScriptRunning.h"
#include "app/ScriptScreens.h"
#include "app/ScriptScreensB.h"
#include "app/ScriptSelfAd.h"
#include "app/ScriptServices.h"
#include "app/ScriptWinnable.h"
#include "data/EventManager.h"
#include "data/LevelManager.h"
#include "data/MsgType.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Screen.h"
#include "engine/Template.h"
#include "engine/sdl/SdlPlatform.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameSetup.h"
#include "services/WallClock.h"
#include "table/AssetNames.h"
#include "table/Card.h"
#include "ui/UIMenu.h"
#include "table/SoundRes.h"
#include "ui/UIManager.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "table/Prefab.h"
#include "table/TableSeams.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIViews.h"

namespace App {

namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr float kSettleLimit = 60.0f;  // seconds of game time
constexpr float kWaitLimit = 3600.0f;  // the longest `wait`, in seconds of game time

// The desktop's keys, in the order they are handled within a frame. `scriptName` is the script
// driver's name for the key (the device turn, on O, is "T" there).
enum class DesktopAction { NewGame, Undo, AutoComplete, Hint, TurnDevice };
struct DesktopKey {
    Eng::Key key;
    const char* scriptName;
    DesktopAction action;
};
// Both the keyboard handler and the script's `key` command read this table. A new key needs a row
// here, a case in HandleDesktopKeys and its name in the error text of `key`.
constexpr DesktopKey kDesktopKeys[] = {
    {Eng::Key::N, "N", DesktopAction::NewGame},           {Eng::Key::Z, "Z", DesktopAction::Undo},
    {Eng::Key::A, "A", DesktopAction::AutoComplete},      {Eng::Key::H, "H", DesktopAction::Hint},
    {Eng::Key::O, "T", DesktopAction::TurnDevice},
};

// Rounds to the nearest frame: 0.5 s gives 30 and 0.1 s gives 6. Plain truncation could lose a
// frame when the float division lands just under a whole number. The longest wait, 3600 s, is
// 216000 frames and fits an int easily.
int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds / kHeadlessStep)); }

const char* OrientationName(Eng::ScreenOrientation o) {
    return Eng::IsLandscape(o) ? "landscape" : "portrait";
}

// Matches the whole name, case included. On an unknown name `out` keeps its old value, so callers
// must test the result.
bool ParseDevice(const std::string& s, Eng::DeviceOrientation& out) {
    using D = Eng::DeviceOrientation;
    static const std::pair<const char*, D> names[] = {
        {"portrait", D::Portrait},           {"portrait-upside-down", D::PortraitUpsideDown},
        {"landscape-left", D::LandscapeLeft}, {"landscape-right", D::LandscapeRight},
        {"face-up", D::FaceUp},               {"face-down", D::FaceDown},
    };
    // `s` is a std::string, so the comparison below is by text and not by pointer.
    for (auto& [n, v] : names)
        if (s == n) {
            out = v;
            return true;
        }
    return false;
}

// KzLog lines begin with a local time stamp; the dump shows lines without it.
std::string WithoutTimeStamp(const std::string& line) {
    // Static because compiling a regex is costly and the dump runs this for each log line. The
    // anchor leaves times inside the message alone.
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} )");
    return std::regex_replace(line, stamp, "", std::regex_constants::format_first_only);
}

}  // namespace

// /proc/self/exe links to the running binary, so the folder is found whatever the working
// directory is and however the program was called. A binary at /opt/game/solitaire gives
// /opt/game/assets.
std::string FindAssetsDir(const std::string& option, const std::string& argv0) {
    if (!option.empty()) return option;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The fallback resolves argv0 against the current directory. Passing `ec` makes these calls
    // report a failure through it instead of throwing.
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return (exe.parent_path() / "assets").string();
}

Application::Application(Options options) : options_(std::move(options)) {}

// Covers the returns from Run that make no Shutdown call of their own; after a finished Shutdown
// the second one returns at once.
Application::~Application() { Shutdown(); }

// Makes the platform first, then the game that takes it over. On failure it returns false with the
// reason in `error`, and the caller must not run frames.
bool Application::Start(std::string& error) {
    Eng::SdlPlatform::Options po;
    po.headless = options_.headless;
    po.frameWidth = options_.width;
    po.frameHeight = options_.height;
    po.assetsDir = options_.assetsDir;
    auto platform = Eng::SdlPlatform::Create(po, &error);
    if (!platform) return false;
    // A negative dpi means no simulated value was asked for. This has to come before the platform
    // is moved into the game options below.
    if (options_.dpi >= 0) platform->SetSimulatedDpi(options_.dpi);

    GameOptions go;
    go.platform = std::move(platform);
    go.assetsDir = options_.assetsDir;
    go.dataDir = options_.dataDir.empty() ? Eng::SdlPlatform::DefaultDataDir() : options_.dataDir;
    // Headless frames are drawn only when a screenshot asks for one.
    go.renderEachFrame = !options_.headless;
    if (options_.safeArea) {
        const auto& v = *options_.safeArea;
        float w = static_cast<float>(options_.width), h = static_cast<float>(options_.height);
        // The option holds four margins; the first two place the corner and all four shrink the
        // size. In a 1080 x 1920 frame, margins 0, 100, 0, 50 give a corner at 0, 100 and a size
        // of 1080 x 1770.
        go.safeArea = Eng::RectF{float(v[0]), float(v[1]), w - v[0] - v[2], h - v[1] - v[3]};
    }
    const bool built = BuildGame(std::move(go), game_, error);
    engine_ = game_.engine;
    // The window lives in real time; headless runs keep the simulated clock so they repeat.
    if (built) Svc::Clock().UseRealTime(!options_.headless);
    return built;
}

// A command reports failure by filling `err` and returning. Captures of a coroutine lambda live in
// the lambda object and not in the coroutine's frame, so the stored command must outlive its
// running task. That is also why the engine is captured as a pointer copy and not through a local
// reference.
void Application::AddCoreCommands() {
    using Args = ScriptDriver::Args;
    ScriptDriver& d = driver_;
    Eng::Engine* eng = engine_;

    d.AddCommand("wait", [](const Args& a, std::string& err) -> Eng::Task {
        float s = 0;
        if (a.size() != 1 || !ParseFloatArg(a[0], s) || s < 0 || s > kWaitLimit) {
            err = "wait needs a number of seconds (0 to 3600)";
            co_return;
        }
        // `wait 0.5` gives up control 30 times; `wait 0` goes on within the same frame.
        for (int i = FramesFor(s); i > 0; --i) co_await Eng::NextFrame();
    });
    d.AddCommand("settle", [&d](const Args& a, std::string& err) -> Eng::Task {
        if (!a.empty()) {
            err = "settle takes no arguments";
            co_return;
        }
        // One frame passes before the first look, so that work the previous command set off has a
        // chance to show up as busy.
        co_await Eng::NextFrame();
        // Busy is asked before the count is tested, so a game that comes to rest on the very last
        // allowed frame still passes. The limit comes to 3600 frames.
        for (int i = FramesFor(kSettleLimit); d.Busy(); --i) {
            if (i <= 0) {
                err = "the game did not settle within 60 s";
                co_return;
            }
            co_await Eng::NextFrame();
        }
    });
    d.AddCommand("dump", [&d](const Args& a, std::string& err) -> Eng::Task {
        // endl flushes, so a program reading the output gets each dump as soon as it is made.
        std::cout << "DUMP " << Eng::JsonText(d.Dump()) << std::endl;
        co_return;
    });
    d.AddCommand("screenshot", [eng](const Args& a, std::string& err) -> Eng::Task {
        if (a.size() != 1) {
            err = "screenshot needs a file path";
            co_return;
        }
        // The headless loop does not draw its frames, so the picture has to be rendered right
        // before it is saved.
        eng->Render();
        if (!eng->GetPlatform().SaveScreenshot(a[0])) err = "could not write screenshot " + a[0];
        co_return;
    });
    d.AddCommand("size", [eng](const Args& a, std::string& err) -> Eng::Task {
        int w = 0, h = 0;
        // The count is tested first, which keeps a[0] and a[1] from being read when they are not
        // there.
        if (a.size() != 2 || !ParseIntArg(a[0], w) || !ParseIntArg(a[1], h) || w < 64 || h < 64 ||
            w > 8192 || h > 8192) {
            err = "size needs a width and a height in pixels (64 to 8192)";
            co_return;
        }
        eng->GetScreen().SetSize(w, h);
        // The frame gives the game a chance to react to the new size before the next command runs.
        co_await Eng::NextFrame();
    });
    d.AddCommand("device", [eng](const Args& a, std::string& err) -> Eng::Task {
        Eng::DeviceOrientation o{};
        if (a.size() != 1 || !ParseDevice(a[0], o)) {
            err = "device needs portrait, portrait-upside-down, landscape-left, landscape-right, "
                  "face-up or face-down";
            co_return;
        }
        eng->GetScreen().SetDeviceOrientation(o);
        co_await Eng::NextFrame();
    });
    // Puts an event into the engine as if the platform had sent it. The commands below copy this
    // lambda, so it stays usable after this method returns, and each waits a frame so that the
    // event is dealt with before the next command.
    auto inject = [eng](Eng::PlatformEventType type, Eng::Key key = Eng::Key::Unknown) {
        Eng::PlatformEvent ev;
        ev.type = type;
        ev.key = key;
        eng->InjectEvent(ev);
    };
    d.AddCommand("pause", [inject](const Args& a, std::string& err) -> Eng::Task {
        inject(Eng::PlatformEventType::Pause);
        co_await Eng::NextFrame();
    });
    d.AddCommand("resume", [inject](const Args& a, std::string& err) -> Eng::Task {
        inject(Eng::PlatformEventType::Resume);
        co_await Eng::NextFrame();
    });
    d.AddCommand("back", [inject](const Args& a, std::string& err) -> Eng::Task {
        inject(Eng::PlatformEventType::Key, Eng::Key::Back);
        co_await Eng::NextFrame();
    });
    d.AddCommand("key", [inject](const Args& a, std::string& err) -> Eng::Task {
        // A wrong number of arguments gives the same end pointer as an unknown name, so one test
        // below handles both and a[0] is read only when it exists.
        const auto* k = a.size() != 1 ? std::end(kDesktopKeys)
                                      : std::find_if(std::begin(kDesktopKeys), std::end(kDesktopKeys),
                                                     [&](const DesktopKey& b) { return a[0] == b.scriptName; });
        if (k == std::end(kDesktopKeys)) {
            err = "key needs N, Z, H, A or T";
            co_return;
        }
        // Sends the engine's key and not the script's name for it: `key T` injects Key::O.
        inject(Eng::PlatformEventType::Key, k->key);
        co_await Eng::NextFrame();
    });
    d.AddCommand("quit", [eng](const Args& a, std::string& err) -> Eng::Task {
        eng->RequestQuit();
        // The loop ends after this frame; nothing after quit runs.
        for (;;) co_await Eng::NextFrame();
    });
    d.AddCommand("kill", [](const Args& a, std::string& err) -> Eng::Task {
        // As if the system killed the process: no save, no flush.
        std::fflush(stdout);
        // _exit skips destructors, exit handlers and the stdio buffers, so text already printed is
        // pushed out by hand. The "no flush" above is about the game's saved data.
        std::fflush(stderr);
        _exit(0);
        // Never reached, but a co_return in the body is what makes this lambda a coroutine
        // returning a Task.
        co_return;
    });
    d.AddCommand("pref", [](const Args& a, std::string& err) -> Eng::Task {
        if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && a[2] != "noflush")) {
            err = "pref needs KEY VALUE [noflush]";
            co_return;
        }
        int v = 0;
        // The text decides the stored type: `pref KEY 5` stores an integer, `pref KEY abc` a
        // string.
        if (ParseIntArg(a[1], v))
            Kz::KzPlayerPrefs::SetInt(a[0], v);
        else
            Kz::KzPlayerPrefs::SetString(a[0], a[1]);
        // With noflush no save is asked for here, so the value can still be lost if `kill`
        // follows.
        if (a.size() == 2) Kz::KzPlayerPrefs::Save();
        co_return;
    });

    // Dump fields are functions, so each value is read when a dump is made and not when the field
    // is registered.
    d.AddDumpField("screen", [eng] {
        return nlohmann::json::array({eng->GetScreen().Width(), eng->GetScreen().Height()});
    });
    d.AddDumpField("orientation", [eng] { return OrientationName(eng->GetScreen().Orientation()); });
    d.AddDumpField("views", [] {
        nlohmann::json names = nlohmann::json::array();
        // Without a UI manager the list holds just the kit's views; otherwise the game's views
        // come first.
        if (auto* ui = Quen::UIManager::Instance())
            for (const auto& n : ui->OpenViewNames()) names.push_back(n);
        for (const auto& n : OpenKitViewNames()) names.push_back(n);
        return names;
    });
    d.AddDumpField("log", [] {
        nlohmann::json lines = nlohmann::json::array();
        for (const auto& l : Eng::Log::TakeCaptured()) lines.push_back(WithoutTimeStamp(l));
        return lines;
    });
}

// Runs from the frame hook that Run installs. Keys that go down in the same frame are handled one
// after another in table order, so N comes before Z.
void Application::HandleDesktopKeys() {
    Eng::Input& in = engine_->GetInput();
    // The keys stand for the menu's buttons and go through their checks.
    for (const DesktopKey& b : kDesktopKeys) {
        if (!in.GetKeyDown(b.key)) continue;
        switch (b.action) {
            case DesktopAction::NewGame: Quen::UIMenu::KeyNewGame(); break;
            case DesktopAction::Undo: Quen::UIMenu::KeyUndo(); break;
            case DesktopAction::AutoComplete: Quen::UIMenu::KeyAutoComplete(); break;
            case DesktopAction::Hint: Quen::UIMenu::KeyHint(); break;
            case DesktopAction::TurnDevice: engine_->GetScreen().TurnDevice(); break;
        }
    }
}

namespace {

// Lists the assets that are named in code, many of them put together from numbers, which reading
// the templates alone would not find. Code that starts to load another asset by name needs an
// entry here, or the check will not notice when it is missing.
AssetCheckInput CodeReferences() {
    AssetCheckInput in;
    for (const auto& name : Quen::SoundRes::All()) in.codeSounds.push_back("Sound/" + std::string(name));
    for (int rank = 1; rank <= 13; ++rank)
        in.codeSprites.push_back("Texture/Card/card_num_s1_" + std::to_string(rank));
    for (int suit = 1; suit <= 4; ++suit) {
        in.codeSprites.push_back("Texture/Card/card_color_s1_" + std::to_string(suit) + "_small");
        in.codeSprites.push_back("Texture/Card/card_color_s1_" + std::to_string(suit) + "_big");
        // Ranks 11 to 13 have a picture for each suit: suit 2 with rank 12 gives
        // card_color_s2_2_12.
        for (int rank = 11; rank <= 13; ++rank)
            in.codeSprites.push_back("Texture/Card/card_color_s2_" + std::to_string(suit) + "_" +
                                     std::to_string(rank));
    }
    // The faces the reading settings draw: large rank glyphs, court pictures in the four inks and
    // for the large faces, both card styles.
    for (int rank = 1; rank <= 13; ++rank)
        in.codeSprites.push_back("Texture/Card/" + Quen::FormatSpriteName(Quen::Card::cardNumLarge, 1, rank));
    // Four patterns, two styles, four suits and three ranks give 96 names. Patterns and formatter
    // come from the game's own code, so a change there carries over. Names listed twice do no
    // harm, as the checker looks each one up once.
    for (const char* format : {Quen::Card::cardColorPattern, Quen::Card::cardColorPatternFour,
                               Quen::Card::cardColorPatternLarge, Quen::Card::cardColorPatternFourLarge})
        for (int style = 1; style <= 2; ++style)
            for (int suit = 1; suit <= 4; ++suit)
                for (int rank = 11; rank <= 13; ++rank)
                    in.codeSprites.push_back("Texture/Card/" + Quen::FormatSpriteName(format, style, suit, rank));
    in.codeSprites.push_back("Texture/Bg/bg_1");
    in.codeSprites.push_back("Texture/Bg/bg_1_land");
    in.codeSounds.push_back("Sound/bg_music");
    in.codeTemplates.assign(std::begin(Quen::Templates::kAll), std::end(Quen::Templates::kAll));
    in.codeClips.assign(std::begin(Quen::Clips::kAll), std::end(Quen::Clips::kAll));
    // This assignment replaces the whole list, so keys may be added only after it.
    in.codeTextKeys = {"menu.magic_fail", "title.magicwand", "title.nomoremove", "statistice.resetConfirm"};
    // The daily calendar builds its weekday, month and day names from numbers; the daily win, the
    // lost-game notice and the kit's own views (quit prompt, ad break) name theirs in code.
    for (const char* key : {"daily.weekstart", "daily.solved", "daily.open", "daily.today", "daily.play",
                            "daily.playagain", "daily.monthyear", "daily.withyear", "daily.win_title",
                            "daily.win_crowns", "winnable.title", "winnable.lost", "kit.quit.title", "kit.quit.body",
                            "kit.quit.exit", "kit.quit.cancel", "kit.adbreak"})
        in.codeTextKeys.push_back(key);
    for (int day = 0; day < 7; ++day) in.codeTextKeys.push_back("daily.wd" + std::to_string(day));
    // Each month adds two keys: month 3 gives daily.month3 and daily.day3.
    for (int month = 1; month <= 12; ++month) {
        in.codeTextKeys.push_back("daily.month" + std::to_string(month));
        in.codeTextKeys.push_back("daily.day" + std::to_string(month));
    }
    in.files = {"level.bytes", "Theme/theme.json", std::string(Eng::Template::kStyleSheet) + ".json"};
    in.files.insert(in.files.end(), {"Text/default_and.txt", "Kit/KzSdkSettings.json"});
    in.localConfigKeys = {"adm_provider", "ad_opts", "full_opts_extra", "app_opts", "admobm_ids", "banner_opts",
                          "full_opts", "video_opts", "rfull_opts", "open_opts"};
    in.fonts = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"};
    // Comes last because several lists above are assigned and not appended to; entries added
    // earlier would be lost.
    AddDialogAssetReferences(in);
    return in;
}

}  // namespace

// Exit status: 0 for a normal end, 1 when the start fails or assets are missing, 2 when the script
// cannot be opened, and otherwise the script driver's own code.
int Application::Run() {
    std::string error;
    if (!Start(error)) {
        std::cerr << "solitaire: " << error << std::endl;
        return 1;
    }
    if (options_.checkAssets) {
        engine_->Frame(kHeadlessStep);  // let the scene start as it would for a player
        // The check looks things up in the running game's services, so it must finish before
        // Shutdown.
        int problems = CheckAssets(CodeReferences());
        Shutdown();
        return problems == 0 ? 0 : 1;
    }
    // All commands and dump fields are registered before the script is started further down, so
    // its first line can already use any of them.
    AddCoreCommands();
    AddTableCommands(driver_, *engine_,
                     TableQueries{Quen::GameClockRunning, Quen::AutoCompleteOffered, Quen::GameSequencePending,
                                  Quen::WinCelebrating});
    AddScreenCommands(driver_);
    AddDialogCommands(driver_);
    AddRunningCommands(driver_);
    AddRectsDump(driver_);
    AddServiceCommands(driver_);
    AddAdDumpFields(driver_);
    AddNotifyCommands(driver_);
    AddRateCommands(driver_);
    AddSelfAdScript(driver_);
    AddWinnableCommands(driver_);
    AddDailyDumpFields(driver_);
    runner_ = std::make_unique<Eng::TaskRunner>();
    if (!options_.scriptPath.empty()) {
        if (!driver_.Open(options_.scriptPath, error)) {
            std::cerr << "solitaire: " << error << std::endl;
            // No Shutdown here; the destructor makes the call.
            return 2;
        }
        scripted_ = true;
        // The id is kept so that CheckScriptTask can tell whether this task is still alive.
        scriptTask_ = runner_->Start(driver_.Run());
    }
    engine_->AddFrameHook([this](float) { HandleDesktopKeys(); });

    // Without a script, only a quit request ends the loop; with one, the driver being done ends it
    // too.
    while (!engine_->QuitRequested() && !(scripted_ && driver_.Done())) {
        if (options_.headless)
            engine_->Frame(kHeadlessStep);
        else
            engine_->RealTimeFrame();  // sleeps while the table is idle
        CheckScriptTask();
    }
    int code = scripted_ ? driver_.ExitCode() : 0;
    Shutdown();
    return code;
}

void Application::CheckScriptTask() {
    // The driver ends its run itself, also when a command throws; this catches a script task that
    // ended any other way, so the run can never go on without its script.
    if (scripted_ && !driver_.Done() && !runner_->IsRunning(scriptTask_))
        driver_.Fail("the script stopped on an error (see the log)");
}

// May be called more than once: dropping the game clears the context that the first line tests.
// Preferences are written while the game still exists. The runner goes before the game because its
// suspended tasks hold pointers to the engine, and the borrowed engine pointer is cleared once its
// owner is gone.
void Application::Shutdown() {
    if (!game_.context) return;
    // A normal exit writes everything that is still only in memory.
    Eng::PrefStore::Instance().Flush();
    runner_.reset();
    game_ = Game{};
    engine_ = nullptr;
}

}  // namespace App
