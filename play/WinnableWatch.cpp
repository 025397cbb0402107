#include "play/WinnableWatch.h"

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "play/WinnableWorker.h"
#include "table/GameLogic.h"
#include "table/Klondike.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIToast.h"

namespace Quen {

namespace {

struct WatchSlot {
    WinnableWatch* watch = nullptr;
};

// The budget of one question: the search's time on one core and its seen-position table.
constexpr double kQuestionSeconds = 1.0;
constexpr size_t kQuestionTableBytes = size_t(32) << 20;
// Long enough to be read; the dialog says it again when it opens.
constexpr float kToastSeconds = 3.0f;

// The position exactly as it lies: which pile holds what (in order and face), the talon in order
// with the waste count, the foundations and the draw count. Two positions with the same value are
// the same table for the rules.
uint64_t Identity(const Klon::Position& pos) {
    uint64_t h = 0;
    for (int i = 0; i < 7; ++i) h = Klon::mix(h ^ (pos.hash[i] + uint64_t(i + 1) * 0x9E3779B97F4A7C15ull));
    for (int k = 0; k < pos.n; ++k) h = Klon::mix(h ^ (uint64_t(pos.talon[k]) + 1 + uint64_t(k) * 64));
    h = Klon::mix(h ^ (uint64_t(pos.p) << 8 | uint64_t(pos.n)));
    for (int s = 0; s < 4; ++s) h = Klon::mix(h ^ (uint64_t(pos.found[s]) << 8 | uint64_t(pos.slot[s] + 1)));
    return Klon::mix(h ^ uint64_t(pos.draw));
}

}  // namespace

const char* WinnableWatch::StateName(State s) {
    switch (s) {
        case State::Off: return "off";
        case State::Idle: return "idle";
        case State::Asking: return "asking";
        case State::Winnable: return "winnable";
        case State::Lost: return "lost";
        case State::Undecided: return "undecided";
    }
    return "idle";
}

WinnableWatch::WinnableWatch() = default;

WinnableWatch::~WinnableWatch() {
    if (!Eng::Context::HasCurrent()) return;
    if (auto* slot = Eng::Context::Current().Find<WatchSlot>(); slot && slot->watch == this) slot->watch = nullptr;
}

WinnableWatch* WinnableWatch::Instance() {
    if (!Eng::Context::HasCurrent()) return nullptr;
    auto* slot = Eng::Context::Current().Find<WatchSlot>();
    return slot ? slot->watch : nullptr;
}

void WinnableWatch::Awake() { Eng::Single<WatchSlot>().watch = this; }

void WinnableWatch::OnDestroy() {
    runner_.StopAll();
    worker_.reset();
}

bool WinnableWatch::Busy() const { return worker_ && worker_->Busy(); }

bool WinnableWatch::WaitIdle(double seconds) { return !worker_ || worker_->WaitIdle(seconds); }

bool WinnableWatch::IsUndoing() const { return undoing_ != 0 && runner_.IsRunning(undoing_); }

void WinnableWatch::Reset() {
    if (worker_) worker_->Cancel();
    entries_.clear();
    haveCurrent_ = false;
    told_ = false;
}

void WinnableWatch::Update(float) {
    const bool on = SettingManager::Instance().IsWinnableNotice();
    if (!on) {
        // Off: nothing is computed, and nothing old is held on to.
        if (on_) {
            Reset();
            runner_.StopAll();
        }
        on_ = false;
        return;
    }
    on_ = true;
    if (!worker_) worker_ = std::make_unique<WinnableWorker>(kQuestionSeconds, kQuestionTableBytes);
    TakeAnswers();
    if (!IsUndoing() && TableStill()) Observe();
    TellIfLost();
    AskNext();
}

bool WinnableWatch::TableStill() const {
    auto& reg = ShareData::Get();
    const GameManager* gm = GameManager::Instance();
    const GameController* table = gm ? gm->gameController : nullptr;
    if (!reg.currentGame || !reg.gameLogic || !reg.recordList || !table) return false;
    if (reg.currentGame->isAutoPlay || reg.gameLogic->IsWin() || table->IsHoldingCards()) return false;
    const GameState s = reg.gameLogic->GetGameState();
    return s == GameState::Started || s == GameState::Playing;
}

void WinnableWatch::Observe() {
    auto& reg = ShareData::Get();
    const auto* rules = dynamic_cast<const Klondike*>(reg.currentGame);
    Klondike::Snapshot snap;
    if (!rules || !rules->TakeSnapshot(snap)) {
        haveCurrent_ = false;
        return;
    }
    const int32_t depth = reg.recordList->Count();
    const uint64_t id = Identity(snap.pos);
    if (haveCurrent_ && !entries_.empty() && entries_.back().depth == depth && entries_.back().hash == id) return;

    // The position the table showed until now, if it is the one this move was made from.
    const Entry* before = haveCurrent_ && !entries_.empty() ? &entries_.back() : nullptr;
    const bool fromLost = before && before->depth == depth - 1 && before->verdict == Klon::Verdict::Unsolvable;

    // Back at a position of the history (an undo): its answer still holds.
    while (!entries_.empty() && entries_.back().depth > depth) entries_.pop_back();
    if (!entries_.empty() && entries_.back().depth == depth && entries_.back().hash == id) {
        haveCurrent_ = true;
        return;
    }
    if (!entries_.empty() && entries_.back().depth == depth) entries_.pop_back();
    // A new deal, a replay or the magic wand's cleared history starts over.
    if (depth == 0) entries_.clear();

    Entry e;
    e.depth = depth;
    e.hash = id;
    e.pos = snap.pos;
    // A move from a lost position leads to a lost one: any win from here would be one from there.
    if (fromLost) e.verdict = Klon::Verdict::Unsolvable;
    entries_.push_back(e);
    haveCurrent_ = true;
    if (!fromLost) Ask(entries_.back());
}

void WinnableWatch::Ask(Entry& e) {
    // The worker drops the question it was on: that position is simply not known.
    for (Entry& other : entries_) other.question = 0;
    e.question = nextQuestion_++;
    e.asked = true;
    ++asked_;
    worker_->Ask(e.question, e.pos);
}

void WinnableWatch::TakeAnswers() {
    std::optional<WinnableWorker::Answer> a = worker_->Take();
    if (!a) return;
    for (Entry& e : entries_)
        if (e.question == a->id) {
            e.verdict = a->verdict;
            e.question = 0;
        }
}

WinnableWatch::Entry* WinnableWatch::CurrentEntry() {
    return haveCurrent_ && !entries_.empty() ? &entries_.back() : nullptr;
}

const WinnableWatch::Entry* WinnableWatch::CurrentEntry() const {
    return haveCurrent_ && !entries_.empty() ? &entries_.back() : nullptr;
}

const WinnableWatch::Entry* WinnableWatch::WinnableTarget() const {
    const Entry* cur = CurrentEntry();
    if (!cur || cur->verdict != Klon::Verdict::Unsolvable) return nullptr;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->depth < cur->depth && it->verdict == Klon::Verdict::Solved) return &*it;
    return nullptr;
}

