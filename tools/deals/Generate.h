#pragma once
// The deal generator: seeded random deals, solved in parallel, rated, written as the deal library's
// source format (a JSON array of LevelOriginal records).

#include "tools/deals/Notation.h"
#include "tools/deals/Solver.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Deals {

// Deal number `index` of the run seeded with `seed`: a Fisher-Yates shuffle of the ids 0..51 drawn
// from a generator seeded by both, so every deal can be made on any thread in any order.
DealIds shuffledDeal(uint64_t seed, uint64_t index);

struct RatedDeal {
    int id = 0;
    int draw = 1;
    DealIds cards{};
    std::vector<std::string> moves;
    int difficultyRate = 0;
};

// difficultyRate of a solved deal; see the formula in Generate.cpp.
int rateDeal(const SolveResult& result, const NotationStats& notation);

struct GenerateOptions {
    int draw = 1;
    int count = 0;
    uint64_t seed = 0;
    double seconds = 1.0;
    int jobs = 1;
};

struct GenerateSummary {
    uint64_t tried = 0, solved = 0, unsolvable = 0, undecided = 0, faults = 0;
    double seconds = 0;
};

// Solves deals until `count` are solved; progress goes to `progress` (may be null).
std::vector<RatedDeal> generateDeals(const GenerateOptions& options, std::ostream* progress, GenerateSummary* summary);

// One LevelOriginal object per line inside a JSON array.
void writeLevelOriginals(std::ostream& out, const std::vector<RatedDeal>& deals);

}  // namespace Deals
