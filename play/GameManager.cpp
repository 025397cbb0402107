#include "play/GameManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

#include "data/DailyCalendar.h"
#include "data/DataDaily.h"
#include "data/DataThemeList.h"
#include "data/EventManager.h"
#include "data/LevelManager.h"
#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "data/ResManager.h"
#include "data/SettingManager.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/AutoComplete.h"
#include "play/DeviceOrientationChange.h"
#include "play/GameController.h"
#include "play/GameSaveHelper.h"
#include "play/QuTools.h"
#include "play/WinCelebration.h"
#include "play/WinnableWatch.h"
#include "services/WallClock.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/Klondike.h"
#include "table/RecordList.h"
#include "table/SoundRes.h"
#include "table/Stack.h"
#include "ui/I18NManager.h"
#include "ui/SoundManager.h"
#include "ui/UDGameScore.h"
#include "ui/UDNoMoreMove.h"
#include "ui/UIGameComplete.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIToast.h"
#include "ui/UITop.h"

namespace Quen {

namespace {

struct ManagerSlot {
    GameManager* manager = nullptr;
};

// Relative tolerance of the safe-area comparison.
bool Differs(float a, float b) { return std::fabs(a - b) > 1e-6f * std::max(std::fabs(a), std::fabs(b)); }

// The handlers look the controller up, so a message that arrives after the scene has gone finds
// nothing instead of a freed controller.
template <class F>
auto WithManager(F f) {
    return [f](const Message& m) {
        if (GameManager* gm = GameManager::Instance()) f(*gm, m);
    };
}

// A whole decimal number, optionally signed, with blanks around it.
std::optional<int32_t> WholeNumber(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Long enough to be read while the win dialog opens.
constexpr float kThemeToastSeconds = 3.0f;

// The notice of the themes a win has just unlocked, empty for none (one toast names them all: a
// second toast would only replace the first one's text).
std::string UnlockedThemesText(const std::vector<DataTheme>& themes) {
    if (themes.empty()) return {};
    const I18NManager& i18n = I18NManager::Instance();
    std::string names;
    for (const DataTheme& t : themes)
        names += (names.empty() ? "" : ", ") + i18n.Localize("theme.name_" + std::to_string(t.id));
    return i18n.Localize("theme.unlocked", {names});
}

}  // namespace

GameManager::~GameManager() {
    if (!Eng::Context::HasCurrent()) return;
    if (auto* slot = Eng::Context::Current().Find<ManagerSlot>(); slot && slot->manager == this) slot->manager = nullptr;
}

GameManager* GameManager::Instance() {
    if (!Eng::Context::HasCurrent()) return nullptr;
    auto* slot = Eng::Context::Current().Find<ManagerSlot>();
    return slot ? slot->manager : nullptr;
}

void GameManager::Awake() {
    Eng::Single<ManagerSlot>().manager = this;
    if (Eng::Engine* engine = Eng::CurrentEngine())
        pauseSlot_ = engine->GetScreen().onPause.Add([this](bool paused) { OnPause(paused); });
}

void GameManager::OnDestroy() {
    if (Eng::Engine* engine = Eng::CurrentEngine(); engine && pauseSlot_) engine->GetScreen().onPause.Remove(pauseSlot_);
    pauseSlot_ = 0;
}

void GameManager::Start() { StartUp(); }

// ---- start-up ----

void GameManager::StartUp() {
    if (startedUp_) return;
    startedUp_ = true;
    Eng::Engine* engine = Eng::CurrentEngine();
    KitSeam& kit = KitSeam::Instance();

    // 1. Game analytics, which also starts attribution.
    if (kit.analyticsInit) kit.analyticsInit();
    // 2. Only one pointer is tracked.
    if (engine) engine->GetInput().SetMultiTouch(false);
    // 3. Frame rate and drag threshold.
    QuTools::SetDragThresholdAndFrameRate(60);
    // 4. The loading screen covers the table while the managers come up; at its end it asks for
    // the first game of a new player. It lies over the screens, so a scene without them (the
    // table's own tests) has none.
    if (UIManager* ui = UIManager::Instance()) loadingScene = UILoadingScene::Create(ui->GetNode());
    // 5. The deal library opens its database now.
    LevelManager::Instance();
    // 6. The language.
    I18NManager::Instance().InitLanguage();
    // 7. Orientation, safe area and table size.
    SetupOrientation();
    // 8. The table: rule set, cards, stacks, layout and the saved game.
    if (!gameController) {
        if (Eng::Node* table = Eng::Node::FindWithTag("GameTable")) gameController = table->GetComponent<GameController>();
    }
    GameSaveHelper::InstallTableHooks();
    if (gameController)
        gameController->Init(myOrientation == MyOrientation::Landscape);
    else
        Eng::Log::Error("GameManager: no table controller in the scene");
    // 9. Card style, menu bar and score bar.
    SetupUI();
    // 10. The game's message handlers.
    AddListener();
    // 11. The ad kit.
    SetupAdSdk();
    // The question whether the game can still be won follows the table from here on.
    if (!node().GetComponent<WinnableWatch>()) node().AddComponent<WinnableWatch>();
    // Today's results are dated by the clock the calendar reads.
    PlayerManager::Instance().GetDataGameResult().SetClock(&QuTools::Now);
    // The daily calendar pages back to the month of the first start.
    const Svc::LocalDate today = Svc::Clock().Today();
    DataDaily::FirstMonth(DailyDate{today.year, today.month, 1}.MonthCode());

    // Without a loading screen nobody else asks for a new player's first game (or for the deal
    // that replaces a game that could not be resumed).
    GameLogic* logic = ShareData::Get().gameLogic;
    if (!loadingScene && (PlayerManager::Instance().PlayTime() == 0 || (logic && logic->NeedsFreshDeal())))
        startRunner_.Start([]() -> Eng::Task {
            // The handlers registered above hear messages once the bus has applied them.
            do {
                co_await Eng::NextFrame();
            } while (EventManager::Instance().HasPending());
            EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
        }());
}

bool GameManager::IsStartUpPending() const {
    if (startRunner_.Count() > 0 || layoutRunner_.Count() > 0) return true;
    const UILoadingScene* loading = loadingScene ? UILoadingScene::Find() : nullptr;
    return loading && loading->IsRunning();
}

void GameManager::AddListener() {
    auto& bus = EventManager::Instance();
    bus.AddListener(MsgType::UI_Menu_Undo, WithManager([](GameManager& gm, const Message&) { gm.HandleEventUndo(); }));
    bus.AddListener(MsgType::UI_Menu_Hit, WithManager([](GameManager& gm, const Message&) { gm.HandleEventHint(); }));
    bus.AddListener(MsgType::UI_Menu_Replay,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleEventReplayGame(); }));
    bus.AddListener(MsgType::UI_Menu_NewGame,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleEventNewGame(); }));
    bus.AddListener(MsgType::UI_Menu_NewWinableGame,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleEventNewWinableGame(); }));
    bus.AddListener(MsgType::Game_Card_Move,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleEventAfterCardMove(); }));
    bus.AddListener(MsgType::UI_Setting_Orientation_Changed, WithManager([](GameManager& gm, const Message& m) {
                        // The payload names the orientation; a number or the value itself is taken too.
                        std::string name;
                        if (const std::string* s = m.Data<std::string>()) name = *s;
                        else if (const char* const* c = m.Data<const char*>(); c && *c) name = *c;
                        else if (const MyOrientation* o = m.Data<MyOrientation>()) name = ScreenOrientationTools::Name(*o);
                        else if (const int32_t* i = m.Data<int32_t>()) {
                            if (auto o = ScreenOrientationTools::FromSetting(*i)) name = ScreenOrientationTools::Name(*o);
                        }
                        gm.HandleEventSettingOrientation(name);
                    }));
    bus.AddListener(MsgType::UI_Setting_LeftHand_Changed,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleEventSettingLeftHand(); }));
    bus.AddListener(MsgType::UI_Setting_AutoHint_Changed,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleEventSettingAutoHint(); }));
    bus.AddListener(MsgType::Game_AutoComplete,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleAutoComplete(); }));
    bus.AddListener(MsgType::UI_MagicWand_VideoUse,
                    WithManager([](GameManager& gm, const Message&) { gm.HandleMagicWandVideoUse(); }));
    bus.AddListener(MsgType::UI_Menu_NewDailyGame, WithManager([](GameManager& gm, const Message& m) {
                        if (const DateTime* day = m.Data<DateTime>())
                            gm.HandleEventNewDailyGame(*day);
                        else
                            Eng::Log::Warning("GameManager: a daily game without its day; nothing is dealt");
                    }));
}