void WinnableWatch::AskNext() {
    // While the table is lost, the earlier positions whose questions were cut short are asked,
    // newest first, down to the newest one known to be winnable.
    if (worker_->Busy()) return;
    const Entry* cur = CurrentEntry();
    if (!cur || cur->verdict != Klon::Verdict::Unsolvable) return;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->verdict == Klon::Verdict::Solved) return;
        if (it->verdict || it->question) continue;
        Ask(*it);
        return;
    }
}

void WinnableWatch::TellIfLost() {
    const Entry* cur = CurrentEntry();
    if (!cur || cur->verdict != Klon::Verdict::Unsolvable) {
        // Back on a position that is not known lost: a later loss is told again.
        if (cur) told_ = false;
        return;
    }
    if (told_ || !WinnableTarget()) return;
    told_ = true;
    Eng::Log::Info("WinnableWatch: the game can no longer be won");
    UIToast::Show(I18NManager::Instance().Localize("winnable.lost"), kToastSeconds);
    // A dead end already told has its dialog open: it says it too.
    if (UIManager* ui = UIManager::Instance())
        if (auto* dialog = dynamic_cast<UINoMoreMove*>(ui->FindView(UINoMoreMove::kTemplate));
            dialog && dialog->IsActive() && !dialog->IsClosing())
            dialog->ShowCannotWin([] {
                if (WinnableWatch* w = WinnableWatch::Instance()) w->UndoToWinnable();
            });
}

WinnableWatch::State WinnableWatch::Current() const {
    if (!on_) return State::Off;
    const Entry* cur = CurrentEntry();
    if (!cur) return State::Idle;
    if (!cur->verdict) return cur->question ? State::Asking : State::Idle;
    switch (*cur->verdict) {
        case Klon::Verdict::Solved: return State::Winnable;
        case Klon::Verdict::Unsolvable: return State::Lost;
        case Klon::Verdict::Undecided: return State::Undecided;
    }
    return State::Idle;
}

bool WinnableWatch::CanUndoToWinnable() const { return on_ && WinnableTarget() != nullptr; }

int32_t WinnableWatch::UndosToWinnable() const {
    const Entry* target = WinnableTarget();
    const Entry* cur = CurrentEntry();
    return target && cur ? cur->depth - target->depth : -1;
}

bool WinnableWatch::UndoToWinnable() {
    const Entry* target = WinnableTarget();
    if (!target || IsUndoing()) return false;
    undoing_ = runner_.Start(UndoSequence(target->depth));
    return true;
}

Eng::Task WinnableWatch::UndoSequence(int32_t targetDepth) {
    // One undo at a time, each once the cards of the one before have landed: the same undo a
    // player's button makes, at the same cost. A move the player makes meanwhile ends it.
    int32_t expected = -1;
    for (;;) {
        auto& reg = ShareData::Get();
        const GameManager* gm = GameManager::Instance();
        if (!reg.recordList || !gm || !gm->gameController) break;
        if (expected >= 0 && reg.recordList->Count() != expected) break;
        if (reg.recordList->Count() <= targetDepth) break;
        if (gm->gameController->IsCardMoving() || (reg.currentGame && reg.currentGame->isAutoPlay)) {
            co_await Eng::NextFrame();
            continue;
        }
        const int32_t before = reg.recordList->Count();
        EventManager::Instance().PostMessage(MsgType::UI_Menu_Undo);
        if (reg.recordList->Count() >= before) break;  // the undo was refused: stop rather than loop
        expected = reg.recordList->Count();
        co_await Eng::NextFrame();
    }
    undoing_ = 0;
}

std::vector<WinnableWatch::EntryInfo> WinnableWatch::Entries() const {
    std::vector<EntryInfo> out;
    for (const Entry& e : entries_) {
        std::string v = "unknown";
        if (e.question) v = "asking";
        else if (e.verdict == Klon::Verdict::Solved) v = "winnable";
        else if (e.verdict == Klon::Verdict::Unsolvable) v = "lost";
        else if (e.verdict == Klon::Verdict::Undecided) v = "undecided";
        out.push_back({e.depth, v});
    }
    return out;
}

}  // namespace Quen
