#pragma once
// Writes a solver plan in the game's move notation for the game's own table: "T:from-index-to"
// moves the card at `index` of stack `from` (with the cards above it) to stack `to`, "M:14"
// touches the stock. Stack ids: tableau 0-6, foundations 7-10 (an ace goes to the first empty one),
// waste fan 11-13, stock 14.
//
// The game closes its waste fan after every move, so between moves the fan always shows the waste
// top on stack 11 alone (11 and 12 hold one card each, 13 the rest): a waste card is always played
// as "T:11-0-to".

#include "tools/deals/Solver.h"

#include <string>
#include <vector>

namespace Deals {

struct NotationStats {
    int stockTouches = 0;  // every "M:14"
    int turnovers = 0;     // touches that turned the waste back over
};

bool writeNotation(const DealIds& deal, int draw, const std::vector<PlanStep>& plan, std::vector<std::string>& moves,
                   std::string* error = nullptr, NotationStats* stats = nullptr);

// The number of moves the plan takes in the notation, or -1 when it does not replay to a win.
int notationLength(const DealIds& deal, int draw, const std::vector<PlanStep>& plan);

}  // namespace Deals
