#include "play/GameManager.h"

#include <chrono>
#include <cmath>

#include "data/PlayerManager.h"
#include "data/SettingManager.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "play/AutoComplete.h"
#include "play/GameController.h"
#include "play/QuTools.h"
#include "table/CardGame.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/RecordList.h"
#include "ui/EventManager.h"
#include "ui/MsgType.h"
#include "ui/SoundManager.h"
#include "ui/SoundRes.h"
#include "ui/UIManager.h"

namespace Quen {

namespace {

struct ManagerSlot {
    GameManager* manager = nullptr;
};

// Relative tolerance of the safe-area comparison.
bool Differs(float a, float b) { return std::fabs(a - b) > 1e-6f * std::max(std::fabs(a), std::fabs(b)); }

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

void GameManager::Awake() { Eng::Single<ManagerSlot>().manager = this; }

void GameManager::Start() { StartUp(); }

// ---- start-up ----

void GameManager::StartUp() {
    if (startedUp_) return;
    startedUp_ = true;
    Eng::Engine* engine = Eng::CurrentEngine();

    // 1. Game analytics, which also starts attribution.
    // SolitaireAnalytics::Instance().Init();
    // 2. Only one pointer is tracked.
    if (engine) engine->GetInput().SetMultiTouch(false);
    // 3. Frame rate and drag threshold.
    QuTools::SetDragThresholdAndFrameRate(60);
    // 4. The loading screen.
    // UIManager::Instance()->Show<UILoading>();  (kept as loadingScene)
    // 5. The deal library opens its database now.
    // LevelManager::Instance();
    // 6. The language.
    // I18NManager::Instance().InitLanguage();
    // 7. Orientation, safe area and table size. The orientation tracker (DeviceOrientationChange)
    // reports device turns to OnDeviceOrientationChange once it exists.
    SetupOrientation();
    // 8. The table: rule set, cards, stacks, layout and the saved game.
    if (!gameController) {
        if (Eng::Node* table = Eng::Node::FindWithTag("GameTable")) gameController = table->GetComponent<GameController>();
    }
    if (gameController)
        gameController->Init(myOrientation == MyOrientation::Landscape);
    else
        Eng::Log::Error("GameManager: no table controller in the scene");
    // 9. Card style, menu bar and score bar.
    // UpdateCardStyle(); UIManager::Instance()->Show<UIMenu>(); UIManager::Instance()->Show<UITop>();
    // 10. The game's message handlers.
    AddListener();
    // 11. The ad kit.
    // Kz::KzBroadcaster::AddListener("MESSAGE_ADCONFIG_READY", OnAdConfigReady); GameAdHelper::Setup();

    // Until the loading screen asks for it, a player who never started a game gets one now.
    if (PlayerManager::Instance().PlayTime() == 0) runner_.Start(DealFirstGame());
}

Eng::Task GameManager::DealFirstGame() {
    // The handlers registered above hear messages once the bus has applied them.
    do {
        co_await Eng::NextFrame();
    } while (EventManager::Instance().HasPending());
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
}

void GameManager::AddListener() {
    auto& bus = EventManager::Instance();
    bus.AddListener(MsgType::UI_Menu_Undo, [this](const Message&) { HandleEventUndo(); });
    bus.AddListener(MsgType::UI_Menu_Hit, [this](const Message&) { HandleEventHint(); });
    bus.AddListener(MsgType::UI_Menu_Replay, [this](const Message&) { HandleEventReplayGame(); });
    bus.AddListener(MsgType::UI_Menu_NewGame, [this](const Message&) { HandleEventNewGame(); });
    bus.AddListener(MsgType::UI_Menu_NewWinableGame, [this](const Message&) { HandleEventNewWinableGame(); });
    bus.AddListener(MsgType::Game_Card_Move, [this](const Message&) { HandleEventAfterCardMove(); });
    // The settings handlers (orientation, left hand, automatic hint) register here.
    bus.AddListener(MsgType::Game_AutoComplete, [this](const Message&) { HandleAutoComplete(); });
    // "UI_MagicWand_VideoUse" registers here with the magic move.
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

// ---- queries and saving ----

bool GameManager::CanReplayGame() const {
    GameLogic* logic = ShareData::Get().gameLogic;
    return logic && logic->IsGamePlayStete();
}

void GameManager::SaveGameData() {
    auto& reg = ShareData::Get();
    if (reg.currentGame && reg.gameLogic) reg.gameLogic->Save();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) SaveGameData();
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
}

void GameManager::HandleEventHint() {
    if (!gameController) return;
    if (gameController->Hint() == HintMode::Null) CheckNoMoreMove();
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

void GameManager::StartNewGame(GameType type) {
    auto& reg = ShareData::Get();
    if (!gameController || !reg.currentGame || !reg.gameLogic) return;
    // The deal would be refused; nothing may be counted for it.
    if (reg.currentGame->isAutoPlay) return;
    gameController->StopAllHint();
    UpdateStatistics();
    PlayerManager::Instance().SavePlayTime();
    reg.gameLogic->NewGame(type, std::chrono::system_clock::now());
    gameController->ResetTappedCard();
    gameController->ResetClock();
}

void GameManager::UpdateStatistics() {
    // A game under way and not won counts as one lost game of its difficulty here
    // (DataStatistics.Update(difficulty, 0, 0, 0, 0)) once the player's statistics exist.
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
        gameController->StopAllHint();
        GameWin();
    }
}

void GameManager::CheckNoMoreMove() {
    // The dead-end check (no stock, no hint: the no-more-moves dialog with the magic-wand offer,
    // at most Remote_ShowNoMoreMoveMaxCount times a game) runs here with the game dialogs.
}

void GameManager::GameWin() {
    if (gameController) gameController->StopTimer();
    // The rest of the win flow runs here with the player's statistics and the win dialog:
    // statistics and today's results, "UI_Menu_State" false, the analytics event, all 52 cards
    // hidden, and UIGameComplete opened.
}

void GameManager::HandleAutoComplete() {
    if (AutoComplete* ac = ShareData::Get().autoComplete) ac->Start();
}

}  // namespace Quen