void GameManager::SetupOrientation() {
    int32_t stored = SettingManager::Instance().GetScreenOrientation();
    std::optional<MyOrientation> setting = ScreenOrientationTools::FromSetting(stored);
    if (!setting) {
        Eng::Log::Warning("GameManager: orientation setting " + std::to_string(stored) + " unknown; using Portrait");
        setting = MyOrientation::Portrait;
    }
    myOrientation = *setting;

    Eng::Engine* engine = Eng::CurrentEngine();
    if (myOrientation == MyOrientation::Auto) {
        // Before the game locks it, the screen follows the device.
        Eng::ScreenOrientation so = engine ? engine->GetScreen().Orientation() : Eng::ScreenOrientation::Portrait;
        if (engine) {
            Eng::ScreenOrientation device =
                ScreenOrientationTools::DeviceOrientationToScreenOrientation(engine->GetScreen().GetDeviceOrientation());
            if (device != Eng::ScreenOrientation::Unknown) so = device;
        }
        myOrientation = ScreenOrientationTools::ScreenOrientationToMyOrientation(so);
    }
    const bool landscape = myOrientation == MyOrientation::Landscape;
    if (UIManager* ui = UIManager::Instance()) ui->ChangeUIOrientation(landscape);
    if (engine)
        engine->GetScreen().SetOrientation(landscape ? Eng::ScreenOrientation::LandscapeLeft
                                                     : Eng::ScreenOrientation::Portrait);
    UpdateReferenceResolution();
    SetupGameTableSize(true);
}

