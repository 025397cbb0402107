// The game's message bus: deferred registrations, immediate in-order delivery, payloads.
#include <gtest/gtest.h>

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "tests/data/prefs_testutil.h"

using Quen::EventManager;
using Quen::Message;
using Quen::MsgType;

namespace {
// Exercises a bus that queues changes to its listeners but delivers messages at once. AddListener
// and RemoveListener take effect in Update, removals first, while PostMessage calls the handlers
// already in place before it returns. Tests therefore follow one pattern: register, Update, post,
// then check what the handlers recorded. The enum is a payload type of the test's own.
enum class GameState { UnStart = 0, Started = 1, Playing = 2, Complete = 3 };

class EventManagerTest : public ::testing::Test {
protected:
    Eng::Context ctx;
    // Members are initialised in the order they are declared, so ctx must stay above this line for
    // the bus to be fetched within this test's context.
    EventManager& bus = EventManager::Instance();
};
}  // namespace

TEST_F(EventManagerTest, HandlerHearsMessagesFromTheFrameAfterItWasAdded) {
    int calls = 0;
    bus.AddListener(MsgType::UI_Menu_Undo, [&](const Message&) { ++calls; });
    bus.PostMessage(MsgType::UI_Menu_Undo);
    // The early message is lost, not held back: after Update a second post brings the count to 1,
    // not 2.
    EXPECT_EQ(calls, 0);
    bus.Update();
    bus.PostMessage(MsgType::UI_Menu_Undo);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventManagerTest, TheEnginesFrameAppliesTheQueue) {
    auto& engine = Eng::Single<Eng::Engine>();
    EventManager& fresh = EventManager::Instance();  // created before the engine: hooks on first use
    int calls = 0;
    fresh.AddListener(MsgType::Game_Card_Move, [&](const Message&) { ++calls; });
    fresh.PostMessage(MsgType::Game_Card_Move);
    // Stands in for the explicit Update of the other tests; only the post after it is heard.
    engine.Frame(1 / 60.f);
    fresh.PostMessage(MsgType::Game_Card_Move);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventManagerTest, HandlersRunInRegistrationOrderBeforePostReturns) {
    std::string order;
    bus.AddListener(MsgType::UI_Setting_LeftHand_Changed, [&](const Message&) { order += "menu "; });
    bus.AddListener(MsgType::UI_Setting_LeftHand_Changed, [&](const Message&) { order += "table "; });
    bus.Update();
    // Added in a later round, this handler must run after the two that are already in place.
    bus.AddListener(MsgType::UI_Setting_LeftHand_Changed, [&](const Message&) { order += "later "; });
    bus.Update();
    bus.PostMessage(MsgType::UI_Setting_LeftHand_Changed);
    // No Update comes between the post and this check, so delivery must have happened inside the
    // post.
    EXPECT_EQ(order, "menu table later ");
}

TEST_F(EventManagerTest, NestedPostsAreDeliveredInsideTheOuterPost) {
    // The undo chain: a handler posting its own message until the record is empty.
    int batches = 3;
    std::string trace;
    bus.AddListener(MsgType::Game_Undo, [&](const Message&) {
        trace += "(" + std::to_string(batches);
        // The count drops before the nested post, which ends the chain: 3, 2, 1, and at 0 nothing
        // more is posted. Delivery through a queue would give "(3)(2)(1)" instead of nested
        // brackets.
        if (--batches > 0) bus.PostMessage(MsgType::Game_Undo);
        trace += ")";
    });
    bus.Update();
    bus.PostMessage(MsgType::Game_Undo);
    EXPECT_EQ(trace, "(3(2(1)))");
}

TEST_F(EventManagerTest, RemovalsApplyAtTheNextUpdateBeforeAdditions) {
    std::string calls;
    // The returned value is what RemoveListener needs, together with the message name, to find the
    // handler again.
    auto a = bus.AddListener(MsgType::UI_Menu_Hit, [&](const Message&) { calls += "a"; });
    auto b = bus.AddListener(MsgType::UI_Menu_Hit, [&](const Message&) { calls += "b"; });
    bus.Update();

    bus.RemoveListener(MsgType::UI_Menu_Hit, a);
    bus.PostMessage(MsgType::UI_Menu_Hit);  // the removal is only queued
    EXPECT_EQ(calls, "ab");
    bus.Update();
    calls.clear();
    bus.PostMessage(MsgType::UI_Menu_Hit);
    EXPECT_EQ(calls, "b");

    // Queued in one frame as add-then-remove: the removal runs first, finds nothing, and the
    // addition stands.
    auto c = bus.AddListener(MsgType::UI_Menu_Hit, [&](const Message&) { calls += "c"; });
    bus.RemoveListener(MsgType::UI_Menu_Hit, c);
    // Unlike c, b is already in place, so its removal works and only c answers.
    bus.RemoveListener(MsgType::UI_Menu_Hit, b);
    bus.Update();
    calls.clear();
    bus.PostMessage(MsgType::UI_Menu_Hit);
    EXPECT_EQ(calls, "c");
}

