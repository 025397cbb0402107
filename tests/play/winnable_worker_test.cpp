// The worker that answers the winnability question off the main thread: only the newest question
// is answered, a newer question or a cancel stops a running search (the hard search here has no
// time limit worth speaking of; without the cancel it would end only when its table filled, not
// cancelled), and destroying the worker mid-search returns.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "klondike/Position.h"
#include "tests/klondike/GameDeal.h"
#include "play/WinnableWorker.h"

namespace {

using KlonTest::GameDeal;

// Decided by neither of two solvers in 10 s.
const Klon::Position kHard = GameDeal(
    "27,0,47,37,33,24,15,29,22,25,20,23,10,19,41,2,21,28,31,6,4,26,5,12,17,7,48,35,1,36,39,42,43,34,9,46,50,51,"
    "18,30,49,8,40,11,38,45,44,3,16,13,14,32",
    1);
// Winnable in a few hundred nodes.
const Klon::Position kEasy = GameDeal(
    "48,23,40,50,37,11,16,28,46,20,38,45,18,42,7,26,47,43,39,14,21,9,1,3,41,34,15,4,30,10,13,35,36,33,44,0,27,"
    "32,5,8,51,31,19,12,2,49,29,22,25,6,17,24",
    3);

constexpr double kForever = 1e6;              // seconds: only a cancel ends the hard search
constexpr size_t kRoomy = size_t(256) << 20;  // fills only long after a cancel should have come
constexpr double kSafetyNet = 120;            // a broken cancel fails here instead of hanging

TEST(WinnableWorker, OnlyTheNewestQuestionIsAnsweredAndANewerOneCancelsTheSearch) {
    Quen::WinnableWorker worker(kForever, kRoomy);
    worker.Ask(1, kHard);
    while (worker.Started() == 0) std::this_thread::yield();  // the hard search is running
    worker.Ask(2, kEasy);
    ASSERT_TRUE(worker.WaitIdle(kSafetyNet));
    EXPECT_EQ(worker.Started(), 2u);
    EXPECT_EQ(worker.Cancelled(), 1u);
    auto a = worker.Take();
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->id, 2u);
    EXPECT_EQ(a->verdict, Klon::Verdict::Solved);
    EXPECT_FALSE(worker.Take().has_value());  // taken once
    EXPECT_FALSE(worker.Busy());
}

TEST(WinnableWorker, CancelDropsTheQuestionAndItsAnswer) {
    Quen::WinnableWorker worker(kForever, kRoomy);
    worker.Ask(7, kHard);
    while (worker.Started() == 0) std::this_thread::yield();
    worker.Cancel();
    ASSERT_TRUE(worker.WaitIdle(kSafetyNet));
    EXPECT_EQ(worker.Cancelled(), 1u);
    EXPECT_FALSE(worker.Take().has_value());
    // Still serves the next question.
    worker.Ask(8, kEasy);
    ASSERT_TRUE(worker.WaitIdle(kSafetyNet));
    auto a = worker.Take();
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->id, 8u);
}

TEST(WinnableWorker, DestroyedInTheMiddleOfASearchItStopsAndJoins) {
    auto worker = std::make_unique<Quen::WinnableWorker>(kForever, kRoomy);
    worker->Ask(1, kHard);
    while (worker->Started() == 0) std::this_thread::yield();
    worker.reset();  // returns only once the search has stopped and the thread has joined
    SUCCEED();
}

}  // namespace