void GameManager::UpdateReferenceResolution() {
    const float w = static_cast<float>(ShareData::GetReferenceScreenWidth());
    const float h = static_cast<float>(ShareData::GetReferenceScreenHeight());
    const bool landscape = myOrientation == MyOrientation::Landscape;
    for (Eng::Canvas* c : canvasList)
        if (c) c->SetReferenceResolution(landscape ? h : w, landscape ? w : h);
}

TableInsets GameManager::GetGameTableRectOffset() {
    TableInsets offset;
    bool notch = false;
    // Android's rule; the desktop follows it, so a simulated safe area (--safe-area) insets the
    // table as a phone's cut-out would.
    if (Eng::Engine* engine = Eng::CurrentEngine()) {
        const Eng::Screen& screen = engine->GetScreen();
        Eng::RectF safe = screen.SafeArea();
        if (Differs(safe.w, static_cast<float>(screen.Width())) || Differs(safe.h, static_cast<float>(screen.Height()))) {
            if (myOrientation == MyOrientation::Landscape) {
                offset.left = offset.right = 50;
            } else {
                offset.top = 60;
            }
            notch = true;
        }
    }
    ShareData::Get().HasNotch = notch;
    return offset;
}

void GameManager::SetupGameTableSize(bool updateTableSize) {
    TableInsets offset = GetGameTableRectOffset();
    if (panelTrans)
        panelTrans->SetOffsets(Eng::Vec2{static_cast<float>(offset.left), static_cast<float>(offset.bottom)},
                               Eng::Vec2{static_cast<float>(-offset.right), static_cast<float>(-offset.top)});
    if (updateTableSize) ShareData::SetGameTableSize(static_cast<int32_t>(myOrientation), offset);
}

void GameManager::SetupUI() {
    UpdateCardStyle();
    if (UIManager* ui = UIManager::Instance()) {
        ui->Show<UIMenu>();
        ui->Show<UITop>();
    }
}

