/*
 * Fills the win dialog from the UDGameScore it is shown with and takes it through opening and
 * closing. Refresh writes the figures and, through ShowTotalWins and ShowDaily, the parts that
 * depend on the language and the game type. Both buttons end in Hide, which plays the closing clip
 * and starts CloseAfterAnimation; that task does the real hiding. closing_ holds the task's id,
 * and IsClosing reads it so that the click handlers and Hide ignore repeats.
 */
#include "ui/UIGameComplete.h"

#include <string>

#include "data/DailyCalendar.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/KitSeam.h"
#include "table/ShareData.h"
#include "table/SoundRes.h"
#include "ui/I18NManager.h"
#include "ui/SoundManager.h"
#include "ui/UDGameScore.h"
#include "ui/UIGiftIcon.h"
#include "ui/DialogFit.h"
#include "ui/UIDaily.h"
#include "ui/UIManager.h"
#include "ui/UIStyle.h"

namespace Quen {

namespace {

Eng::Text* TextAt(Eng::Node& root, const char* path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Text>() : nullptr;
}

Eng::Button* ButtonAt(Eng::Node& root, const char* path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Button>() : nullptr;
}

}  // namespace

// The animator sits on an ancestor of the box. Passing this as the owner lets OnDestroy remove the
// handler, which would otherwise call into a destroyed component.
void UIGameCompleteOpCallback::Awake() {
    animator_ = node().GetComponentInParent<Eng::Animator>();
    if (animator_) animator_->RegisterEvent(kEvent, [this] { OnOpenCallback(); }, this);
}

void UIGameCompleteOpCallback::OnDestroy() {
    // Children go first, so the animator above is still there.
    if (animator_) animator_->UnregisterEvents(this);
    animator_ = nullptr;
}

void UIGameComplete::Init() {
    Eng::Node& root = node();
    uiAnimation = root.GetComponent<Eng::Animator>();
    frame_ = root.Find("Frame");
    boxTrans = root.Find("Frame/Box");
    // Everything else hangs below the box, so without it no button is wired and the later methods
    // find null parts.
    if (!boxTrans) return;
    Eng::Node& box = *boxTrans;
    giftIcon = box.Find("GiftIcon");
    scoreText = TextAt(box, "Score/Value");
    moveText = TextAt(box, "Stats/Moves/Value");
    timeText = TextAt(box, "Stats/Time/Value");
    bestText_ = TextAt(box, "Stats/Best/Value");
    todayText_ = TextAt(box, "Stats/Today/Value");
    totalWinText_ = TextAt(box, "TotalWins");
    difficulty_ = box.Find("Difficulty");
    daily_ = box.Find("Daily");
    dailyText_ = TextAt(box, "Daily/Label");
    titleText_ = TextAt(box, "Title");
    badge_ = box.Find("Badge");
    difficulty1_ = box.Find("Difficulty/Draw1");
    difficulty3_ = box.Find("Difficulty/Draw3");
    newBest_ = box.Find("NewBest");
    newGameButton = ButtonAt(box, "NewGameButton");
    closeButton = ButtonAt(box, "CloseButton");
    if (newGameButton) newGameButton->onClick.Add([this] { OnNewGame(); });
    if (closeButton) closeButton->onClick.Add([this] { OnCloseClick(); });
    openAnimCallback = boxTrans->GetComponent<UIGameCompleteOpCallback>();
    if (openAnimCallback) openAnimCallback->openCallback = [this] { OnGameWinOP(); };

    // The wins line is formatted here, not bound to a key, so it follows the language by hand.
    Eng::NodeRef self(GetNode());
    I18NManager::Instance().HandleLocalizationChanged([self, this] {
        if (self) ShowTotalWins();
    });
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UIGameComplete::Refresh() {
    // Hide clears the flag, so the next showing plays the sound again. This stands before the data
    // test, so the sound does not depend on having data.
    if (!soundPlay) {
        soundPlay = true;
        SoundManager::Instance().PlaySound(SoundRes::victory);
    }
    const UDGameScore* d = DataAs<UDGameScore>();
    if (!d) return;
    if (scoreText) scoreText->SetText(std::to_string(d->score));
    if (moveText) moveText->SetText(std::to_string(d->steps));
    if (timeText) timeText->SetText(d->time);
    if (bestText_) bestText_->SetText(std::to_string(d->record));
    if (todayText_) todayText_->SetText(std::to_string(d->today));
    // Any draw count other than 3 shows the Draw1 mark, so exactly one of the two is active.
    if (difficulty1_) difficulty1_->SetActive(d->difficulty != 3);
    if (difficulty3_) difficulty3_->SetActive(d->difficulty == 3);
    // The bests include this game, so a score that reaches the record set (or matched) it.
    if (newBest_) newBest_->SetActive(d->score > 0 && d->score >= d->record);
    ShowTotalWins();
}

void UIGameComplete::ShowDaily() {
    const UDGameScore* d = DataAs<UDGameScore>();
    const bool daily = d && d->type == GameType::Daily;
    const I18NManager& i18n = I18NManager::Instance();
    // A daily win names its day and wears the gold of the calendar's crowns instead of the draw.
    if (difficulty_) difficulty_->SetActive(!daily);
    if (daily_) daily_->SetActive(daily);
    if (daily && dailyText_) dailyText_->SetText(UIDaily::DayTitle(DailyCalendar::LocalDay(d->date), true));
    if (titleText_) titleText_->SetText(i18n.Localize(daily ? "daily.win_title" : "win.title"));
    // An empty part name means the badge itself, any other name a child of it. The normal colours
    // are written back too, because the same dialog may show an ordinary win after a daily one.
    auto tint = [this](const char* part, const char* daily, const char* normal, bool isDaily) {
        Eng::Node* n = !badge_ ? nullptr : *part ? badge_->Find(part) : badge_;
        if (auto* g = n ? n->GetComponent<Eng::Graphic>() : nullptr)
            g->color = UIStyle::HexColor(isDaily ? daily : normal);
    };
    tint("", "#E59A12", "#F0A030", daily);
    tint("Ring", "#F5C242", "#F6B95A", daily);
}

// Runs from Refresh and again on a language change, so the texts set in ShowDaily are renewed
// along with the wins line.
void UIGameComplete::ShowTotalWins() {
    const UDGameScore* d = DataAs<UDGameScore>();
    if (!totalWinText_ || !d) return;
    ShowDaily();
    if (d->type == GameType::Daily)
        totalWinText_->SetText(I18NManager::Instance().Localize("daily.win_crowns", {std::to_string(d->crowns)}));
    else
        totalWinText_->SetText(I18NManager::Instance().Localize("win.totalwins", {std::to_string(d->totalWin)}));
}

void UIGameComplete::Layout() {
    Eng::Template::Orient(node(), isLandscape);
    // The frame is fitted between the bars; the box inside it belongs to the clips.
    if (frame_) FitDialogPanel(frame_, frame_->SizeDelta(), isLandscape, true);
}

// Stopping the runner drops a close still waiting from the last showing; it would otherwise hide
// the newly opened dialog when its wait ended.
void UIGameComplete::Active() {
    runner_.StopAll();
    closing_ = 0;
    offerNextDeal_ = false;
    UIView::Active();
    if (uiAnimation) uiAnimation->Play(kClipOpen);
}

void UIGameComplete::OnGameWinOP() {
    if (UIGiftIcon* gift = GiftIconOf(giftIcon)) gift->ShowAdIcon();
}

// A winnable deal is followed by another winnable one; every other type, a daily game included,
// leads to an ordinary new game. Without data the type comes from the game logic.
void UIGameComplete::OnNewGame() {
    if (IsClosing()) return;
    KitSeam::Instance().ShowInterstitial();
    GameLogic* logic = ShareData::Get().gameLogic;
    const UDGameScore* d = DataAs<UDGameScore>();
    const GameType finished = d ? d->type : (logic ? logic->GetGameType() : GameType::Normal);
    const bool winnable = finished == GameType::Winnable;
    // The finished game must not count as abandoned when the next deal replaces it.
    if (logic) logic->SetGameState(GameState::UnStart);
    EventManager::Instance().PostMessage(winnable ? MsgType::UI_Menu_NewWinableGame : MsgType::UI_Menu_NewGame);
    Hide();
}

// The guard is repeated here although Hide has it: a late click on close, after New Game has
// started the closing, must not set offerNextDeal_, which the task reads at its end. The flag is
// set before Hide for the same reason.
void UIGameComplete::OnCloseClick() {
    if (!isActived || IsClosing()) return;
    offerNextDeal_ = true;
    Hide();
}

void UIGameComplete::Hide() {
    if (!isActived || IsClosing()) return;
    soundPlay = false;
    if (GameScore* score = ShareData::Get().gameScore) score->Reset();
    if (uiAnimation) uiAnimation->Play(kClipClose);
    closing_ = runner_.Start(CloseAfterAnimation());
}

// The base Hide is called by name. The dialog's own Hide would pass its guard again, as closing_
// is already 0 and the dialog still open, and would start a second closing.
Eng::Task UIGameComplete::CloseAfterAnimation() {
    co_await Eng::Wait(kCloseWait);
    closing_ = 0;
    UIView::Hide();
    // Nothing is left on the table but the felt: the way on is offered where the eye is.
    GameLogic* logic = ShareData::Get().gameLogic;
    // IsWin is asked after the wait, so the start box is not offered if the table no longer holds
    // a won game.
    if (offerNextDeal_ && logic && logic->IsWin())
        if (UIManager* ui = UIManager::Instance()) ui->Show("UIStartGameBox");
}

// Id 0 means no closing was started. The runner is asked as well, so an id whose task has stopped
// does not block the buttons.
bool UIGameComplete::IsClosing() const { return closing_ != 0 && runner_.IsRunning(closing_); }

}  // namespace Quen