TEST_F(EventManagerTest, PayloadsArriveBoxedAndMayBeIgnored) {
    std::vector<std::string> seen;
    bus.AddListener(MsgType::Game_StateChange, [&](const Message& m) {
        // The pointer is null both when nothing was sent and when the payload has another type, so
        // a handler must test it before use.
        const GameState* s = m.Data<GameState>();
        seen.push_back(m.name + (s ? " state " + std::to_string(static_cast<int>(*s)) : " none"));
    });
    bus.AddListener(MsgType::Game_ShowAutoComplete, [&](const Message& m) {
        const bool* show = m.Data<bool>();
        seen.push_back(std::string("show ") + (show && *show ? "yes" : "no"));
    });
    bus.AddListener(MsgType::UI_Menu_State, [&](const Message&) {});  // reads nothing
    bus.Update();
    bus.PostMessageData(MsgType::Game_StateChange, GameState::Playing);
    bus.PostMessage(MsgType::Game_StateChange);
    bus.PostMessageData(MsgType::Game_StateChange, std::string("wrong type"));
    bus.PostMessageData(MsgType::Game_ShowAutoComplete, true);
    bus.PostMessageData(MsgType::UI_Menu_State, false);
    // Five posts leave four entries, since the UI_Menu_State handler records nothing. The string
    // payload reads as "none", the same as no payload.
    EXPECT_EQ(seen, (std::vector<std::string>{"Game_StateChange state 2", "Game_StateChange none",
                                              "Game_StateChange none", "show yes"}));
}

TEST_F(EventManagerTest, PostingWithoutListenersIsSilent) {
    PrefsTest::LogRecorder log;
    bus.PostMessage(MsgType::UI_MagicWand_Use);
    // A name outside the MsgType list is accepted just as quietly, even with a payload.
    bus.PostMessageData("Not_A_Message", 5);
    bus.Update();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventManagerTest, ClearListenersDropsHandlersAndQueuedAdditions) {
    int calls = 0;
    bus.AddListener(MsgType::UI_Menu_Replay, [&](const Message&) { ++calls; });
    bus.Update();
    bus.AddListener(MsgType::UI_Menu_Replay, [&](const Message&) { ++calls; });
    // Must drop the handler in place as well as the one still waiting; if either survived, the
    // post below would raise the count.
    bus.ClearListeners();
    bus.Update();
    bus.PostMessage(MsgType::UI_Menu_Replay);
    EXPECT_EQ(calls, 0);

    // Clearing from inside a handler stops the delivery after it.
    bus.AddListener(MsgType::UI_Menu_Replay, [&](const Message&) { ++calls; bus.ClearListeners(); });
    // Adds 100 so that the sum shows what ran: 1 means delivery stopped after the first handler,
    // 101 that it went on.
    bus.AddListener(MsgType::UI_Menu_Replay, [&](const Message&) { calls += 100; });
    bus.Update();
    bus.PostMessage(MsgType::UI_Menu_Replay);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventManagerTest, MsgTypeHoldsTheNamesEachEqualToItsConstant) {
// #n turns the identifier into text, so each pair holds the constant's value and its own name.
#define NAME(n) std::pair<const char*, const char*>{MsgType::n, #n}
    // The order must match MsgType::All(), because the loop compares by position. A new message
    // needs a line at the same place here.
    const std::pair<const char*, const char*> names[] = {
        NAME(Game_Card_Move),        NAME(Game_Undo),
        NAME(Game_StateChange),      NAME(Game_ShowAutoComplete),
        NAME(Game_AutoComplete),     NAME(Game_BgMusic),
        NAME(UI_Menu_NewGame),       NAME(UI_Menu_NewWinableGame),
        NAME(UI_Menu_Undo),          NAME(UI_Menu_Replay),
        NAME(UI_Menu_Hit),           NAME(UI_Setting_Orientation_Changed),
        NAME(UI_Setting_LeftHand_Changed), NAME(UI_Setting_AutoHint_Changed),
        NAME(UI_Backdrop_Changed),   NAME(UI_Menu_State),
        NAME(UI_MagicWand_Use),      NAME(UI_MagicWand_VideoUse),
        NAME(UI_Menu_NewDailyGame),
    };
#undef NAME
    // Ends the test on a difference in length, so that All()[i] below stays in range.
    ASSERT_EQ(MsgType::All().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_STREQ(names[i].first, names[i].second);
        EXPECT_STREQ(MsgType::All()[i], names[i].second);
    }
    // Close to the known UI_Menu_Hit but not equal, so a near miss must not count as known.
    EXPECT_FALSE(MsgType::IsKnown("UI_Menu_Hint"));
}