void GameManager::UpdateCardStyle() {
    const DataTheme* theme = PlayerManager::Instance().GetThemeList().GetCurrentTheme();
    if (!theme) return;
    const Eng::Sprite back = theme->cardBg.empty() ? Eng::Sprite{} : ResManager::LoadCardSprite(theme->cardBg);
    for (Card* card : ShareData::Cards()) {
        if (!card) continue;
        card->Style = theme->cardStyle;
        card->SetCardImage();
        if (back.Valid()) card->SetCardBackStyle(back);
    }
}

void GameManager::SetupAdSdk() {
    Kz::Broadcaster::AddListener<>("MESSAGE_ADCONFIG_READY", [] {
        if (GameManager* gm = GameManager::Instance()) gm->OnAdConfigReady();
    });
    if (auto& setup = KitSeam::Instance().adSetup) setup();
}

void GameManager::OnAdConfigReady() {
    Eng::Log::Info("OnAdConfigReady");
    const auto& remote = KitSeam::Instance().remoteString;
    const std::string value = remote ? remote(REMOTE_NOMOREMOVE_MAX, "") : std::string();
    if (!value.empty()) {
        if (auto n = WholeNumber(value)) Remote_ShowNoMoreMoveMaxCount = *n;
    }
    Eng::Log::Info("Remote_ShowNoMoreMoveMaxCount:" + std::to_string(Remote_ShowNoMoreMoveMaxCount));
}

// ---- every frame ----

void GameManager::Update(float) {
    Eng::Engine* engine = Eng::CurrentEngine();
    if (engine && engine->GetScreen().BackPressed()) OnEscapeKeyDown();

    // Moves the table makes by itself (a deal, auto-complete, the magic move) end without a
    // message of their own when they give up or land; the table they leave is saved too.
    const bool autoPlay = ShareData::Game() && ShareData::Game()->isAutoPlay;
    if (wasAutoPlay_ && !autoPlay) savePending_ = true;
    wasAutoPlay_ = autoPlay;

    // Saved here rather than inside the move's message: a stock touch counts its step after
    // announcing the move.
    if (savePending_ && !autoPlay) {
        savePending_ = false;
        SaveGameData();
    }

    // A dead-end check that came while cards were held runs once they have been let go and lie still.
    if (noMoreMoveCheckPending_ && gameController && !gameController->IsHoldingCards() &&
        !gameController->IsCardMoving()) {
        noMoreMoveCheckPending_ = false;
        CheckNoMoreMove();
    }
}

// ---- queries, saving, back key ----

bool GameManager::CanReplayGame() const {
    GameLogic* logic = ShareData::Get().gameLogic;
    return logic && logic->IsGamePlayStete();
}

void GameManager::SaveGameData() {
    auto& reg = ShareData::Get();
    if (reg.currentGame && reg.gameLogic) reg.gameLogic->Save();
}

void GameManager::OnPause(bool paused) {
    if (paused) SaveGameData();
}

bool GameManager::CloseTopUI() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return false;
    if (ui->Close()) return true;
    return ui->Close<UIStartGameBox>();
}

void GameManager::OnEscapeKeyDown() {
    KitSeam& kit = KitSeam::Instance();
    if (kit.closeSelfAdDialog && kit.closeSelfAdDialog()) return;
    // The back key cuts the win's celebration short, like a tap.
    if (SkipCelebration()) return;
    if (CloseTopUI()) return;
    SaveGameData();
    if (kit.showQuit) {
        kit.showQuit();
    } else if (Eng::Engine* engine = Eng::CurrentEngine()) {
        // No quit prompt yet: the back key leaves the game, which has just been saved.
        Eng::Log::Info("GameManager: back key with nothing open; quitting");
        engine->RequestQuit();
    }
}

// ---- orientation ----

