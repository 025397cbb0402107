#pragma once
// Full-information Klondike solver for the game's rules: face-down cards are known but cannot move
// until turned up, any face-up run may move, an empty pile takes only a king, foundation cards may
// come back to the tableau, draw 1 or 3 with unlimited passes through the stock.
//
// The search is a depth-first search over positions with a table of seen positions, so a search
// that ends without a win has exhausted every position and proves the deal unsolvable. Only sound
// reductions are used; each one is argued where it is coded in Solver.cpp.
//
// A solver object is single-threaded; run one per thread.

#include "tools/deals/Deal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Deals {

enum class Verdict { Solved, Unsolvable, Undecided };

const char* verdictName(Verdict v);

// One step of a plan: `card`, with every card above it, goes to `dest` (0..6 a tableau pile,
// FOUNDATION_DEST the foundation of its suit). Where the card lies follows from the position, so
// stock touches are left to the notation writer.
constexpr int FOUNDATION_DEST = 7;
struct PlanStep {
    uint8_t card;
    uint8_t dest;
};

struct Budget {
    double seconds = 2.0;
    uint64_t maxNodes = 0;                  // 0: no node limit
    size_t maxTableBytes = size_t(96) << 20;  // the seen-position table never grows past this
};

struct SolveStats {
    uint64_t nodes = 0;        // positions expanded
    uint64_t revisits = 0;     // moves that led to a position already seen
    int maxDepth = 0;
    double seconds = 0;
    bool tableFull = false;
};

struct SolveResult {
    Verdict verdict = Verdict::Undecided;
    std::vector<PlanStep> plan;          // filled when solved
    std::vector<std::string> moves;      // the plan in the game's move notation, when solved
    SolveStats stats;
    std::string error;                   // set when a found plan could not be written (a fault)
};

// Solves a deal in the game's dealing order at draw 1 or 3.
SolveResult solve(const DealIds& deal, int draw, const Budget& budget);

}  // namespace Deals
