/*
 * Registers the card table's script commands, busy checks and dump fields on a ScriptDriver.
 * Commands that touch cards turn stack numbers into screen points and feed pointer events to the
 * engine's input, one event per frame, so the game reacts as it would to a finger. Menu commands
 * post messages through the EventManager instead, and "deck" stores a deal that a wrapper around
 * the fetchDeal hook hands out once. Arguments are checked before any input is sent, and problems
 * come back as text in `err`. Table objects are looked up through ShareData when a command or dump
 * runs, so registration does not need a finished table.
 */
#include "app/GameScript.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "data/EventManager.h"
#include "data/MoveRecord.h"
#include "data/MsgType.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "table/CardGame.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/TableSeams.h"

namespace App {

namespace {

using Args = ScriptDriver::Args;
using Quen::Card;
using Quen::ShareData;
using Quen::Stack;

// Stack ids run from 0 to 14. The same count bounds argument checks and fixes the length of the
// "stacks" dump.
constexpr int kStackCount = 15;
// A drag makes this many moves, one per frame. With the press and release frames, a whole drag
// takes 10 frames.
constexpr int kDragSteps = 8;

// Guards the commands that work on stacks. Later code dereferences ShareData::Game() without
// another test, so this has to pass first.
bool TableReady(std::string& err) {
    if (!ShareData::Game() || ShareData::Stacks().size() < kStackCount) {
        err = "the table is not set up";
        return false;
    }
    return true;
}

// Accepts only a whole number naming a stack that exists, and writes `out` only on success. The -1
// start value is itself out of range.
bool ParseStack(const std::string& s, Stack*& out, std::string& err) {
    int id = -1;
    if (!ParseIntArg(s, id) || id < 0 || id >= kStackCount || !ShareData::GetStack(id)) {
        err = "no stack " + s + " (stacks are 0 to 14)";
        return false;
    }
    out = ShareData::GetStack(id);
    return true;
}

Eng::Vec2 Center(const Eng::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

Eng::RectF CardRect(const Card* c) { return c->GetNode()->ScreenRect(); }

Eng::RectF StackRect(const Stack* s) {
    return s->bgGo ? s->bgGo->ScreenRect() : s->GetNode()->ScreenRect();
}

// A point of the card at `index` that no card above it covers: the middle of the strip between
// its top edge and the next card's top edge (screen y grows downwards), or its centre when it
// is the top card.
std::optional<Eng::Vec2> VisiblePoint(const Stack* s, int index) {
    const auto& cards = s->GetCards();
    if (index < 0 || index >= static_cast<int>(cards.size())) return std::nullopt;
    Eng::RectF r = CardRect(cards[index]);
    if (index + 1 == static_cast<int>(cards.size())) return Center(r);
    Eng::RectF next = CardRect(cards[index + 1]);
    float strip = next.y - r.y;
    // A negative strip, where the next card starts higher up, is refused here too.
    if (strip < 2) return std::nullopt;  // covered: the cards lie on one spot
    // For a card at y 100 with height 150 and the next card at y 130, the strip is 30 and the
    // point lies at y 115. The limit of half the height keeps the point on the card when the next
    // one lies far below, for instance at y 500.
    return Eng::Vec2{r.x + r.w / 2, r.y + std::min(strip / 2, r.h / 2)};
}

// Waiting a frame after the event lets the engine run with the pointer down before the next event
// arrives.
Eng::Task Press(Eng::Engine& eng, Eng::Vec2 p) {
    eng.GetInput().PointerDown(p.x, p.y);
    co_await Eng::NextFrame();
}

Eng::Task Release(Eng::Engine& eng, Eng::Vec2 p) {
    eng.GetInput().PointerUp(p.x, p.y);
    co_await Eng::NextFrame();
}

// `a` and `err` are references used across several frames, so the caller must keep both alive
// until the drag ends. All checks come before the press, so a refused drag sends no pointer
// events.
Eng::Task Drag(Eng::Engine& eng, const Args& a, std::string& err) {
    Stack* from = nullptr;
    Stack* to = nullptr;
    int index = -1;
    if (a.size() != 3) {
        err = "drag needs STACK INDEX TO";
        co_return;
    }
    if (!ParseStack(a[0], from, err) || !ParseStack(a[2], to, err)) co_return;
    if (!ParseIntArg(a[1], index) || index < 0 || index >= static_cast<int>(from->GetCards().size())) {
        err = "stack " + a[0] + " has no card at index " + a[1];
        co_return;
    }
    auto grip = VisiblePoint(from, index);
    if (!grip) {
        err = "the card at " + a[0] + " " + a[1] + " is covered";
        co_return;
    }
    Eng::Vec2 cardCenter = Center(CardRect(from->GetCards()[index]));
    const auto& target = to->GetCards();
    // The aim is the target's last card, or the stack's own rectangle when it holds none.
    Eng::Vec2 goal = Center(target.empty() ? StackRect(to) : CardRect(target.back()));
    // The shift is measured from the card's centre but applied to the grip, so the card's centre,
    // not the pointer, ends on the goal. With the centre at y 175, the grip at y 115 and the goal
    // at y 475, the shift is 300 and the pointer stops at y 415.
    Eng::Vec2 delta{goal.x - cardCenter.x, goal.y - cardCenter.y};

    co_await Press(eng, *grip);
    for (int i = 1; i <= kDragSteps; ++i) {
        float t = static_cast<float>(i) / kDragSteps;
        // Positions are computed from the grip each time rather than added up, so rounding does
        // not build up. Step 4 of 8 gives t = 0.5, and the last step gives exactly 1, the point
        // where the release happens.
        eng.GetInput().PointerMove(grip->x + delta.x * t, grip->y + delta.y * t);
        co_await Eng::NextFrame();
    }
    co_await Release(eng, Eng::Vec2{grip->x + delta.x, grip->y + delta.y});
}

Eng::Task TapStock(Eng::Engine& eng, std::string& err) {
    // Callers run TableReady first, since Game() is dereferenced here unchecked.
    Stack* stock = ShareData::Game()->GetMainStack();
    if (!stock) {
        err = "the table has no stock";
        co_return;
    }
    Eng::Vec2 p = Center(StackRect(stock));
    co_await Press(eng, p);
    co_await Release(eng, p);
}

// Card 37 becomes "37u" face up and "37d" face down, with "h" added when hidden, as in "37dh".
std::string CardCode(const Card* c) {
    std::string s = std::to_string(c->Id) + (c->isUp ? "u" : "d");
    if (c->IsHidden()) s += "h";
    return s;
}

bool AnyCardMoving() {
    for (const Card* c : ShareData::Cards())
        if (c && !c->IsIdel()) return true;
    return false;
}

// The deck the next deal takes, once, ahead of the library and the shuffle.
struct PendingDeck {
    // Empty means no deck is waiting, and the next deal goes to the earlier source.
    std::optional<std::vector<int32_t>> ids;
};

}  // namespace

Eng::RectF StackScreenRect(const Quen::Stack& stack) { return StackRect(&stack); }

// Wraps whatever fetchDeal hook is installed at this moment, so call it after the deal source is
// set; assigning the hook later, as DealAlways does, would drop the wrapper and the "deck" command
// would have no effect. The hook and the command share one PendingDeck, which lives as long as
// either closure.
void AddTableCommands(ScriptDriver& d, Eng::Engine& eng, TableQueries q) {
    auto pending = std::make_shared<PendingDeck>();
    auto& hooks = Quen::Hooks();
    auto libraryDeal = hooks.fetchDeal;
    hooks.fetchDeal = [pending, libraryDeal](Quen::GameType type, int32_t difficulty,
                                            const Quen::DateTime& date) -> std::optional<Quen::DealInfo> {
        if (pending->ids) {
            Quen::DealInfo deal;
            deal.cardIds = *pending->ids;
            deal.fixedOrder = true;
            // Cleared as soon as it is used, so one "deck" command affects one deal.
            pending->ids.reset();
            return deal;
        }
        // The earlier hook may be empty when no library or fixed deal was installed. Calling an
        // empty std::function throws, hence the test; nullopt then reports that there is no
        // prepared deal.
        if (libraryDeal) return libraryDeal(type, difficulty, date);
        return std::nullopt;
    };

    d.AddCommand("deck", [pending](const Args& a, std::string& err) -> Eng::Task {
        std::vector<int32_t> ids;
        std::set<int32_t> seen;
        if (a.size() == 1) {
            std::stringstream ss(a[0]);
            std::string item;
            while (std::getline(ss, item, ',')) {
                // The set refuses repeats: in "5,5" the second insert fails and reading stops with
                // one id, which the count check below rejects.
                int v = -1;
                if (!ParseIntArg(item, v) || v < 0 || v > 51 || !seen.insert(v).second) break;
                ids.push_back(v);
            }
        }
        if (ids.size() != 52 || seen.size() != 52) {
            err = "deck needs 52 distinct card ids from 0 to 51, separated by commas";
            co_return;
        }
        // Replaces a deck still waiting from an earlier command. A rejected deck never gets this
        // far and leaves the waiting one in place.
        pending->ids = std::move(ids);
        co_return;
    });

    struct Post {
        const char* command;
        const char* message;
    };
    for (Post p : {Post{"newgame", Quen::MsgType::UI_Menu_NewGame},
                   Post{"winnable", Quen::MsgType::UI_Menu_NewWinableGame},
                   Post{"replay", Quen::MsgType::UI_Menu_Replay},
                   Post{"undo", Quen::MsgType::UI_Menu_Undo},
                   Post{"autocomplete", Quen::MsgType::Game_AutoComplete}}) {
        // Each closure keeps its own copy of the text, because `p` ends with its loop pass.
        std::string message = p.message;
        d.AddCommand(p.command, [message](const Args& a, std::string& err) -> Eng::Task {
            if (!a.empty()) {
                err = "this command takes no arguments";
                co_return;
            }
            Quen::EventManager::Instance().PostMessage(message);
            // Gives the game one frame after the message before the command ends.
            co_await Eng::NextFrame();
        });
    }

    // The commands keep this raw pointer, so the engine must outlive them. The closures must also
    // stay alive while a command is suspended, since captures are read again after a wait.
    Eng::Engine* e = &eng;
    d.AddCommand("stock", [e](const Args& a, std::string& err) -> Eng::Task {
        if (!TableReady(err)) co_return;
        co_await TapStock(*e, err);
    });
    d.AddCommand("tap", [e](const Args& a, std::string& err) -> Eng::Task {
        Stack* s = nullptr;
        if (a.empty() || a.size() > 2) {
            err = "tap needs STACK [INDEX]";
            co_return;
        }
        if (!TableReady(err) || !ParseStack(a[0], s, err)) co_return;
        int n = static_cast<int>(s->GetCards().size());
        // Without an index the tap goes to the last card. On an empty stack this is -1, which is
        // never used because the tap then aims at the stack's rectangle.
        int index = n - 1;
        if (a.size() == 2 && (!ParseIntArg(a[1], index) || index < 0 || index >= n)) {
            err = "stack " + a[0] + " has no card at index " + a[1];
            co_return;
        }
        std::optional<Eng::Vec2> p = n == 0 ? std::optional<Eng::Vec2>(Center(StackRect(s))) : VisiblePoint(s, index);
        if (!p) {
            err = "the card at " + a[0] + " " + std::to_string(index) + " is covered";
            co_return;
        }
        co_await Press(*e, *p);
        co_await Release(*e, *p);
    });
    // Uses raw screen pixels and needs no table, so it also reaches buttons and dialogs.
    d.AddCommand("touch", [e](const Args& a, std::string& err) -> Eng::Task {
        int x = 0, y = 0;
        if (a.size() != 2 || !ParseIntArg(a[0], x) || !ParseIntArg(a[1], y)) {
            err = "touch needs X Y in screen pixels";
            co_return;
        }
        const Eng::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        co_await Press(*e, p);
        co_await Release(*e, p);
    });
    d.AddCommand("drag", [e](const Args& a, std::string& err) -> Eng::Task {
        if (!TableReady(err)) co_return;
        co_await Drag(*e, a, err);
    });
    d.AddCommand("move", [e](const Args& a, std::string& err) -> Eng::Task {
        if (a.size() != 1) {
            err = "move needs one move of the deal notation (M:14 or T:from-index-to)";
            co_return;
        }
        if (!TableReady(err)) co_return;
        auto rec = Quen::MoveRecord::Parse(a[0]);
        if (!rec) {
            err = "not a move: " + a[0];
            co_return;
        }
        // A stock move becomes a tap; any other type becomes the text arguments of a drag, so Drag
        // applies its usual stack and index checks.
        if (rec->type == Quen::MoveRecord::DealCard) {
            co_await TapStock(*e, err);
        } else {
            Args dragArgs{std::to_string(rec->fromStackId), std::to_string(rec->fromStackIndex),
                          std::to_string(rec->toStackId)};
            co_await Drag(*e, dragArgs, err);
        }
    });

    d.AddBusyCheck([] { return ShareData::Game() && ShareData::Game()->IsAutoPlay(); });
    d.AddBusyCheck(AnyCardMoving);
    // Left out when not supplied, because calling an empty query would throw.
    if (q.sequencePending) d.AddBusyCheck(q.sequencePending);

    d.AddDumpField("stacks", [] {
        nlohmann::json stacks = nlohmann::json::array();
        // Adds an array even for a missing stack, so a position in the dump always equals the
        // stack id.
        for (int i = 0; i < kStackCount; ++i) {
            nlohmann::json cards = nlohmann::json::array();
            if (Stack* s = ShareData::GetStack(i))
                for (const Card* c : s->GetCards()) cards.push_back(CardCode(c));
            stacks.push_back(cards);
        }
        return stacks;
    });
    // Fetches the pointer anew for each dump field, which falls back to 0 or false while there is
    // no logic. The score and record fields follow the same pattern.
    auto logic = [] { return ShareData::Get().gameLogic; };
    d.AddDumpField("state", [logic] { return logic() ? static_cast<int>(logic()->GetGameState()) : 0; });
    d.AddDumpField("isWin", [logic] { return logic() ? logic()->IsWin() : false; });
    d.AddDumpField("type", [logic] { return logic() ? static_cast<int>(logic()->GetGameType()) : 0; });
    d.AddDumpField("difficulty", [] { return Quen::SavedGameDifficulty(); });
    d.AddDumpField("levelCode", [logic] { return logic() ? logic()->GetLevelCode() : 0; });
    auto score = [] { return ShareData::Get().gameScore; };
    d.AddDumpField("score", [score] { return score() ? score()->GetScore() : 0; });
    d.AddDumpField("step", [score] { return score() ? score()->GetStep() : 0; });
    d.AddDumpField("time", [score] { return score() ? static_cast<int64_t>(score()->GetTime()) : 0; });
    // The queries are optional, and one that was not supplied reads as false.
    d.AddDumpField("clock", [q] { return q.clockRunning ? q.clockRunning() : false; });
    d.AddDumpField("records", [] {
        auto* r = ShareData::Get().recordList;
        return r ? static_cast<int>(r->records.size()) : 0;
    });
    d.AddDumpField("autoplay", [] { return ShareData::Game() ? ShareData::Game()->IsAutoPlay() : false; });
    d.AddDumpField("moving", [] { return AnyCardMoving(); });
    d.AddDumpField("autoComplete", [q] { return q.autoCompleteShown ? q.autoCompleteShown() : false; });
    d.AddDumpField("celebrating", [q] { return q.celebrating ? q.celebrating() : false; });
}

}  // namespace App