void GameManager::ChangeOrientationOnSetting(MyOrientation value) {
    // Auto changes nothing now: the tracker follows the device from here on.
    if (value == MyOrientation::Auto) return;
    if (Eng::Engine* engine = Eng::CurrentEngine())
        engine->GetScreen().SetOrientation(value == MyOrientation::Landscape ? Eng::ScreenOrientation::LandscapeLeft
                                                                             : Eng::ScreenOrientation::Portrait);
    ChangeOrientation(value);
}

void GameManager::ChangeOrientation(MyOrientation value) {
    myOrientation = value;
    if (value == MyOrientation::Auto) return;
    // A newer layout replaces one still waiting for its steps.
    layoutRunner_.StopAll();
    layoutRunner_.Start(LayoutSequence(value == MyOrientation::Landscape));
    // The banner is sized for the screen's shape: the kit requests one for the new shape. The old
    // one goes meanwhile, maybe before this layout reads it, so the new one lays out again even
    // when it is as high.
    bannerLaidOut_ = -1;
    if (auto& turn = KitSeam::Instance().setOrientation) turn(value == MyOrientation::Landscape);
}

void GameManager::OnBannerStateChanged() {
    if (myOrientation == MyOrientation::Auto) return;
    // The kit reports every reload of the banner; only a change of its room moves the table.
    const float banner = KitSeam::Instance().BannerHeight();
    if (banner == bannerLaidOut_) return;
    bannerLaidOut_ = banner;
    // The bottom inset now holds the banner, or no longer: the bars and the table move with it.
    layoutRunner_.StopAll();
    layoutRunner_.Start(LayoutSequence(myOrientation == MyOrientation::Landscape));
}

Eng::Task GameManager::LayoutSequence(bool landscape) {
    co_await Eng::NextFixedStep();
    UpdateReferenceResolution();
    SetupGameTableSize(false);
    co_await Eng::NextFixedStep();
    if (UIManager* ui = UIManager::Instance()) ui->ChangeUIOrientation(landscape);
    if (gameController) {
        if (landscape)
            gameController->ChangeLandscapeLayout();
        else
            gameController->ChangePortraitLayout();
    }
}

void GameManager::OnDeviceOrientationChange() {
    if (gameController && gameController->IsUpdateGamePlay()) return;
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return;
    Eng::Screen& screen = engine->GetScreen();
    const Eng::ScreenOrientation target =
        ScreenOrientationTools::DeviceOrientationToScreenOrientation(DeviceOrientationChange::Orientation());
    const Eng::ScreenOrientation current = screen.Orientation();
    const auto setting = ScreenOrientationTools::FromSetting(SettingManager::Instance().GetScreenOrientation());
    if (setting == MyOrientation::Auto) {
        if (target == current || target == Eng::ScreenOrientation::Unknown) return;
        screen.SetOrientation(target);
        if (!ScreenOrientationTools::IsSameLayout(current, target))
            ChangeOrientation(Eng::IsLandscape(target) ? MyOrientation::Landscape : MyOrientation::Portrait);
    } else if (target != Eng::ScreenOrientation::Unknown && ScreenOrientationTools::IsSameLayout(current, target)) {
        // A fixed setting only flips the screen within its kind; the layout stays.
        screen.SetOrientation(target);
    }
}

// ---- message handlers ----

void GameManager::HandleEventUndo() {
    auto& reg = ShareData::Get();
    if (!gameController || !reg.currentGame || !reg.gameLogic || !reg.recordList) return;
    if (gameController->IsCardMoving()) return;
    GameState s = reg.gameLogic->GetGameState();
    if (reg.gameLogic->IsWin() || reg.currentGame->isAutoPlay || s == GameState::UnStart || s == GameState::Complete)
        return;
    if (!reg.recordList->Undo()) return;
    reg.gameLogic->CheckForAutoCompleteButton();
    SoundManager::Instance().PlaySound(SoundRes::undo);
    gameController->StopAllHint();
    if (reg.gameScore) reg.gameScore->Undo();
    // The history is already one record shorter and the cards are on their way back.
    RequestSave();
}

