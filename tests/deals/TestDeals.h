/*
 * Loads the reference deals and their known verdicts from a tab-separated file into rows that
 * tests compare with the solver's answers.
 */
#pragma once
// Shared helpers of the deal tool tests.

#include "tools/deals/Deal.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace DealsTest {

struct ReferenceRow {
    int deal = 0;
    int draw = 0;
    std::string verdict;
    Deals::DealIds cards{};
};

inline std::vector<ReferenceRow> loadReference() {
    std::vector<ReferenceRow> rows;
    std::ifstream in(std::string(SOL_TEST_DATA_DIR) + "/reference-verdicts.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ReferenceRow r;
        std::string deal, draw, cards;
        std::getline(fields, deal, '\t');
        std::getline(fields, draw, '\t');
        std::getline(fields, r.verdict, '\t');
        std::getline(fields, cards, '\t');
        // A missing or non-numeric field makes std::stoi throw, so such a row ends the load.
        r.deal = std::stoi(deal);
        r.draw = std::stoi(draw);
        auto ids = Deals::parseDeal(cards);
        // A row whose cards do not parse is left out without a message; only a check on the row
        // count reveals it.
        if (!ids) continue;
        r.cards = *ids;
        rows.push_back(r);
    }
    return rows;
}

}  // namespace DealsTest
