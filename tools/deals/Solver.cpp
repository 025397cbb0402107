#include "tools/deals/Solver.h"

#include "tools/deals/Notation.h"

#include "klondike/Position.h"

#include <utility>

namespace Deals {

const char* verdictName(Verdict v) {
    switch (v) {
        case Verdict::Solved: return "solved";
        case Verdict::Unsolvable: return "unsolvable";
        default: return "undecided";
    }
}

namespace {

// The search keeps the first winning line it meets, which carries detours, and its autoplay takes
// safe cards out of the stock as soon as they exist, however many touches that costs. Two rewrites
// that keep the plan a legal win are tried until neither shortens it (stock touches included):
// dropping a step, and letting a card that leaves the stock wait there until later touches bring
// it up anyway.
void shorten(const DealIds& deal, int draw, std::vector<PlanStep>& plan) {
    int best = notationLength(deal, draw, plan);
    if (best < 0) return;
    bool inStock[52] = {};
    for (int c : layoutOf(deal).stock) inStock[c] = true;
    std::vector<PlanStep> trial;
    bool changed = true;
    for (int pass = 0; changed && pass < 4; ++pass) {
        changed = false;
        for (size_t i = plan.size(); i-- > 0;) {
            trial = plan;
            trial.erase(trial.begin() + long(i));
            int n = notationLength(deal, draw, trial);
            if (n >= 0 && n < best) {
                best = n;
                plan.swap(trial);
                changed = true;
            }
        }
        bool moved[52] = {};
        for (size_t i = 0; i < plan.size(); ++i) {
            const int card = plan[i].card;
            const bool leavesStock = inStock[card] && !moved[card];
            moved[card] = true;
            if (!leavesStock || plan[i].dest != FOUNDATION_DEST) continue;
            size_t bestAt = i;
            for (size_t j = i + 1; j < plan.size() && j <= i + 40; ++j) {
                trial = plan;
                PlanStep st = trial[i];
                trial.erase(trial.begin() + long(i));
                trial.insert(trial.begin() + long(j), st);
                int n = notationLength(deal, draw, trial);
                if (n >= 0 && n < best) {
                    best = n;
                    bestAt = j;
                }
            }
            if (bestAt != i) {
                PlanStep st = plan[i];
                plan.erase(plan.begin() + long(i));
                plan.insert(plan.begin() + long(bestAt), st);
                changed = true;
                --i;  // the next step slid into place i; the moved one comes up again later
                moved[card] = false;
            }
        }
    }
}

}  // namespace

SolveResult solve(const DealIds& deal, int draw, const Budget& budget) {
    const Layout lay = layoutOf(deal);
    const int* piles[7];
    int sizes[7];
    for (int i = 0; i < 7; ++i) {
        piles[i] = lay.piles[i].data();
        sizes[i] = int(lay.piles[i].size());
    }
    const Klon::Position start = Klon::Position::Dealt(piles, sizes, lay.stock.data(), int(lay.stock.size()), draw);
    Klon::SearchResult found = Klon::Search(start, budget);
    SolveResult r;
    r.verdict = found.verdict;
    r.plan = std::move(found.plan);
    r.stats = found.stats;
    if (r.verdict == Verdict::Solved) {
        shorten(deal, draw, r.plan);
        std::string err;
        if (!writeNotation(deal, draw, r.plan, r.moves, &err)) {
            // A plan that does not replay is a fault of the solver; never hand it out as a win.
            r.verdict = Verdict::Undecided;
            r.error = err;
            r.moves.clear();
        }
    }
    return r;
}

}  // namespace Deals