void GameManager::HandleEventHint() {
    if (!gameController) return;
    // A game proved lost gets no hint that leads on: the dialog says it can no longer be won and
    // offers the way back to the last winnable move.
    if (WinnableWatch* watch = WinnableWatch::Instance(); watch && watch->CanUndoToWinnable()) {
        GameLogic* logic = ShareData::Get().gameLogic;
        if (logic && logic->GetGameState() == GameState::Playing && !gameController->IsUpdateGamePlay()) {
            gameController->StopAllHint();
            UDNoMoreMove data;
            data.canUseMagicWand = false;
            data.style = UINoMoreMove::StyleNoMoreMove;
            data.undoToWinnable = [] {
                if (WinnableWatch* w = WinnableWatch::Instance()) w->UndoToWinnable();
            };
            UINoMoreMove::Show(data);
            return;
        }
    }
    // The dialog told the player once this game; later hints in the same dead end say it again
    // instead of pointing at a stock that brings up nothing that fits.
    auto& reg = ShareData::Get();
    if (reg.currentGame && reg.gameLogic && !gameController->IsUpdateGamePlay() &&
        reg.gameLogic->GetGameState() == GameState::Playing &&
        reg.gameLogic->GetShowNoMoreMoveCount() >= Remote_ShowNoMoreMoveMaxCount && reg.currentGame->IsDeadEnd()) {
        gameController->StopAllHint();
        UIToast::Show(I18NManager::Instance().Localize("title.nomoremove"), UIToast::kDefaultDelay);
        return;
    }
    // Pointing at the stock is no move out of a dead end either.
    const HintMode mode = gameController->Hint();
    if (mode == HintMode::Null || mode == HintMode::TapStack) CheckNoMoreMove();
}

void GameManager::HandleEventReplayGame() {
    GameLogic* logic = ShareData::Get().gameLogic;
    if (!gameController || !logic) return;
    gameController->StopAllHint();
    logic->ReplayGame();
    if (logic->GetGameState() == GameState::Started) {
        gameController->ResetTappedCard();
        gameController->ResetClock();
    }
}

void GameManager::HandleEventNewGame() { StartNewGame(GameType::Normal); }

void GameManager::HandleEventNewWinableGame() { StartNewGame(GameType::Winnable); }

void GameManager::HandleEventNewDailyGame(DateTime day) { StartNewGame(GameType::Daily, day); }

void GameManager::StartNewGame(GameType type) { StartNewGame(type, QuTools::Now()); }

void GameManager::StartNewGame(GameType type, DateTime date) {
    auto& reg = ShareData::Get();
    if (!gameController || !reg.currentGame || !reg.gameLogic) return;
    // The deal would be refused; nothing may be counted for it.
    if (reg.currentGame->isAutoPlay) return;
    gameController->StopAllHint();
    {
        // The abandoned game's loss, the games-started count and the new deal as the game in
        // progress reach the disk in one flush: a kill never leaves the old game counted and resumable.
        Kz::KzPlayerPrefs::FlushGroup oneFlush;
        UpdateStatistics();
        PlayerManager::Instance().SavePlayTime();
        reg.gameLogic->NewGame(type, date);
    }
    gameController->ResetTappedCard();
    gameController->ResetClock();
}

void GameManager::UpdateStatistics() {
    GameLogic* logic = ShareData::Get().gameLogic;
    if (!logic || logic->GetGameState() == GameState::UnStart || logic->IsWin()) return;
    PlayerManager::Instance().GetDataStatistics().Update(GameSaveHelper::GetGameDifficulty(), false, 0, 0, 0);
}

void GameManager::HandleEventAfterCardMove() {
    auto& reg = ShareData::Get();
    GameLogic* logic = reg.gameLogic;
    if (!reg.currentGame || !logic || !gameController) return;
    if (!logic->IsWin()) {
        reg.currentGame->TestAfterMove();
        gameController->StartTimer();
    }
    logic->CheckForAutoCompleteButton();
    logic->TestIfWon();
    if (!logic->IsWin()) {
        CheckNoMoreMove();
    } else {
        // The offer above was made before the win was known; a won table offers nothing.
        logic->CheckForAutoCompleteButton();
        gameController->StopAllHint();
        GameWin();
    }
    RequestSave();
}

