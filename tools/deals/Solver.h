#pragma once
// Full-information Klondike solver for the game's rules: face-down cards are known but cannot move
// until turned up, any face-up run may move, an empty pile takes only a king, foundation cards may
// come back to the tableau, draw 1 or 3 with unlimited passes through the stock.
//
// The search itself is the game's (klondike/Solver.h), which starts from any position; this adds the
// deal's layout, the shortening of a found plan and its writing in the game's move notation.

#include "tools/deals/Deal.h"

#include "klondike/Solver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Deals {

using Klon::Budget;
using Klon::FOUNDATION_DEST;
using Klon::PlanStep;
using Klon::SolveStats;
using Klon::Verdict;

const char* verdictName(Verdict v);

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
