#pragma once
// Full-information Klondike search for the game's rules: face-down cards are known but cannot move
// until turned up, any face-up run may move, an empty pile takes only a king, foundation cards may
// come back to the tableau, draw 1 or 3 with unlimited passes through the stock.
//
// It starts from any position (a fresh deal or a table in the middle of a game). The search is a
// depth-first search with a table of seen positions, so a search that ends without a win has
// exhausted every position and proves the position lost. Only sound reductions are used; each one is
// argued where it is coded in Solver.cpp. A budget that runs out (time, nodes, table room, or a
// cancel request) gives an undecided answer, never a claim.
//
// One search is single-threaded; run one per thread. `cancel` may be set from another thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "klondike/Position.h"

namespace Klon {

enum class Verdict { Solved, Unsolvable, Undecided };

// One step of a plan: `card`, with every card above it, goes to `dest` (0..6 a tableau pile,
// FOUNDATION_DEST the foundation of its suit). Where the card lies follows from the position, so
// stock touches are left to whoever writes the plan out.
constexpr int FOUNDATION_DEST = 7;
struct PlanStep {
    uint8_t card;
    uint8_t dest;
};

struct Budget {
    double seconds = 2.0;
    uint64_t maxNodes = 0;                    // 0: no node limit
    size_t maxTableBytes = size_t(96) << 20;  // the seen-position table never grows past this
    const std::atomic<bool>* cancel = nullptr;  // set: stop soon, undecided
};

struct SolveStats {
    uint64_t nodes = 0;     // positions expanded
    uint64_t revisits = 0;  // moves that led to a position already seen
    int maxDepth = 0;
    double seconds = 0;
    bool tableFull = false;
    bool cancelled = false;
};

struct SearchResult {
    Verdict verdict = Verdict::Undecided;
    std::vector<PlanStep> plan;  // filled when solved
    SolveStats stats;
};

// Searches for a win from `start` (its draw count decides the talon's rule).
SearchResult Search(const Position& start, const Budget& budget);

}  // namespace Klon