void GameManager::HandleEventSettingOrientation(const std::string& name) {
    std::optional<MyOrientation> value = ScreenOrientationTools::Parse(name);
    if (!value) {
        Eng::Log::Warning("GameManager: orientation \"" + name + "\" unknown; nothing changes");
        return;
    }
    ChangeOrientationOnSetting(*value);
}

void GameManager::HandleEventSettingLeftHand() { ChangeOrientation(myOrientation); }

void GameManager::HandleEventSettingAutoHint() {
    if (!gameController) return;
    gameController->StopAllHint();
    gameController->StartAutoHint();
}

void GameManager::HandleAutoComplete() {
    if (AutoCompleteControl* ac = ShareData::Get().autoComplete) ac->Start();
}

void GameManager::HandleMagicWandVideoUse() {
    auto& reg = ShareData::Get();
    if (!gameController || !reg.currentGame || !reg.gameLogic) return;
    const GameState s = reg.gameLogic->GetGameState();
    if (gameController->IsCardMoving() || reg.gameLogic->IsWin() || gameController->IsUpdateGamePlay() ||
        s == GameState::UnStart || s == GameState::Complete)
        return;
    if (!gameController->StartMagicMove()) {
        UIToast::Show(I18NManager::Instance().Localize("menu.magic_fail"), UIToast::kDefaultDelay);
        return;
    }
    if (auto& used = KitSeam::Instance().useMagicWand) used(reg.gameLogic->GetGameType());
}

void GameManager::CheckNoMoreMove() {
    auto& reg = ShareData::Get();
    CardGame* game = reg.currentGame;
    GameLogic* logic = reg.gameLogic;
    if (!gameController || !game || !logic) return;
    if (gameController->IsUpdateGamePlay()) return;
    // No dialog under the player's finger: the check waits until the held cards are let go.
    noMoreMoveCheckPending_ = gameController->IsHoldingCards();
    if (noMoreMoveCheckPending_) return;
    if (logic->GetGameState() != GameState::Playing) return;
    if (logic->GetShowNoMoreMoveCount() >= Remote_ShowNoMoreMoveMaxCount) {
        Eng::Log::Info("每局只提示一次没有有效移动");
        return;
    }
    // A stock that only ever brings up cards that fit nowhere is no way out.
    if (!game->IsDeadEnd()) return;

    Eng::Log::Info("Game_NoMoreMove");
    UDNoMoreMove data;
    data.canUseMagicWand = gameController->FindMagicMove().has_value();
    data.style = UINoMoreMove::StyleNoMoreMove;
    if (WinnableWatch* watch = WinnableWatch::Instance(); watch && watch->CanUndoToWinnable())
        data.undoToWinnable = [] {
            if (WinnableWatch* w = WinnableWatch::Instance()) w->UndoToWinnable();
        };
    logic->AddShowNoMoreMoveCount();
    UINoMoreMove::Show(data);
}

void GameManager::GameWin() {
    auto& reg = ShareData::Get();
    if (gameController) gameController->StopTimer();
    GameLogic* logic = reg.gameLogic;
    GameScore* gameScore = reg.gameScore;
    if (!logic || !gameScore) return;

    const int32_t difficulty = GameSaveHelper::GetGameDifficulty();
    const int32_t score = gameScore->GetScore();
    const int32_t steps = gameScore->GetStep();
    const int32_t seconds = ClampToInt32(gameScore->GetTime());

    PlayerManager& player = PlayerManager::Instance();
    DataStatistics& statistics = player.GetDataStatistics();
    DataGameScore& today = player.GetDataGameResult();
    // The bests before this game: the dialog compares against them.
    const int32_t best = statistics.GetBestScore(difficulty);
    const int32_t todayBest = today.GetTodayBestScore();

    UDGameScore data;
    data.score = score;
    data.steps = steps;
    data.record = std::max(best, score);
    data.today = std::max(todayBest, score);
    data.difficulty = difficulty;
    data.time = gameScore->TimeString();
    data.type = logic->GetGameType();
    data.date = logic->GetDateTime();

    std::string unlocked;  // told with the dialog, where the player looks
    {
        // The won state, today's result, the statistics and what the win unlocks reach the disk in
        // one flush: a kill leaves the game either still to finish or finished and counted.
        Kz::KzPlayerPrefs::FlushGroup oneFlush;
        GameSaveHelper::SetGameState(GameState::Complete);
        today.UpdateResult(score, seconds, steps);
        statistics.Update(difficulty, true, steps, score, seconds);
        data.totalWin = statistics.GetTotalWin();
        if (data.type == GameType::Daily) {
            // The crown goes to the day the deal belongs to, whenever it was finished.
            const DailyDate day = DailyCalendar::LocalDay(data.date);
            DataDaily& daily = player.GetDataDaily();
            daily.SetTodayScore(day.year, day.month, day.day, score);
            data.crowns = daily.GetTotalCrown();
        }
        unlocked = UnlockedThemesText(player.GetThemeList().UnlockByWins(data.totalWin));
    }

    EventManager::Instance().PostMessageData(MsgType::UI_Menu_State, false);
    if (auto& complete = KitSeam::Instance().levelComplete)
        complete(difficulty, logic->GetLevelCode(), logic->GetGameType(), score);

    // Everything the win earned is stored above; the cards play it out before the dialog. The
    // table plays by itself meanwhile, so no input, deal or menu screen comes in between.
    if (!celebration_) celebration_ = node().AddComponent<WinCelebration>();
    // A run still held (the finish may have won the table under it) goes back to its pile first.
    if (gameController) gameController->ResetTappedCard();
    CardGame* game = reg.currentGame;
    if (game && celebration_->Play(CelebrationLayer(), CelebrationFloor(),
                                   [this, data, unlocked] { ShowWinDialog(data, unlocked); })) {
        game->isAutoPlay = true;
        SoundManager::Instance().PlaySound(SoundRes::card_cascade);
        return;
    }
    ShowWinDialog(data, unlocked);
}

void GameManager::ShowWinDialog(const UDGameScore& data, const std::string& notice) {
    auto& reg = ShareData::Get();
    if (reg.currentGame) reg.currentGame->isAutoPlay = false;
    for (Card* c : reg.cards)
        if (c) c->SetHidden(true);
    if (UIManager* ui = UIManager::Instance()) ui->Show<UIGameComplete>(data);
    if (!notice.empty()) UIToast::Show(notice, kThemeToastSeconds);
}

Eng::Node* GameManager::CelebrationLayer() {
    // A layer of its own just above the drag layer: the celebration never shares it with held cards.
    Eng::Node* drag = gameController ? gameController->cardsParent : nullptr;
    if (!drag || !drag->Parent()) return nullptr;
    if (!celebrationLayer_) {
        celebrationLayer_ = Eng::Node::Create("GameWinCardParent", drag->Parent());
        celebrationLayer_->SetLocalPosition(drag->LocalPosition());
    }
    celebrationLayer_->SetSiblingIndex(drag->GetSiblingIndex() + 1);
    return celebrationLayer_;
}

float GameManager::CelebrationFloor() const {
    // Cards bounce on a bar along the bottom edge (portrait), or on the floating bar's top line
    // (landscape), so that no bounce happens behind it.
    const UIManager* ui = UIManager::Instance();
    const UIMenu* menu = ui ? ui->GetUIView<UIMenu>() : nullptr;
    Eng::Node* bar = menu && menu->IsActive() && menu->buttonsGo ? menu->buttonsGo->Find("Bar") : nullptr;
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!bar || !bar->ActiveInHierarchy() || !engine) return 0;
    const Eng::RectF r = bar->ScreenRect();
    const float h = static_cast<float>(engine->GetScreen().Height());
    return r.y + r.h >= 0.85f * h && r.y > 0.5f * h ? r.y : 0;
}

bool GameManager::IsCelebrating() const { return celebration_ && celebration_->IsRunning(); }

bool GameManager::SkipCelebration() { return celebration_ && celebration_->Skip(); }

}  // namespace Quen
